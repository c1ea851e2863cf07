// How the tool is called: the summary and the JSON object of a good compile,
// usage errors and documents it cannot use (status 2, nothing written), and
// outputs that would land on the author's own files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>

#include "strumento_prova.h"
#include "support/prova.h"

namespace {

using prova::cartella_temporanea;
using prova::leggi_file;
using prova::scrivi_file;
using strumento::compila;
using strumento::q;
using strumento::righe;
namespace fs = std::filesystem;

// 10000 m of line: 341 cells. One station (stopping cell 23), signals in
// cells 75 and 121, a slowdown of speed 60 from 3000 m: warning in 37, start
// in 61, end in 71. The pass places code points in 56, 50 and 43 before the
// start, in 69 inside the slowdown and in 74 before the signal after its end.
const std::string linea_prova = righe({"[generale]", "lunghezza percorso, 10000", "[fine]"});
const std::string treno_prova = righe({
    "[generale]",
    "[vel_limite]",
    "velocita, 0, 100",
    "[aderenze]",
    "aderenza, 0, 85",
    "[stazioni]",
    "stazione, 1000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 30, 0, Prova",
    "[segnali]",
    "segnale, 3700, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0",
    "segnale, 6000, 1, 4, 0, 0, 0, 1, 1, 0, 0, 0",
    "[rallentamenti]",
    "rallentamento, 3000, 60, 500, 0, 0, 0",
    "[fine]",
});

class chiamata : public ::testing::Test {
protected:
    void SetUp() override {
        linea = autore / "linea.txt";
        treno = autore / "treno.txt";
        scrivi_file(linea, linea_prova);
        scrivi_file(treno, treno_prova);
    }

    prova::esito_processo compila_con(const std::string& argomenti) {
        return compila(argomenti, lavoro.percorso());
    }

    std::string documenti() const { return q(linea) + " " + q(treno); }

    // Status 2 and exactly `errori` on standard error, in words and with
    // --json alike: the tool could not do its work, so there is no outcome
    // to print and nothing at all on standard output.
    void stato_2(const std::string& argomenti, const std::string& errori) {
        for (const std::string json : {"", "--json "}) {
            auto esito = compila_con(json + argomenti);
            EXPECT_EQ(esito.stato, 2) << json << argomenti;
            EXPECT_EQ(esito.errori, errori) << json << argomenti;
            EXPECT_EQ(esito.uscita, "") << json << argomenti;
        }
    }

    // A usage error or an unusable input: status 2, the reason, nothing
    // written anywhere.
    void rifiutato(const std::string& argomenti, const std::string& errori) {
        auto prima = strumento::istantanea(autore.percorso());
        stato_2(argomenti, errori);
        EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty()) << argomenti;
        EXPECT_TRUE(prova::nomi_in(lavoro.percorso()).empty()) << argomenti;
        EXPECT_EQ(strumento::istantanea(autore.percorso()), prima) << argomenti;
    }

    cartella_temporanea autore;
    cartella_temporanea uscita;
    cartella_temporanea lavoro;
    fs::path linea;
    fs::path treno;
};

TEST_F(chiamata, riassunto_in_una_riga) {
    auto esito = compila_con(documenti() + " -o " + q(uscita.percorso()));
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita,
              "compilato senza errori: celle 341, stazioni 1, segnali 2, punti di codice posati dal compilatore: 5; "
              "scritti in '" + uscita.percorso().string() +
                  "': Verzana_Lopri_linea.dat, Verzana_Lopri_670.sim, Verzana_Lopri_670.dat\n");
    EXPECT_EQ(esito.errori, "");
}

