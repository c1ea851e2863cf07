// The check inside compila_scenario: what a run prints and writes with
// --controlla, --rigoroso and --scrivi-sempre, a failed build that leaves the
// author's last good files, and the errors that name their reason and line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// 10000 m of line; one station; no finding at all.
const std::vector<std::string> linea_buona = {"[generale]", "lunghezza percorso, 10000", "[pendenze]",
                                              "pendenza, 0, 0", "[fine]"};
const std::vector<std::string> treno_buono = {
    "[generale]", "[vel_limite]", "velocita, 0, 100", "[stazioni]",
    "stazione, 1000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 30, 0, Prova", "[fine]"};

// The same with one warning: a gradient at 510 m (line 5, column 11) goes into cell 10.
std::vector<std::string> linea_con_avviso() {
    auto l = linea_buona;
    l.insert(l.end() - 1, "pendenza, 510, 2");
    return l;
}

// The same with a build error: a station at 1025 m (error 8, line 5, column 11).
std::vector<std::string> treno_con_errore() {
    auto t = treno_buono;
    t[4] = "stazione, 1025, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 30, 0, Prova";
    return t;
}

class controllo_nello_strumento : public ::testing::Test {
protected:
    void documenti(const std::vector<std::string>& l, const std::vector<std::string>& t) {
        scrivi_file(autore / "linea.txt", righe(l));
        scrivi_file(autore / "treno.txt", righe(t));
    }
    prova::esito_processo compila_con(const std::string& opzioni = "") {
        return compila(q(autore / "linea.txt") + " " + q(autore / "treno.txt") + " -o " + q(uscita.percorso()) +
                           opzioni,
                       autore.percorso());
    }
    std::string linea() const { return (autore / "linea.txt").string(); }
    std::string treno() const { return (autore / "treno.txt").string(); }

    cartella_temporanea autore;
    cartella_temporanea uscita;
};

TEST_F(controllo_nello_strumento, controlla_non_scrive_nulla) {
    documenti(linea_buona, treno_buono);
    auto esito = compila_con(" --controlla");
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita,
              "controllato senza errori: celle 341, stazioni 1, segnali 0, punti di codice posati dal compilatore: "
              "0; nessun file scritto\n");
    EXPECT_EQ(esito.errori, "");
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());

    documenti(linea_con_avviso(), treno_con_errore());
    esito = compila_con(" --controlla --scrivi-sempre");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori,
              linea() + ":5:11: avviso: posizione 510 m non multipla di 50: va nella cella 10 (da 500 m) "
                        "[posizione_arrotondata]\n" +
                  treno() + ":5:11: errore 8: posizione della stazione non multipla di 50 (posizione 1025 m)\n" +
                  treno() + ":5:11: errore 8: posizione della stazione non multipla di 50 (posizione 1025 m); "
                            "nessun file scritto\n");
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
}

TEST_F(controllo_nello_strumento, rigoroso_conta_gli_avvisi_come_errori) {
    documenti(linea_buona, treno_buono);
    ASSERT_EQ(compila_con().stato, 0);
    const auto buoni = strumento::contenuti(uscita.percorso());
    ASSERT_EQ(buoni.size(), 3u);

    // A warning with --rigoroso: status 1, the files of the run before stay.
    documenti(linea_con_avviso(), treno_buono);
    auto rigoroso = compila_con(" --rigoroso");
    EXPECT_EQ(rigoroso.stato, 1);
    EXPECT_EQ(rigoroso.uscita, "");
    EXPECT_TRUE(rigoroso.errori.ends_with("\nnon compilato: 0 errori, 1 avviso (--rigoroso); nessun file scritto\n"))
        << rigoroso.errori;
    EXPECT_EQ(strumento::contenuti(uscita.percorso()), buoni);

    // Without it the warning is told and the build written.
    auto normale = compila_con();
    EXPECT_EQ(normale.stato, 0) << normale.errori;
    EXPECT_NE(normale.uscita.find("; 1 avviso; scritti in "), std::string::npos) << normale.uscita;
    EXPECT_NE(strumento::contenuti(uscita.percorso()), buoni);
}

TEST_F(controllo_nello_strumento, un_errore_dopo_una_compilazione_buona_lascia_i_file_buoni) {
    documenti(linea_buona, treno_buono);
    ASSERT_EQ(compila_con().stato, 0);
    const auto buoni = strumento::contenuti(uscita.percorso());
    ASSERT_EQ(buoni.size(), 3u);

    documenti(linea_buona, treno_con_errore());
    auto esito = compila_con();
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(strumento::contenuti(uscita.percorso()), buoni);

    // --scrivi-sempre writes what was compiled, as the builder does: the station took its entry.
    esito = compila_con(" --scrivi-sempre");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_TRUE(esito.errori.ends_with("; file scritti comunque (--scrivi-sempre)\n")) << esito.errori;
    const auto scritti = strumento::contenuti(uscita.percorso());
    ASSERT_EQ(scritti.size(), 3u);
    EXPECT_NE(scritti.at(prova::file_tabella), buoni.at(prova::file_tabella));
}

