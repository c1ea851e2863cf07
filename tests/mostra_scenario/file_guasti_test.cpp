// Files that cannot be shown: each gives one message naming the file and,
// where the fault lies inside it, the byte; status 2; and nothing is written.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "prova_mostra.h"

namespace {

using namespace prova_mostra;

const char* const celle = "Verzana_Lopri_670.dat";
const char* const tabella = "Verzana_Lopri_670.sim";
const char* const profilo = "Verzana_Lopri_linea.dat";

struct caso_guasto {
    const char* nome;
    const char* file;  // the file named in the message
    // Spoils the scenario in `cartella`; `altro` holds the README example's
    // scenario, built with the same name, and `straniero` the built-in route
    // built as Prova 12.
    std::function<void(const fs::path& cartella, const fs::path& altro, const fs::path& straniero)> guasta;
    std::function<std::string(const fs::path& cartella)> messaggio;  // expected after "FILE: "
};

// ctest names show the case's name, not its bytes.
void PrintTo(const caso_guasto& c, std::ostream* os) { *os << c.nome; }

std::string leggi(const fs::path& p) { return prova::leggi_file(p); }
void scrivi(const fs::path& p, const std::string& d) { prova::scrivi_file(p, d); }
std::string dimensione(const fs::path& p) { return std::to_string(fs::file_size(p)); }

// The byte offset of numero_a in entry 85: right after the name "Verzana_Lopri",
// which only entry 85 holds, preceded by its 16-bit length 13.
size_t dopo_nome_scenario(const std::string& t) {
    const std::string cercato = std::string("\x0d\x00", 2) + "Verzana_Lopri";
    return t.find(cercato) + cercato.size();
}

const caso_guasto casi[] = {
    {"celle_mancanti", celle, [](auto& c, auto&, auto&) { fs::remove(c / celle); },
     [](auto&) { return std::string("file mancante"); }},
    {"celle_vuote", celle, [](auto& c, auto&, auto&) { scrivi(c / celle, ""); },
     [](auto&) { return std::string("file vuoto (al byte 0)"); }},
    // 2141 cells less 7 bytes: the last whole cell ends at 2140 x 15.
    {"celle_troncate", celle, [](auto& c, auto&, auto&) { scrivi(c / celle, leggi(c / celle).substr(0, 32108)); },
     [](auto&) { return std::string("file troncato: 32108 byte, non un multiplo di 15 (al byte 32100)"); }},
    // Larger than the cells of the longest line (20141 x 15 bytes).
    {"celle_troppo_grandi", celle, [](auto& c, auto&, auto&) { scrivi(c / celle, std::string(302130, '\0')); },
     [](auto&) {
         return std::string("file troppo grande: 302130 byte, più di quanti ne scriva il generatore (302115) "
                            "(al byte 302115)");
     }},
    {"celle_estranee", celle, [](auto& c, auto&, auto&) { scrivi(c / celle, std::string(30, 'x')); },
     [](auto&) {
         return std::string("non è un file delle celle di uno scenario: manca il marcatore 5121 della cella 1 "
                            "(al byte 16)");
     }},
    {"celle_cartella", celle,
     [](auto& c, auto&, auto&) {
         fs::remove(c / celle);
         fs::create_directory(c / celle);
     },
     [](auto&) { return std::string("è una cartella, non un file"); }},
    // Ten bytes short: numero_e, the four options and tempo_s of entry 86 are
    // the last 10 bytes; the read of numero_e fails where the file now ends.
    {"tabella_troncata", tabella,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / tabella);
         scrivi(c / tabella, t.substr(0, t.size() - 10));
     },
     [](auto& c) { return "file della tabella: file troncato al byte " + dimensione(c / tabella); }},
    {"tabella_allungata", tabella,
     [](auto& c, auto&, auto&) { scrivi(c / tabella, leggi(c / tabella) + "x"); },
     [](auto& c) {
         return "file della tabella: dati oltre la voce 86 al byte " +
                std::to_string(fs::file_size(c / tabella) - 1);
     }},
    {"tabella_vuota", tabella, [](auto& c, auto&, auto&) { scrivi(c / tabella, ""); },
     [](auto&) { return std::string("file vuoto (al byte 0)"); }},
    {"tabella_senza_marcatore", tabella,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / tabella);
         const size_t p = dopo_nome_scenario(t);
         t[p] = 0, t[p + 1] = 0;
         scrivi(c / tabella, t);
     },
     [](auto& c) {
         return "non è un file della tabella di uno scenario: manca il marcatore 610 della voce 85 (al byte " +
                std::to_string(dopo_nome_scenario(leggi(c / tabella))) + ")";
     }},
    // The first tag (row 0, column 0) made 7.
    {"profilo_con_etichetta_sconosciuta", profilo,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / profilo);
         t[0] = 7;
         scrivi(c / profilo, t);
     },
     [](auto&) { return std::string("file del profilo: etichetta 7 sconosciuta al byte 2"); }},
    {"profilo_troppo_grande", profilo,
     [](auto& c, auto&, auto&) { fs::resize_file(c / profilo, 2u * 1007001u * 10u + 1u); },
     [](auto&) {
         return std::string("file troppo grande: 20140021 byte, più di quanti ne scriva il generatore (20140020) "
                            "(al byte 20140020)");
     }},
    // The README example's table, same name and train: a 5000 m line wants 241 cells.
    {"tabella_di_altro_scenario", celle,
     [](auto& c, auto& altro, auto&) { fs::copy_file(altro / tabella, c / tabella, fs::copy_options::overwrite_existing); },
     [](auto& c) {
         return "2141 celle, ma la linea di 5000 m della tabella " + (c / tabella).string() + " (al byte ... ";
     }},
    // A table of another name: its identity code is not the one in cell 1.
    {"tabella_di_altro_nome", celle,
     [](auto& c, auto&, auto& straniero) {
         fs::copy_file(straniero / "Prova_12.sim", c / tabella, fs::copy_options::overwrite_existing);
     },
     [](auto&) { return std::string("codice di identità 2557 (al byte 18), ma la tabella "); }},
    // Column 1 starts halfway through the built-in profile (2139964 bytes),
    // at byte 1069982; its first tag made 7.
    {"profilo_con_etichetta_sconosciuta_nella_colonna_1", profilo,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / profilo);
         t[t.size() / 2] = 7;
         scrivi(c / profilo, t);
     },
     [](auto&) { return std::string("file del profilo: etichetta 7 sconosciuta al byte 1069984"); }},
    // Row 50000 of column 1: 1069982 + 4 + 4 + 49998 x 10.
    {"profilo_con_etichetta_sconosciuta_a_meta_colonna_1", profilo,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / profilo);
         t[1569970] = 3;
         scrivi(c / profilo, t);
     },
     [](auto&) { return std::string("file del profilo: etichetta 3 sconosciuta al byte 1569972"); }},
    // The last element (an empty row, 2 bytes) gone: 2 x 107001 - 1 elements.
    {"profilo_senza_l_ultimo_elemento", profilo,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / profilo);
         scrivi(c / profilo, t.substr(0, t.size() - 2));
     },
     [](auto&) { return std::string("file del profilo: 214001 elementi, le due colonne non hanno la stessa lunghezza"); }},
    // Two empty elements more: one row more in each column.
    {"profilo_con_una_riga_in_piu", profilo,
     [](auto& c, auto&, auto&) { scrivi(c / profilo, leggi(c / profilo) + std::string(4, '\0')); },
     [](auto& c) {
         return "107002 righe, ma la linea di 100000 m della tabella " + (c / tabella).string() +
                " ne vuole 107001: i file sono di due scenari diversi";
     }},
    // Two faults: the profile's elements are checked before the cells' marker...
    {"profilo_guasto_e_celle_senza_marcatore", profilo,
     [](auto& c, auto&, auto&) {
         std::string t = leggi(c / profilo);
         t[t.size() / 2] = 7;
         scrivi(c / profilo, t);
         std::string k = leggi(c / celle);
         k[16] = 0, k[17] = 0;
         scrivi(c / celle, k);
     },
     [](auto&) { return std::string("file del profilo: etichetta 7 sconosciuta al byte 1069984"); }},
    // ...and the marker before the profile's rows against the table.
    {"profilo_con_una_riga_in_piu_e_celle_senza_marcatore", celle,
     [](auto& c, auto&, auto&) {
         scrivi(c / profilo, leggi(c / profilo) + std::string(4, '\0'));
         std::string k = leggi(c / celle);
         k[16] = 0, k[17] = 0;
         scrivi(c / celle, k);
     },
     [](auto&) {
         return std::string("non è un file delle celle di uno scenario: manca il marcatore 5121 della cella 1 "
                            "(al byte 16)");
     }},
    {"profilo_di_altro_scenario", profilo,
     [](auto& c, auto& altro, auto&) { fs::copy_file(altro / profilo, c / profilo, fs::copy_options::overwrite_existing); },
     [](auto& c) {
         return "12001 righe, ma la linea di 100000 m della tabella " + (c / tabella).string() +
                " ne vuole 107001: i file sono di due scenari diversi";
     }},
};

