// The tool as a Windows author uses it: the names taken from the documents'
// file names, the editor's encodings, two documents given in reverse order,
// and a start from the desktop (a console of its own: the pause before it
// closes, the files beside the line document).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "strumento_prova.h"

namespace {

using prova::cartella_temporanea;
using prova::leggi_file;
using prova::scrivi_file;
using strumento::q;
using strumento::righe;
namespace fs = std::filesystem;

// 10000 m of line with a board text "Città" (à: the single byte E0) and a
// station at 1000 m: 341 cells, one station, no signal.
const std::string linea_1252 =
    righe({"[generale]", "lunghezza percorso, 10000", "[indicazioni]", "cartello_indicatore, 2000, (Citt\xE0)", "[fine]"});
const std::string treno_prova = righe({"[generale]", "[vel_limite]", "velocita, 0, 100", "[aderenze]",
                                       "aderenza, 0, 85", "[stazioni]",
                                       "stazione, 1000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 30, 0, Prova",
                                       "[fine]"});

// The same text in UTF-16 little-endian with its byte-order mark, as the
// editor saves "Unicode"; each byte below 0x100 becomes a code unit.
std::string in_utf16(const std::string& un_byte) {
    std::string t = "\xFF\xFE";
    for (char c : un_byte) {
        t += c;
        t += '\0';
    }
    return t;
}

std::string in_utf8(const std::string& un_byte) {
    std::string t;
    for (char c : un_byte) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            t += c;
        } else {
            t += static_cast<char>(0xC0 | (b >> 6));
            t += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return t;
}

const std::string riassunto = "compilato senza errori: celle 341, stazioni 1, segnali 0, punti di codice posati dal "
                              "compilatore: 0";

class autore : public ::testing::Test {
protected:
    prova::esito_processo compila(const std::string& argomenti, const std::string& ambiente = "") {
        return prova::esegui(ambiente + prova::tra_apici(COMPILA_SCENARIO_EXE) + " " + argomenti, lavoro.percorso());
    }
    // The three files compiled from the single-byte documents, by name.
    std::map<std::string, std::string> attesi() {
        cartella_temporanea c;
        scrivi_file(c / "l.txt", linea_1252);
        scrivi_file(c / "t.txt", treno_prova);
        auto e = strumento::compila(q(c / "l.txt") + " " + q(c / "t.txt") + " -o " + q(c.percorso()) + " --nome A "
                                    "--treno 1", c.percorso());
        EXPECT_EQ(e.stato, 0) << e.errori;
        return {{"linea.dat", leggi_file(c / "A_linea.dat")}, {"sim", leggi_file(c / "A_1.sim")},
                {"dat", leggi_file(c / "A_1.dat")}};
    }
    std::map<std::string, std::string> scritti(const fs::path& cartella, const std::string& nome,
                                               const std::string& numero) {
        return {{"linea.dat", leggi_file(cartella / (nome + "_linea.dat"))},
                {"sim", leggi_file(cartella / (nome + "_" + numero + ".sim"))},
                {"dat", leggi_file(cartella / (nome + "_" + numero + ".dat"))}};
    }

