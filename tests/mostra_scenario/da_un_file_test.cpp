// mostra_scenario given one of the scenario's files instead of its folder,
// as when a file is dropped on it; and started from the desktop: the page
// beside the files, opened in the default browser.
#include <gtest/gtest.h>

#include "prova_mostra.h"

namespace {

using prova::cartella_temporanea;
using prova::leggi_file;
using prova_mostra::esegui_mostra;
using strumento::q;
namespace fs = std::filesystem;

class da_un_file : public ::testing::Test {
protected:
    void SetUp() override {
        prova_mostra::compila_in(cartella.percorso(), prova_mostra::linea_esempio(), prova_mostra::treno_esempio(),
                                 "--nome Valle --treno 12");
        elenco = esegui_mostra(q(cartella.percorso()) + " --nome Valle --treno 12");
        ASSERT_EQ(elenco.stato, 0) << elenco.errori;
    }
    cartella_temporanea cartella;
    prova::esito_processo elenco;
};

// Each of the three files gives the same listing as the folder with the names.
TEST_F(da_un_file, ogni_file_dello_scenario) {
    for (const char* file : {"Valle_12.sim", "Valle_12.dat", "Valle_linea.dat"}) {
        auto e = esegui_mostra(q(cartella / file));
        EXPECT_EQ(e.stato, 0) << file << ": " << e.errori;
        EXPECT_EQ(e.uscita, elenco.uscita) << file;
    }
    // From its own folder, by the bare name: the folder is ".".
    auto e = esegui_mostra("Valle_12.sim", cartella.percorso());
    EXPECT_EQ(e.stato, 0) << e.errori;
    EXPECT_EQ(e.uscita, esegui_mostra(". --nome Valle --treno 12", cartella.percorso()).uscita);
    EXPECT_NE(e.uscita.find("  tabella:  ./Valle_12.sim\n"), std::string::npos) << e.uscita;
}

TEST_F(da_un_file, file_che_non_sono_di_uno_scenario) {
    prova::scrivi_file(cartella / "note.txt", "x");
    fs::copy_file(cartella / "Valle_12.sim", cartella / "Valle_13.sim");
    const std::string nota = (cartella / "note.txt").string(), profilo = (cartella / "Valle_linea.dat").string();
    struct caso {
        std::string argomento;
        std::string errore;
    };
    const caso casi[] = {
        {nota, "mostra_scenario: '" + nota + "' non è un file di uno scenario: dai la cartella dello scenario o uno "
                                             "dei suoi file (NOME_NUMERO.sim, NOME_NUMERO.dat, NOME_linea.dat)\n"},
        {profilo, "mostra_scenario: '" + profilo + "' è il profilo della linea di 'Valle', ma accanto ci sono più "
                                                   "treni: dai il loro file .sim\n"},
    };
    for (const caso& c : casi) {
        auto e = esegui_mostra(q(c.argomento));
        EXPECT_EQ(e.stato, 2) << c.argomento;
        EXPECT_EQ(e.errori, c.errore);
        EXPECT_EQ(e.uscita, "");
    }
}

// Started from the desktop (simulated): the page NOME_NUMERO.html beside the
// files, handed to the browser (here, recorded), and the pause.
TEST_F(da_un_file, dal_desktop_la_pagina_nel_browser) {
    cartella_temporanea lavoro;
    const fs::path aperti = lavoro / "aperti";
    // The group's own input is /dev/null; the tool reads the pipe.
    auto e = prova::esegui("{ printf '\\n' | SCENARIO_PROVA_CONSOLE_PROPRIA=1 SCENARIO_PROVA_APRI=" + q(aperti) + " " +
                               prova::tra_apici(MOSTRA_SCENARIO_EXE) + " " + q(cartella / "Valle_12.sim") + "; }",
                           lavoro.percorso());
    const std::string pagina = (cartella / "Valle_12.html").string();
    ASSERT_TRUE(fs::exists(pagina)) << e.errori;
    EXPECT_EQ(e.uscita, "scritta la pagina " + pagina + " (" + std::to_string(fs::file_size(pagina)) + " byte)\n");
    EXPECT_EQ(e.errori, "\nPremi Invio per chiudere");
    EXPECT_EQ(leggi_file(aperti), pagina + "\n");
    // The same page as asked for with --html.
    auto h = esegui_mostra(q(cartella.percorso()) + " --nome Valle --treno 12 --html " + q(lavoro / "p.html"));
    ASSERT_EQ(h.stato, 0) << h.errori;
    EXPECT_EQ(leggi_file(pagina), leggi_file(lavoro / "p.html"));
}

}  // namespace