class file_guasti : public ::testing::TestWithParam<caso_guasto> {
protected:
    static void SetUpTestSuite() {
        originale_ = std::make_unique<prova::cartella_temporanea>();
        altro_ = std::make_unique<prova::cartella_temporanea>();
        straniero_ = std::make_unique<prova::cartella_temporanea>();
        genera_in(originale_->percorso());
        compila_in(altro_->percorso(), linea_esempio(), treno_esempio());
        const auto incorporati = strumento::documenti_incorporati();
        compila_in(straniero_->percorso(), incorporati.linea, incorporati.treno, "--nome Prova --treno 12");
    }
    static void TearDownTestSuite() {
        originale_.reset();
        altro_.reset();
        straniero_.reset();
    }
    static inline std::unique_ptr<prova::cartella_temporanea> originale_, altro_, straniero_;
};

TEST_P(file_guasti, messaggio_e_stato_2_senza_scrivere_nulla) {
    const caso_guasto& caso = GetParam();
    prova::cartella_temporanea cartella;
    for (const char* f : {celle, tabella, profilo}) fs::copy_file(originale_->percorso() / f, cartella / f);
    caso.guasta(cartella.percorso(), altro_->percorso(), straniero_->percorso());
    const auto prima = strumento::istantanea(cartella.percorso());

    std::string atteso = caso.messaggio(cartella.percorso());
    // A message that ends in " ... " is checked up to there.
    const bool prefisso = atteso.size() > 5 && atteso.substr(atteso.size() - 5) == " ... ";
    if (prefisso) atteso.resize(atteso.size() - 5);
    const std::string intestazione = "mostra_scenario: " + (cartella / caso.file).string() + ": ";
    // The listing, the JSON document and the page alike: nothing shown, and
    // the page asked for is not written either.
    for (const std::string& opzioni : {std::string(), std::string(" --json"), " --html " + q(cartella / "pagina.html")}) {
        auto esito = esegui_mostra(q(cartella.percorso()) + opzioni);
        EXPECT_EQ(esito.stato, 2) << opzioni << esito.uscita;
        EXPECT_TRUE(esito.uscita.empty()) << opzioni << esito.uscita;
        if (prefisso || atteso.find("ma la tabella ") != std::string::npos)
            EXPECT_EQ(esito.errori.rfind(intestazione + atteso, 0), 0u) << opzioni << esito.errori;
        else
            EXPECT_EQ(esito.errori, intestazione + atteso + "\n") << opzioni;
        EXPECT_EQ(std::count(esito.errori.begin(), esito.errori.end(), '\n'), 1) << opzioni << esito.errori;
    }
    EXPECT_EQ(strumento::istantanea(cartella.percorso()), prima);
}