TEST_F(chiamata, esito_in_json) {
    const std::string cartella = uscita.percorso().string();
    struct caso {
        const char* opzioni;
        std::vector<std::string> file_scritti;
    };
    const caso casi[] = {
        {"", {cartella + "/" + prova::file_profilo, cartella + "/" + prova::file_tabella,
              cartella + "/" + prova::file_celle}},
        // Without the profile the first file is neither written nor listed.
        {" --senza-profilo", {cartella + "/" + prova::file_tabella, cartella + "/" + prova::file_celle}},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(c.opzioni);
        for (const std::string& nome : prova::nomi_in(uscita.percorso())) fs::remove(uscita / nome);
        auto esito = compila_con(documenti() + " -o " + q(uscita.percorso()) + c.opzioni + " --json");
        EXPECT_EQ(esito.stato, 0) << esito.errori;
        EXPECT_EQ(esito.errori, "");
        ASSERT_EQ(std::count(esito.uscita.begin(), esito.uscita.end(), '\n'), 1) << esito.uscita;
        const auto j = nlohmann::json::parse(esito.uscita);
        EXPECT_EQ(strumento::chiavi(j), strumento::chiavi_esito);
        EXPECT_EQ(j.at("codice_errore"), 0);
        for (const char* nullo : {"posizione_errore", "messaggio", "documento", "riga"})
            EXPECT_TRUE(j.at(nullo).is_null()) << nullo;
        EXPECT_EQ(j.at("celle"), 341);
        EXPECT_EQ(j.at("stazioni"), 1);
        EXPECT_EQ(j.at("segnali"), 2);
        EXPECT_EQ(j.at("codici_posati"), 5);
        EXPECT_EQ(j.at("file_scritti"), nlohmann::json(c.file_scritti));
        // The summary line the words print.
        std::string nomi;
        for (const std::string& f : c.file_scritti) nomi += (nomi.empty() ? " " : ", ") + fs::path(f).filename().string();
        EXPECT_EQ(j.at("rapporto"),
                  "compilato senza errori: celle 341, stazioni 1, segnali 2, punti di codice posati dal compilatore: 5; "
                  "scritti in '" + uscita.percorso().string() + "':" + nomi);
        EXPECT_EQ(j.at("diagnostica"), nlohmann::json::array());
        std::set<std::string> su_disco;
        for (const std::string& f : c.file_scritti) su_disco.insert(fs::path(f).filename().string());
        EXPECT_EQ(prova::nomi_in(uscita.percorso()), su_disco);
    }
}

// Paths are bytes: a Latin-1 file name still gives valid JSON.
TEST_F(chiamata, json_valido_con_un_nome_di_file_non_utf8) {
    fs::path latino = autore / "linea_citt\xE0.txt";
    scrivi_file(latino, righe({"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 9 codici, 125, 6000",
                               "[fine]"}));
    auto esito = compila_con(q(latino) + " " + q(treno) + " -o " + q(uscita.percorso()) + " --json");
    EXPECT_EQ(esito.stato, 1);
    auto j = nlohmann::json::parse(esito.uscita);
    EXPECT_EQ(j["codice_errore"], 3);
    EXPECT_EQ(j["documento"], (autore / "linea_citt\xEF\xBF\xBD.txt").string());
    EXPECT_EQ(j["riga"], 3);
}

TEST_F(chiamata, aiuto) {
    auto esito = compila_con("--help");
    EXPECT_EQ(esito.stato, 0);
    for (const char* opzione : {"LINEA", "TRENO", "--cartella", "--nome", "--treno", "--senza-profilo", "--json"})
        EXPECT_NE(esito.uscita.find(opzione), std::string::npos) << opzione;
    // An author who has only the help finds the reference.
    EXPECT_NE(esito.uscita.find("docs/documenti.md"), std::string::npos);
}

// The message of a usage error: the reason and where the help is.
std::string uso(const std::string& motivo) {
    return "compila_scenario: " + motivo + "\nPer l'aiuto: compila_scenario --help\n";
}

// The message of an input or an output the tool cannot use.
std::string rifiuto(const std::string& motivo) { return "compila_scenario: " + motivo + "\n"; }