    cartella_temporanea documenti;
    cartella_temporanea uscita;
    cartella_temporanea lavoro;
};

// NOME_linea.txt and NOME_NUMERO-.txt give the names; the options win over
// them; other names keep the built-in ones. The summary names the files and
// the folder.
TEST_F(autore, nomi_dai_documenti) {
    struct caso {
        const char* linea;
        const char* treno;
        const char* opzioni;
        std::vector<std::string> file;
    };
    const caso casi[] = {
        {"Valle_linea.txt", "Valle_12-.txt", "", {"Valle_linea.dat", "Valle_12.sim", "Valle_12.dat"}},
        {"Valle_linea.TXT", "Valle_Alta_12-.txt", "", {"Valle_linea.dat", "Valle_12.sim", "Valle_12.dat"}},
        {"linea.txt", "Monte_Basso_7-.txt", "", {"Monte_Basso_linea.dat", "Monte_Basso_7.sim", "Monte_Basso_7.dat"}},
        {"Valle_linea.txt", "Valle_12-.txt", " --nome Colle --treno 3",
         {"Colle_linea.dat", "Colle_3.sim", "Colle_3.dat"}},
        {"Valle_linea.txt", "treno.txt", "", {"Valle_linea.dat", "Valle_670.sim", "Valle_670.dat"}},
        {"linea.txt", "treno.txt", "", {"Verzana_Lopri_linea.dat", "Verzana_Lopri_670.sim", "Verzana_Lopri_670.dat"}},
        {"linea.txt", "treno-.txt", "", {"Verzana_Lopri_linea.dat", "Verzana_Lopri_670.sim", "Verzana_Lopri_670.dat"}},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(std::string(c.linea) + " " + c.treno + c.opzioni);
        fs::remove_all(documenti.percorso());
        fs::create_directory(documenti.percorso());
        for (const std::string& f : prova::nomi_in(uscita.percorso())) fs::remove(uscita / f);
        scrivi_file(documenti / c.linea, linea_1252);
        scrivi_file(documenti / c.treno, treno_prova);
        auto e = compila(q(documenti / c.linea) + " " + q(documenti / c.treno) + " -o " + q(uscita.percorso()) +
                         c.opzioni);
        EXPECT_EQ(e.stato, 0) << e.errori;
        EXPECT_EQ(e.errori, "");
        EXPECT_EQ(e.uscita, riassunto + "; scritti in '" + uscita.percorso().string() + "': " + c.file[0] + ", " +
                                c.file[1] + ", " + c.file[2] + "\n");
        EXPECT_EQ(prova::nomi_in(uscita.percorso()), std::set<std::string>(c.file.begin(), c.file.end()));
    }
}

// Without names of its own, a scenario compiled into the builder's folder
// would take the built-in scenario's files: a warning says so.
TEST_F(autore, avviso_nella_cartella_del_generatore) {
    scrivi_file(documenti / "linea.txt", linea_1252);
    scrivi_file(documenti / "treno.txt", treno_prova);
    scrivi_file(uscita / "genera_scenario", "");
    const std::string argomenti = q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " +
                                  q(uscita.percorso());
    auto e = compila(argomenti);
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, "avviso: la cartella di uscita '" + uscita.percorso().string() +
                            "' contiene il generatore: i file Verzana_Lopri_* sono quelli del suo scenario, che si "
                            "sostituiscono a vicenda con questi; dai un nome con --nome e --treno, o chiama i documenti "
                            "NOME_linea.txt e NOME_NUMERO-.txt [nomi_incorporati]\n");
    // With a name of its own, no warning.
    e = compila(argomenti + " --nome Mio");
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, "");
}

// A document saved as UTF-16 compiles to the bytes of its single-byte twin,
// with a warning in the editor's words; with a character that has no byte,
// status 2 names it and nothing is written.
TEST_F(autore, documento_utf16) {
    const auto attesi_1252 = attesi();
    scrivi_file(documenti / "linea.txt", in_utf16(linea_1252));
    scrivi_file(documenti / "treno.txt", treno_prova);
    auto e = compila(q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " + q(uscita.percorso()) +
                     " --nome A --treno 1");
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, (documenti / "linea.txt").string() +
                            ": avviso: il documento è salvato in UTF-16 (nel Blocco note: «Unicode»): letto convertito "
                            "nella codifica a un byte Windows-1252 (nel Blocco note: «ANSI»); salvalo come «ANSI» e "
                            "non ci sarà niente da convertire [utf16_convertito]\n");
    EXPECT_EQ(scritti(uscita.percorso(), "A", "1"), attesi_1252);

    // "Łódź" has no byte in Windows-1252: Ł is the 33rd character of line 4.
    std::string linea = in_utf16(linea_1252);
    const size_t a = linea.find(std::string("C\0i\0t\0t\0", 8));
    linea.replace(a, 2, std::string("\x41\x01", 2));
    scrivi_file(documenti / "linea.txt", linea);
    for (const std::string& f : prova::nomi_in(uscita.percorso())) fs::remove(uscita / f);
    e = compila(q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " + q(uscita.percorso()));
    EXPECT_EQ(e.stato, 2);
    EXPECT_EQ(e.errori, "compila_scenario: il documento della linea '" + (documenti / "linea.txt").string() +
                            "' è salvato in UTF-16 (nel Blocco note: «Unicode») e il carattere U+0141 «Ł» alla riga 4, "
                            "colonna 29 non ha un byte nella codifica Windows-1252: toglilo, poi salva come «ANSI»\n");
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
}

// UTF-8 compiles as it always has (its bytes as they stand) with a warning
// in the editor's words; with --converti-utf8, to the single-byte twin's bytes.
TEST_F(autore, documento_utf8) {
    const auto attesi_1252 = attesi();
    scrivi_file(documenti / "linea.txt", in_utf8(linea_1252));
    scrivi_file(documenti / "treno.txt", treno_prova);
    const std::string argomenti = q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " +
                                  q(uscita.percorso()) + " --nome A --treno 1";
    auto e = compila(argomenti);
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, (documenti / "linea.txt").string() +
                            ":4:28: avviso: il testo del cartello '(Citt\xC3\xA0)' contiene caratteri UTF-8 di più "
                            "byte: il simulatore mostra un carattere per byte; nel Blocco note salva come «ANSI» "
                            "(testo a un byte per carattere), o compila con --converti-utf8 [testo_multibyte]\n");
    EXPECT_NE(scritti(uscita.percorso(), "A", "1").at("sim"), attesi_1252.at("sim"));
    EXPECT_NE(leggi_file(uscita / "A_1.sim").find("(Citt\xC3\xA0)"), std::string::npos);

    e = compila(argomenti + " --converti-utf8");
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, (documenti / "linea.txt").string() +
                            ": avviso: il documento è salvato in UTF-8 (nel Blocco note: «UTF-8»): letto convertito "
                            "nella codifica a un byte Windows-1252 (nel Blocco note: «ANSI»); salvalo come «ANSI» e "
                            "non ci sarà niente da convertire [utf8_convertito]\n");
    EXPECT_EQ(scritti(uscita.percorso(), "A", "1"), attesi_1252);

    // A single-byte document is left alone by the option.
    scrivi_file(documenti / "linea.txt", linea_1252);
    e = compila(argomenti + " --converti-utf8");
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, "");
    EXPECT_EQ(scritti(uscita.percorso(), "A", "1"), attesi_1252);
}

