// How mostra_scenario delivers what it made: a report that does not reach
// its reader is a failure; a page and a drawing go together or not at all;
// a target that is not a regular file is written into, never replaced; JSON
// is valid UTF-8 whatever bytes the names hold; the folder is read under its
// lock, and a build that died while placing its files is finished first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/giornale.h"
#include "prova_mostra.h"

namespace {

using namespace prova_mostra;
using prova::cartella_temporanea;

class consegna : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scenario = new cartella_temporanea;
        genera_in(scenario->percorso());
    }
    static void TearDownTestSuite() {
        delete scenario;
        scenario = nullptr;
    }
    static cartella_temporanea* scenario;
    cartella_temporanea uscita;
};

cartella_temporanea* consegna::scenario = nullptr;

TEST_F(consegna, un_rapporto_che_non_arriva_da_stato_2) {
    const std::string cartella = q(scenario->percorso());
    // Inside a group, so that these redirections win over esegui's own.
    for (const std::string verso : {" >/dev/full", " >&-"}) {
        SCOPED_TRACE(verso);
        for (const std::string opzioni : {"", " --json", " --svg -"}) {
            auto esito = prova::esegui("{ " + prova::tra_apici(MOSTRA_SCENARIO_EXE) + " " + cartella + opzioni + verso + "; }",
                                       fs::temp_directory_path());
            EXPECT_EQ(esito.stato, 2) << opzioni;
            EXPECT_NE(esito.errori.find("impossibile scrivere sullo standard output"), std::string::npos)
                << esito.errori;
        }
    }
}

TEST_F(consegna, pagina_e_disegno_insieme_o_nessuno) {
    auto esito = esegui_mostra(q(scenario->percorso()) + " --html " + q(uscita / "pagina.html") + " --svg " +
                               q(uscita / "manca" / "disegno.svg"));
    EXPECT_EQ(esito.stato, 2);
    EXPECT_NE(esito.errori.find((uscita / "manca" / "disegno.svg").string()), std::string::npos) << esito.errori;
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());

    esito = esegui_mostra(q(scenario->percorso()) + " --html " + q(uscita / "pagina.html") + " --svg " +
                          q(uscita / "disegno.svg"));
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(prova::nomi_in(uscita.percorso()), (std::set<std::string>{"pagina.html", "disegno.svg"}));
}

TEST_F(consegna, un_collegamento_simbolico_resta_e_la_sua_destinazione_riceve_la_pagina) {
    fs::create_symlink(uscita / "vera.html", uscita / "collegamento.html");
    auto esito = esegui_mostra(q(scenario->percorso()) + " --html " + q(uscita / "collegamento.html"));
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_TRUE(fs::is_symlink(uscita / "collegamento.html"));
    EXPECT_EQ(prova::leggi_file(uscita / "vera.html").rfind("<!DOCTYPE html>", 0), 0u);
}