TEST_F(chiamata, errori_di_uso) {
    const std::string o = " -o " + q(uscita.percorso());
    rifiutato("", uso("manca il documento della linea (LINEA)"));
    rifiutato(q(linea), uso("manca il documento del treno (TRENO)"));
    rifiutato(documenti() + " " + q(linea), uso("argomenti non previsti: " + linea.string()));
    rifiutato(documenti() + " --sconosciuta", uso("argomenti non previsti: --sconosciuta"));
    // The words in the order they were given.
    rifiutato(documenti() + " --uscita uscita", uso("argomenti non previsti: --uscita uscita"));
    rifiutato(documenti() + " a b c", uso("argomenti non previsti: a b c"));
    rifiutato(documenti() + " -o", uso("l'opzione --cartella vuole un valore"));
    rifiutato(documenti() + " --nome 'a/b'" + o, rifiuto("--nome 'a/b' contiene un separatore di cartelle"));
    rifiutato(documenti() + " --nome '..\\x'" + o, rifiuto("--nome '..\\x' contiene un separatore di cartelle"));
    rifiutato(documenti() + " --nome ''" + o, rifiuto("--nome non può essere vuoto"));
    rifiutato(documenti() + " --treno 'x/1'" + o, rifiuto("--treno 'x/1' contiene un separatore di cartelle"));
    rifiutato(documenti() + " --treno ''" + o, rifiuto("--treno non può essere vuoto"));
    rifiutato(documenti() + " -o ''", rifiuto("la cartella di uscita non può essere vuota"));
    rifiutato(documenti() + " -o " + q(uscita / "manca"),
              rifiuto("la cartella di uscita '" + (uscita / "manca").string() + "' non esiste"));
    rifiutato(documenti() + " -o " + q(linea),
              rifiuto("'" + linea.string() + "' non è una cartella: -o vuole la cartella dei file binari"));
    // cmd's trap: -o "...\uscita\" hands the tool '...\uscita"'; the hint names the folder meant.
    rifiutato(documenti() + " -o " + q(uscita.percorso().string() + "\""),
              rifiuto("la cartella di uscita '" + uscita.percorso().string() + "\"' non esiste: una barra "
                      "rovesciata subito prima delle virgolette di chiusura le fa entrare nel nome; togli la barra "
                      "finale (scrivi \"" + uscita.percorso().string() + "\")"));
    // The train number "linea" would give the cells and the profile one name.
    rifiutato(documenti() + " --treno linea" + o,
              rifiuto("con --nome 'Verzana_Lopri' e --treno 'linea' due file binari avrebbero lo stesso nome '" +
                      (uscita / prova::file_profilo).string() + "'"));
}

TEST_F(chiamata, documenti_inutilizzabili) {
    const std::string o = " -o " + q(uscita.percorso());
    rifiutato(q(autore / "manca.txt") + " " + q(treno) + o,
              rifiuto("il documento della linea '" + (autore / "manca.txt").string() + "' non esiste"));
    fs::create_directory(autore / "cartella");
    rifiutato(q(linea) + " " + q(autore / "cartella") + o,
              rifiuto("il documento del treno '" + (autore / "cartella").string() +
                      "' è una cartella, non un file di testo"));
    rifiutato(q("/dev/null") + " " + q(treno) + o, rifiuto("il documento della linea '/dev/null' non è un file normale"));

    scrivi_file(autore / "vuoto.txt", "");
    rifiutato(q(autore / "vuoto.txt") + " " + q(treno) + o,
              rifiuto("il documento della linea '" + (autore / "vuoto.txt").string() + "' è vuoto"));
    scrivi_file(autore / "bianco.txt", "  \r\n\r\n   \r\n");
    rifiutato(q(linea) + " " + q(autore / "bianco.txt") + o,
              rifiuto("il documento del treno '" + (autore / "bianco.txt").string() + "' è vuoto"));

    // A NUL byte in single-byte text (UTF-16, where every other byte is 0, is converted).
    std::string con_nul = linea_prova;
    con_nul.insert(12, 1, '\0');
    scrivi_file(autore / "nul.txt", con_nul);
    rifiutato(q(autore / "nul.txt") + " " + q(treno) + o,
              rifiuto("il documento della linea '" + (autore / "nul.txt").string() +
                      "' contiene byte nulli: non è testo a un byte per carattere (UTF-16?)"));

    // A sparse file beyond the size limit: refused before it is read. 65 MiB
    // against the limit of 64 MiB.
    cartella_temporanea grande;
    {
        std::ofstream crea(grande / "enorme.txt");
    }
    fs::resize_file(grande / "enorme.txt", 65u * 1024u * 1024u);
    rifiutato(q(grande / "enorme.txt") + " " + q(treno) + o,
              rifiuto("il documento della linea '" + (grande / "enorme.txt").string() +
                      "' è troppo grande (68157440 byte, al massimo 67108864)"));
}