INSTANTIATE_TEST_SUITE_P(mostra_scenario, file_guasti, ::testing::ValuesIn(casi),
                         [](const ::testing::TestParamInfo<caso_guasto>& i) { return std::string(i.param.nome); });

TEST(mostra_scenario_uso, errori_di_uso) {
    prova::cartella_temporanea cartella;
    genera_in(cartella.percorso());
    const auto prima = strumento::istantanea(cartella.percorso());
    struct caso {
        std::string argomenti;
        std::string messaggio;
    };
    const caso casi_uso[] = {
        {q(cartella / "manca"), "la cartella '" + (cartella / "manca").string() + "' non esiste"},
        {q(cartella.percorso()) + " --nome ''", "--nome non può essere vuoto"},
        {q(cartella.percorso()) + " --treno a/b", "--treno 'a/b' contiene un separatore di cartelle"},
        {q(cartella.percorso()) + " --html " + q(cartella / celle),
         "'" + (cartella / celle).string() + "' è un file dello scenario: scegli un altro nome"},
        {q(cartella.percorso()) + " --svg " + q(cartella.percorso()),
         "'" + cartella.percorso().string() + "' è una cartella"},
        {q(cartella.percorso()) + " --nome Altro --treno 670",
         (cartella / "Altro_670.dat").string() + ": file mancante"},
    };
    for (const caso& c : casi_uso) {
        auto esito = esegui_mostra(c.argomenti);
        EXPECT_EQ(esito.stato, 2) << c.argomenti;
        EXPECT_EQ(esito.errori, "mostra_scenario: " + c.messaggio + "\n") << c.argomenti;
    }
    auto senza_cartella = esegui_mostra("");
    EXPECT_EQ(senza_cartella.stato, 2);
    EXPECT_EQ(strumento::istantanea(cartella.percorso()), prima);
}