TEST_F(consegna, dev_stdout_e_il_trattino_sono_lo_standard_output) {
    for (const std::string verso : {"/dev/stdout", "-"}) {
        SCOPED_TRACE(verso);
        auto esito = esegui_mostra(q(scenario->percorso()) + " --svg " + verso);
        EXPECT_EQ(esito.stato, 0) << esito.errori;
        EXPECT_EQ(esito.uscita.rfind("<?xml", 0), 0u) << esito.uscita.substr(0, 80);
        EXPECT_EQ(esito.uscita.find("scritto il disegno"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

TEST_F(consegna, una_fifo_resta_una_fifo_e_riceve_il_disegno) {
    const fs::path fifo = uscita / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto esito = prova::esegui("{ cat " + q(fifo) + " > " + q(uscita / "letto") + " & " +
                                   prova::tra_apici(MOSTRA_SCENARIO_EXE) + " " + q(scenario->percorso()) + " --svg " +
                                   q(fifo) + "; s=$?; wait; exit $s; }",
                               uscita.percorso());
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(prova::leggi_file(uscita / "letto").rfind("<?xml", 0), 0u);
}

// A folder and a name in single-byte Latin-1 ("Città"), as compila_scenario
// accepts them: the JSON is valid UTF-8, the bytes read as Latin-1.
TEST(consegna_json, nomi_non_utf8_danno_json_valido) {
    cartella_temporanea base;
    const fs::path cartella = base / "Citt\xe0";
    fs::create_directory(cartella);
    compila_in(cartella, linea_esempio(), treno_esempio(), "--nome 'Linea\xe0'");
    auto esito = esegui_mostra(q(cartella) + " --json --nome 'Linea\xe0'");
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    const auto j = nlohmann::json::parse(esito.uscita);  // throws on bytes that are not UTF-8
    EXPECT_NE(j["file"]["tabella"].get<std::string>().find("Citt\xc3\xa0/Linea\xc3\xa0_"), std::string::npos)
        << j["file"]["tabella"];
}

// ---- under the folder lock ----

// A build that died after its journal went in: the reader finishes it
// first and shows the whole new build; where it cannot write, it refuses.
TEST(consegna_giornale, una_costruzione_interrotta_e_completata_o_rifiutata) {
    cartella_temporanea vecchia, nuova;
    genera_in(vecchia.percorso());
    compila_in(nuova.percorso(), linea_esempio(), treno_esempio());
    for (bool si_puo_scrivere : {false, true}) {
        SCOPED_TRACE(si_puo_scrivere);
        cartella_temporanea c;
        piattaforma::giornale g;
        int n = 0;
        for (const char* nome : {"Verzana_Lopri_linea.dat", "Verzana_Lopri_670.sim", "Verzana_Lopri_670.dat"}) {
            const std::string temporaneo = ".~scenario-5-" + std::to_string(n++) + ".nuovo";
            fs::copy_file(vecchia / nome, c / nome);
            fs::copy_file(nuova / nome, c / temporaneo);
            g.voci.push_back({nome, temporaneo, ""});
        }
        fs::rename(c / g.voci[0].nuovo, c / g.voci[0].posto);  // the first went in
        prova::scrivi_file(c / std::string(piattaforma::nome_giornale), piattaforma::testo_giornale(g));
        // Root writes anywhere: the reader then runs as an unprivileged user,
        // to whom the folder (root's, mode 0755) is read-only.
        std::string prefisso;
        if (!si_puo_scrivere) {
            if (!prova::manca_utente_normale(c.percorso()).empty()) continue;
            if (::geteuid() == 0) prefisso = prova::come_utente_normale();
            else fs::permissions(c.percorso(), static_cast<fs::perms>(0555));
        }
        auto esito = prova::esegui(prefisso + prova::tra_apici(MOSTRA_SCENARIO_EXE) + " " + q(c.percorso()),
                                   fs::temp_directory_path());
        fs::permissions(c.percorso(), static_cast<fs::perms>(0755));
        if (!si_puo_scrivere) {
            EXPECT_EQ(esito.stato, 2);
            EXPECT_NE(esito.errori.find("costruzione interrotta"), std::string::npos) << esito.errori;
            EXPECT_EQ(esito.uscita, "");
            continue;
        }
        EXPECT_EQ(esito.stato, 0) << esito.errori;
        EXPECT_NE(esito.errori.find("completata la costruzione interrotta"), std::string::npos) << esito.errori;
        for (const char* nome : {"Verzana_Lopri_linea.dat", "Verzana_Lopri_670.sim", "Verzana_Lopri_670.dat"})
            EXPECT_EQ(prova::leggi_file(c / nome), prova::leggi_file(nuova / nome)) << nome;
        EXPECT_EQ(prova::nomi_in(c.percorso()).size(), 3u);
    }
}

}  // namespace

namespace {

// A station name with ESC and BEL in it: the listing shows them escaped,
// the JSON escapes them as JSON does.
TEST(consegna_testo, i_byte_di_controllo_sono_mostrati_con_escape) {
    prova::cartella_temporanea c;
    std::string treno = treno_esempio();
    const std::string nome = "Monte Alto";
    ASSERT_NE(treno.find(nome), std::string::npos);
    treno.replace(treno.find(nome), nome.size(), "Monte\x1b[31mAlto\x07");
    compila_in(c.percorso(), linea_esempio(), treno);
    auto esito = esegui_mostra(q(c.percorso()));
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_NE(esito.uscita.find("Monte\\x1b[31mAlto\\x07"), std::string::npos) << esito.uscita;
    EXPECT_EQ(esito.uscita.find('\x1b'), std::string::npos);
    EXPECT_EQ(esito.uscita.find('\x07'), std::string::npos);
    auto json = esegui_mostra(q(c.percorso()) + " --json");
    ASSERT_EQ(json.stato, 0) << json.errori;
    EXPECT_NE(json.uscita.find("Monte\\u001b[31mAlto\\u0007"), std::string::npos);
}

}  // namespace