// Train first, line second: recognised, compiled the right way round, and said.
TEST_F(autore, documenti_in_ordine_inverso) {
    const auto attesi_1252 = attesi();
    scrivi_file(documenti / "A_linea.txt", linea_1252);
    scrivi_file(documenti / "A_1-.txt", treno_prova);
    auto e = compila(q(documenti / "A_1-.txt") + " " + q(documenti / "A_linea.txt") + " -o " + q(uscita.percorso()));
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, "avviso: i due documenti erano in ordine inverso: '" + (documenti / "A_linea.txt").string() +
                            "' è la descrizione della linea e '" + (documenti / "A_1-.txt").string() +
                            "' quella del treno; compilati così [documenti_in_ordine_inverso]\n");
    EXPECT_EQ(scritti(uscita.percorso(), "A", "1"), attesi_1252);
    // In JSON the message is UTF-8 as it stands, è included.
    e = compila(q(documenti / "A_1-.txt") + " " + q(documenti / "A_linea.txt") + " -o " + q(uscita.percorso()) +
                " --json");
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_NE(e.uscita.find("' \xC3\xA8 la descrizione della linea"), std::string::npos) << e.uscita;
    const auto j = nlohmann::json::parse(e.uscita);
    EXPECT_EQ(j.at("diagnostica").at(0).at("codice"), "documenti_in_ordine_inverso");
    EXPECT_EQ(j.at("diagnostica").at(0).at("origine"), "strumento");  // the tool's own note
}

// Started from the desktop (simulated): with no -o the files go beside the
// line document, the summary says where in full, and the tool waits for
// Enter before its console closes.
TEST_F(autore, avviato_dal_desktop) {
    scrivi_file(documenti / "Valle_linea.txt", linea_1252);
    scrivi_file(documenti / "Valle_12-.txt", treno_prova);
    // Enter comes a second after the start; the tool's own end is timed.
    auto e = prova::esegui("{ date +%s%N >" + q(lavoro / "inizio") + "; { sleep 1; echo; } | " +
                               "{ SCENARIO_PROVA_CONSOLE_PROPRIA=1 " + prova::tra_apici(COMPILA_SCENARIO_EXE) + " " +
                               q(documenti / "Valle_linea.txt") + " " + q(documenti / "Valle_12-.txt") + "; echo $? >" +
                               q(lavoro / "stato") + "; date +%s%N >" + q(lavoro / "fine") + "; }; }",
                           lavoro.percorso());
    EXPECT_EQ(leggi_file(lavoro / "stato"), "0\n") << e.errori;
    EXPECT_EQ(e.uscita, riassunto + "; scritti in '" + documenti.percorso().string() +
                            "': Valle_linea.dat, Valle_12.sim, Valle_12.dat\n");
    EXPECT_EQ(e.errori, "\nPremi Invio per chiudere");
    EXPECT_EQ(prova::nomi_in(documenti.percorso()),
              (std::set<std::string>{"Valle_linea.txt", "Valle_12-.txt", "Valle_linea.dat", "Valle_12.sim",
                                     "Valle_12.dat"}));
    EXPECT_EQ(prova::nomi_in(lavoro.percorso()), (std::set<std::string>{"inizio", "stato", "fine"}));
    const long long attesa = std::stoll(leggi_file(lavoro / "fine")) - std::stoll(leggi_file(lavoro / "inizio"));
    EXPECT_GE(attesa, 900'000'000LL) << "il programma non ha atteso Invio";
    for (const char* f : {"inizio", "stato", "fine"}) fs::remove(lavoro / f);

    // From a prompt (no hook), no -o: the current folder, no pause.
    e = compila(q(documenti / "Valle_linea.txt") + " " + q(documenti / "Valle_12-.txt"));
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.errori, "");
    EXPECT_EQ(e.uscita, riassunto + "; scritti in '" + lavoro.percorso().string() +
                            "': Valle_linea.dat, Valle_12.sim, Valle_12.dat\n");
}

}  // namespace