// The parser's own errors, in Italian, each followed by where the help is.
TEST(mostra_scenario_uso, errori_della_riga_di_comando_in_italiano) {
    prova::cartella_temporanea cartella;
    genera_in(cartella.percorso());
    struct caso {
        std::string argomenti;
        std::string motivo;
    };
    const caso casi_riga[] = {
        {"", "manca la cartella dello scenario (CARTELLA)"},
        {q(cartella.percorso()) + " altra", "argomenti non previsti: altra"},
        {q(cartella.percorso()) + " --sconosciuta", "argomenti non previsti: --sconosciuta"},
        {q(cartella.percorso()) + " --html", "l'opzione --html vuole un valore"},
    };
    for (const caso& c : casi_riga) {
        auto esito = esegui_mostra(c.argomenti);
        EXPECT_EQ(esito.stato, 2) << c.argomenti;
        EXPECT_EQ(esito.errori, "mostra_scenario: " + c.motivo + "\nPer l'aiuto: mostra_scenario --help\n")
            << c.argomenti;
    }
}

TEST(mostra_scenario_uso, aiuto_in_italiano) {
    auto esito = esegui_mostra("--help");
    EXPECT_EQ(esito.stato, 0);
    for (const char* parola : {"Uso: mostra_scenario", "Argomenti:", "Opzioni:", "CARTELLA", "--nome", "--treno",
                               "--confronta", "l'unico nella cartella"})
        EXPECT_NE(esito.uscita.find(parola), std::string::npos) << parola << "\n" << esito.uscita;
    for (const char* parola : {"Usage", "Options", "OPTIONS", "POSITIONALS", "REQUIRED", "TEXT"})
        EXPECT_EQ(esito.uscita.find(parola), std::string::npos) << parola << "\n" << esito.uscita;
}

// Without --nome and --treno the folder's only scenario is shown, whatever
// its names; among several, the one the option given picks; else the tool
// lists them.
TEST(mostra_scenario_uso, trova_lo_scenario_nella_cartella) {
    prova::cartella_temporanea cartella;
    compila_in(cartella.percorso(), linea_esempio(), treno_esempio(), "--nome Prova --treno 12");
    auto uno = esegui_mostra(q(cartella.percorso()) + " --json");
    ASSERT_EQ(uno.stato, 0) << uno.errori;
    EXPECT_EQ(nlohmann::json::parse(uno.uscita)["identita"]["come_richiesto"], true);
    EXPECT_EQ(nlohmann::json::parse(uno.uscita)["file"]["tabella"], (cartella / "Prova_12.sim").string());

    compila_in(cartella.percorso(), linea_esempio(), treno_esempio(), "--nome Altra_Prova --treno 3");
    const std::string scelta = "; scegline uno con --nome e --treno:\n  --nome 'Altra_Prova' --treno '3'\n"
                               "  --nome 'Prova' --treno '12'\n";
    struct caso {
        std::string opzioni;
        int stato;
        std::string errori;
        std::string tabella;  // the table shown, when shown
    };
    const std::string c = cartella.percorso().string();
    const caso casi[] = {
        {"", 2, "mostra_scenario: la cartella '" + c + "' contiene 2 scenari" + scelta, ""},
        {"--treno 12", 0, "", "Prova_12.sim"},
        {"--nome Altra_Prova", 0, "", "Altra_Prova_3.sim"},
        {"--nome Nessuno", 2,
         "mostra_scenario: nessuno scenario con --nome 'Nessuno' nella cartella '" + c +
             "' (nessun file NOME_NUMERO.sim o NOME_NUMERO.dat)\n",
         ""},
    };
    for (const caso& k : casi) {
        auto esito = esegui_mostra(q(cartella.percorso()) + " --json " + k.opzioni);
        EXPECT_EQ(esito.stato, k.stato) << k.opzioni;
        EXPECT_EQ(esito.errori, k.errori) << k.opzioni;
        if (!k.tabella.empty() && esito.stato == 0) {
            EXPECT_EQ(nlohmann::json::parse(esito.uscita)["file"]["tabella"], (cartella / k.tabella).string());
        }
    }
    // A scenario with a file missing is found, and refused by that file.
    prova::cartella_temporanea sola_tabella;
    fs::copy_file(cartella / "Prova_12.sim", sola_tabella / "Prova_12.sim");
    auto senza_celle = esegui_mostra(q(sola_tabella.percorso()));
    EXPECT_EQ(senza_celle.stato, 2);
    EXPECT_EQ(senza_celle.errori, "mostra_scenario: " + (sola_tabella / "Prova_12.dat").string() + ": file mancante\n");
    // A folder with no scenario at all.
    prova::cartella_temporanea vuota;
    prova::scrivi_file(vuota / "Prova_linea.dat", "");
    auto nessuno = esegui_mostra(q(vuota.percorso()));
    EXPECT_EQ(nessuno.stato, 2);
    EXPECT_EQ(nessuno.errori, "mostra_scenario: nessuno scenario nella cartella '" + vuota.percorso().string() +
                                  "' (nessun file NOME_NUMERO.sim o NOME_NUMERO.dat)\n");
}

}  // namespace