TEST_F(chiamata, documento_non_leggibile) {
    // The tool copied into a folder that an unprivileged user can reach.
    cartella_temporanea programma;
    SALTA_SENZA_UTENTE_NORMALE(programma.percorso());
    SALTA_SENZA_UTENTE_NORMALE(lavoro.percorso());
    SALTA_SENZA_UTENTE_NORMALE(autore.percorso());
    fs::path copia = prova::copia_programma(programma.percorso(), COMPILA_SCENARIO_EXE);
    fs::permissions(linea, fs::perms::none);
    fs::permissions(uscita.percorso(), fs::perms::all);
    auto esito = prova::esegui(prova::come_utente_normale() + q(copia) + " " + documenti() + " -o " +
                                   q(uscita.percorso()),
                               lavoro.percorso());
    fs::permissions(linea, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    EXPECT_EQ(esito.stato, 2);
    EXPECT_EQ(esito.errori, rifiuto("impossibile aprire '" + linea.string() + "': Permission denied"));
    EXPECT_EQ(esito.uscita, "");
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
    EXPECT_EQ(leggi_file(linea), linea_prova);

    // A folder on the way that may not be searched: not "missing".
    fs::create_directory(autore / "chiusa");
    fs::path nascosto = autore / "chiusa" / "treno.txt";
    scrivi_file(nascosto, treno_prova);
    fs::permissions(autore / "chiusa", fs::perms::owner_read);
    esito = prova::esegui(prova::come_utente_normale() + q(copia) + " " + q(linea) + " " + q(nascosto) + " -o " +
                              q(uscita.percorso()),
                          lavoro.percorso());
    fs::permissions(autore / "chiusa", fs::perms::owner_all);
    EXPECT_EQ(esito.stato, 2);
    EXPECT_EQ(esito.errori, rifiuto("il documento del treno '" + nascosto.string() + "': Permission denied"));
    EXPECT_EQ(esito.uscita, "");
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
}

// A binary file may not be written over one of the inputs: not by name, not
// through a hard link, not through a symbolic link.
TEST_F(chiamata, le_uscite_non_cadono_sui_documenti) {
    const std::string o = " -o " + q(uscita.percorso());

    fs::path come_tabella = uscita / prova::file_tabella;
    scrivi_file(come_tabella, treno_prova);
    stato_2(q(linea) + " " + q(come_tabella) + o,
            rifiuto("il file di uscita '" + come_tabella.string() + "' è il documento del treno '" +
                    come_tabella.string() + "': scegli un'altra cartella (-o) o un altro nome"));
    EXPECT_EQ(leggi_file(come_tabella), treno_prova);
    EXPECT_EQ(prova::nomi_in(uscita.percorso()), std::set<std::string>{prova::file_tabella});
    fs::remove(come_tabella);

    fs::create_hard_link(linea, uscita / prova::file_celle);
    stato_2(documenti() + o, rifiuto("il file di uscita '" + (uscita / prova::file_celle).string() +
                                     "' è il documento della linea '" + linea.string() +
                                     "': scegli un'altra cartella (-o) o un altro nome"));
    EXPECT_EQ(leggi_file(linea), linea_prova);
    fs::remove(uscita / prova::file_celle);

    // A link whose target does not exist yet: writing through it would create
    // a file outside the output folder.
    fs::create_symlink(lavoro / "altrove.dat", uscita / prova::file_profilo);
    stato_2(documenti() + o, rifiuto("il file di uscita '" + (uscita / prova::file_profilo).string() +
                                     "' è un collegamento simbolico: toglilo o scegli un'altra cartella"));
    EXPECT_TRUE(prova::nomi_in(lavoro.percorso()).empty());
    EXPECT_EQ(prova::nomi_in(uscita.percorso()), std::set<std::string>{prova::file_profilo});
    EXPECT_EQ(leggi_file(linea), linea_prova);
    EXPECT_EQ(leggi_file(treno), treno_prova);
}

// A binary file that cannot be written: status 2 and the system's reason.
TEST_F(chiamata, uscita_non_scrivibile) {
    fs::create_directory(uscita / prova::file_tabella);
    stato_2(documenti() + " -o " + q(uscita.percorso()),
            rifiuto("impossibile creare '" + (uscita / prova::file_tabella).string() + "': Is a directory"));
    EXPECT_EQ(leggi_file(linea), linea_prova);
    EXPECT_EQ(leggi_file(treno), treno_prova);
}

// ---- never half-done ----

// An output that is bound to fail (a name the file system refuses, a folder
// standing where the last file goes) is found before anything is written:
// the earlier files stay byte for byte and nothing else appears.
TEST_F(chiamata, un_uscita_destinata_a_fallire_non_lascia_scrivere_nulla) {
    struct caso {
        const char* nome;
        std::string opzioni;    // beyond the documents and -o
        std::string ostacolo;   // a folder made in place of this output ("" for none)
        std::string rifiutato;  // the output named in the message
        std::string motivo;
    };
    // 245 + "_linea.dat" is 255 bytes, the longest name the file system takes;
    // 245 + "_123456.sim" is one byte more.
    const std::string nome_lungo(245, 'n');
    const std::vector<caso> casi = {
        {"nome_troppo_lungo", " --nome " + nome_lungo + " --treno 123456", "", nome_lungo + "_123456.sim",
         "File name too long"},
        {"cartella_al_posto_dell_ultima", "", prova::file_celle, prova::file_celle, "Is a directory"},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(c.nome);
        cartella_temporanea destinazione;
        const std::string nome = c.ostacolo.empty() ? nome_lungo : "Verzana_Lopri";
        // The one output whose name works: a file of an earlier build.
        prova::scrivi_file(destinazione / (nome + "_linea.dat"), "profilo precedente");
        if (!c.ostacolo.empty()) fs::create_directory(destinazione / c.ostacolo);
        const auto prima = strumento::istantanea(destinazione.percorso());
        const auto nomi_prima = prova::nomi_in(destinazione.percorso());

        stato_2(documenti() + " -o " + q(destinazione.percorso()) + c.opzioni,
                rifiuto("impossibile creare '" + (destinazione / c.rifiutato).string() + "': " + c.motivo));

        EXPECT_EQ(strumento::istantanea(destinazione.percorso()), prima);
        EXPECT_EQ(prova::nomi_in(destinazione.percorso()), nomi_prima);
    }
}

// A full disk while the binary files are written (a file-size limit gives the
// same failure and needs no privilege): status 2 naming the file and the
// reason, no JSON, no half-written file, and the earlier build as it was.
TEST_F(chiamata, un_disco_pieno_lascia_la_build_precedente) {
    const std::map<std::string, std::string> precedenti = {
        {prova::file_profilo, "profilo precedente"},
        {prova::file_tabella, "tabella precedente"},
        {prova::file_celle, "celle precedenti"},
    };
    for (const std::string json : {"", " --json"}) {
        SCOPED_TRACE(json);
        for (const auto& [nome, dati] : precedenti) scrivi_file(uscita / nome, dati);
        // 64 KiB: the profile of 17001 rows, two columns of at least two bytes
        // an element, does not fit.
        auto esito = prova::esegui("prlimit --fsize=65536 " + q(COMPILA_SCENARIO_EXE) + " " + documenti() + " -o " +
                                       q(uscita.percorso()) + json,
                                   lavoro.percorso());
        EXPECT_EQ(esito.stato, 2) << esito.errori;
        EXPECT_EQ(esito.uscita, "");
        EXPECT_EQ(esito.errori, rifiuto("impossibile scrivere '" + (uscita / prova::file_profilo).string() +
                                        "': File too large"));
        EXPECT_EQ(strumento::contenuti(uscita.percorso()), precedenti);
        EXPECT_EQ(prova::nomi_in(uscita.percorso()).size(), precedenti.size());
        EXPECT_TRUE(prova::nomi_in(lavoro.percorso()).empty());
    }
}

// Standard output that takes no report (a full device, or closed): the run
// has not done what was asked of it, whatever it compiled.
TEST_F(chiamata, un_rapporto_che_non_arriva_e_un_fallimento) {
    struct caso {
        const char* nome;
        std::string opzioni;
        std::string uscita_del_comando;
    };
    for (const caso& c : {caso{"json_su_dispositivo_pieno", " --json", ">/dev/full"},
                          caso{"parole_su_dispositivo_pieno", "", ">/dev/full"},
                          caso{"json_con_uscita_chiusa", " --json", ">&-"},
                          caso{"parole_con_uscita_chiusa", "", ">&-"}}) {
        SCOPED_TRACE(c.nome);
        auto esito = prova::esegui("{ " + prova::tra_apici(COMPILA_SCENARIO_EXE) + " " + documenti() + " -o " +
                                       q(uscita.percorso()) + c.opzioni + " " + c.uscita_del_comando + "; }",
                                   lavoro.percorso());
        EXPECT_EQ(esito.stato, 2);
        EXPECT_EQ(esito.errori, rifiuto("impossibile scrivere il rapporto sullo standard output"));
    }
}

// Two runs at once into one output folder: each ends well, and the files
// are always those of a run made alone.
TEST_F(chiamata, due_compilazioni_insieme_nella_stessa_cartella) {
    ASSERT_EQ(compila_con(documenti() + " -o " + q(uscita.percorso())).stato, 0);
    const auto attesi = strumento::istantanea(uscita.percorso());
    ASSERT_EQ(attesi.size(), 3u);
    const std::string una = prova::tra_apici(COMPILA_SCENARIO_EXE) + " " + documenti() + " -o " +
                            q(uscita.percorso()) + " >/dev/null";
    for (int n = 0; n < 15; ++n) {
        SCOPED_TRACE(n);
        auto esito = prova::esegui(una + " & a=$!; " + una + " & b=$!; wait $a; sa=$?; wait $b; echo $sa $?",
                                   lavoro.percorso());
        ASSERT_EQ(esito.stato, 0) << esito.errori;
        EXPECT_EQ(esito.uscita, "0 0\n") << esito.errori;
        EXPECT_TRUE(strumento::istantanea(uscita.percorso()) == attesi) << "file diversi da una compilazione sola";
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace

namespace {

// A reader that closes its end of the pipe before the report comes: the
// report is undelivered, status 2, as on a full disk; the tool is not
// ended by SIGPIPE (status 141).
TEST(consegna_del_rapporto, una_pipe_chiusa_presto_da_stato_2) {
    cartella_temporanea c;
    scrivi_file(c / "linea.txt", linea_prova);
    scrivi_file(c / "treno.txt", treno_prova);
    for (const std::string opzioni : {"", " --json"}) {
        SCOPED_TRACE(opzioni);
        auto esito = prova::esegui("{ { sleep 0.3; " + prova::tra_apici(COMPILA_SCENARIO_EXE) +
                                       " linea.txt treno.txt -o ." + opzioni + "; echo stato=$? >&2; } | true; }",
                                   c.percorso());
        EXPECT_NE(esito.errori.find("stato=2"), std::string::npos) << esito.errori;
        EXPECT_NE(esito.errori.find("impossibile scrivere il rapporto sullo standard output"), std::string::npos)
            << esito.errori;
    }
}

// Bytes that would drive a terminal reach it escaped, in every line printed.
TEST(consegna_del_rapporto, i_byte_di_controllo_sono_mostrati_con_escape) {
    cartella_temporanea c;
    auto esito = compila(q(c / "no\x1b[31mfile\x07.txt") + " " + q(c / "treno.txt"), c.percorso());
    EXPECT_EQ(esito.stato, 2);
    EXPECT_NE(esito.errori.find("no\\x1b[31mfile\\x07.txt"), std::string::npos) << esito.errori;
    EXPECT_EQ(esito.errori.find('\x1b'), std::string::npos);
    EXPECT_EQ(esito.errori.find('\x07'), std::string::npos);
}

}  // namespace