// A run-time failure reads as the check words it, naming the field.
TEST_F(controllo_nello_strumento, errore_25_con_il_suo_motivo) {
    documenti({"[generale]", "lunghezza percorso, 99999999999", "[fine]"}, treno_buono);
    auto esito = compila_con();
    EXPECT_EQ(esito.stato, 1);
    const std::string atteso =
        linea() + ":2:21: errore 25: lunghezza della linea: numero '99999999999' oltre i 32 bit (il campo non sta in 32 bit)";
    EXPECT_TRUE(esito.errori.ends_with(atteso + "; nessun file scritto\n")) << esito.errori;

    auto j = nlohmann::json::parse(compila_con(" --json").uscita);
    EXPECT_EQ(j["messaggio"], "lunghezza della linea: numero '99999999999' oltre i 32 bit (il campo non sta in 32 bit)");
    EXPECT_TRUE(j["posizione_errore"].is_null());
    EXPECT_EQ(j["riga"], 2);
}

TEST_F(controllo_nello_strumento, errore_2_con_la_sua_riga) {
    documenti({"[generale]", "lunghezza percorso, 10000", "progressiva chilometrica uno, 1025, 0, 0", "[fine]"},
              treno_buono);
    auto esito = compila_con();
    EXPECT_EQ(esito.stato, 1);
    EXPECT_TRUE(esito.errori.ends_with(linea() + ":3:1: errore 2: progressiva chilometrica non multipla di 50; "
                                                 "nessun file scritto\n"))
        << esito.errori;
}

// A line length written with a thousands separator reads as 0: its warning
// is the root cause, and what follows only from it is not reported (the
// length of 0 m, each position past it). The first position past the 7000 m
// of cells left (0 to 140, at most 140 x 50 - 100 = 6900 m for a signal)
// names the length's line, and is the run's last line too.
TEST_F(controllo_nello_strumento, lunghezza_sbagliata_nominata_alla_sua_riga) {
    auto t = treno_buono;
    t.insert(t.end() - 1, {"[segnali]", "segnale, 8000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0",
                           "segnale, 9000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0", "segnale, 5000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0"});
    documenti({"[generale]", "lunghezza percorso, 10.000", "[fine]"}, t);
    auto esito = compila_con();
    EXPECT_EQ(esito.stato, 1);
    const std::string errore_15 =
        treno() + ":7:10: errore 15: posizione 8000 m oltre la fine delle celle (al massimo 6900 m), perché la "
                  "lunghezza della linea alla riga 2 della sua descrizione non è un numero ed è letta come 0 "
                  "(posizione 8000 m)";
    EXPECT_EQ(esito.errori, linea() + ":2:21: avviso: lunghezza della linea '10.000': il punto delle migliaia "
                                      "rende il campo non numerico, letto come 0; scrivi 10000 [separatore_migliaia]\n" +
                                errore_15 + "\n" + errore_15 + "; nessun file scritto\n");
}

// Each finding says where it comes from. The compile stops at the station
// at 1025 m (line 5): that error is its own outcome. The station at 5025 m
// (line 6) carries the same code, but only the check, which goes on, sees
// it: a prediction, like the warning of the line document.
TEST_F(controllo_nello_strumento, diagnostica_in_json_con_la_sua_origine) {
    auto t = treno_con_errore();
    t.insert(t.end() - 1, "stazione, 5025, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 40, 0, Seconda");
    documenti(linea_con_avviso(), t);
    auto esito = compila_con(" --json");
    EXPECT_EQ(esito.stato, 1);
    auto j = nlohmann::json::parse(esito.uscita);
    EXPECT_EQ(j["codice_errore"], 8);
    const nlohmann::json avviso = {{"documento", linea()},
                                   {"riga", 5},
                                   {"colonna", 11},
                                   {"gravita", "avviso"},
                                   {"codice", "posizione_arrotondata"},
                                   {"messaggio", "posizione 510 m non multipla di 50: va nella cella 10 (da 500 m)"},
                                   {"origine", "controllo"}};
    const nlohmann::json attesa = {
        avviso,
        {{"documento", treno()},
         {"riga", 5},
         {"colonna", 11},
         {"gravita", "errore"},
         {"codice", 8},
         {"messaggio", "posizione della stazione non multipla di 50"},
         {"origine", "compilazione"}},
        {{"documento", treno()},
         {"riga", 6},
         {"colonna", 11},
         {"gravita", "errore"},
         {"codice", 8},
         {"messaggio", "posizione della stazione 5025 m non multipla di 50"},
         {"origine", "controllo"}},
    };
    EXPECT_EQ(j["diagnostica"], attesa);
    EXPECT_TRUE(j["file_scritti"].empty());

    // A clean build: the check's warning, and nothing from the compile.
    documenti(linea_con_avviso(), treno_buono);
    esito = compila_con(" --json");
    EXPECT_EQ(esito.stato, 0);
    j = nlohmann::json::parse(esito.uscita);
    EXPECT_EQ(j["codice_errore"], 0);
    EXPECT_EQ(j["diagnostica"], nlohmann::json::array({avviso}));
}

TEST(riga_di_comando, versione_e_messaggi_in_italiano) {
    cartella_temporanea lavoro;
    auto versione = compila("--version", lavoro.percorso());
    EXPECT_EQ(versione.stato, 0);
    EXPECT_EQ(versione.uscita.rfind("compila_scenario ", 0), 0u) << versione.uscita;
    auto aiuto = compila("--help", lavoro.percorso());
    for (const char* parola : {"Uso:", "Opzioni", "--controlla", "--rigoroso", "--scrivi-sempre", "--versione"})
        EXPECT_NE(aiuto.uscita.find(parola), std::string::npos) << parola;
    for (const char* inglese : {"Usage", "REQUIRED", "OPTIONS", "POSITIONALS"})
        EXPECT_EQ(aiuto.uscita.find(inglese), std::string::npos) << inglese;
}

}  // namespace
