// --confronta: what changed between two builds of the same route.
#include <gtest/gtest.h>

#include "prova_mostra.h"

namespace {

using json = nlohmann::json;
using namespace prova_mostra;

class confronto_incorporato : public ::testing::Test {
protected:
    void SetUp() override {
        documenti_ = strumento::documenti_incorporati();
        compila_in(prima_.percorso(), documenti_.linea, documenti_.treno);
    }
    strumento::coppia_documenti documenti_;
    prova::cartella_temporanea prima_, dopo_;
};

// Roma Tiburtina from 4500 m to 5000 m (area 4500 to 5500, stopping cell
// 5500 / 50 - 1 = 109 instead of 99), and a signal at 30000 m, in cell
// round(30000 / 50 + 1) = 601: two changes, and the plan (from the line
// description, unchanged) has no row that differs.
TEST_F(confronto_incorporato, stazione_spostata_e_segnale_aggiunto) {
    std::string treno = sostituisci(documenti_.treno, "stazione,    4500, 12, 1000", "stazione,    5000, 12, 1000");
    treno = sostituisci(treno, "segnale,  30100,", "segnale,  30000, 2, 4, 1, 0, 0, 2, 2,1,1, 0\r\nsegnale,  30100,");
    compila_in(dopo_.percorso(), documenti_.linea, treno);

    auto esito = esegui_mostra(q(prima_.percorso()) + " --confronta " + q(dopo_.percorso()) + " --json");
    ASSERT_EQ(esito.stato, 1) << esito.errori;
    json c = json::parse(esito.uscita);
    ASSERT_EQ(c["modifiche"].size(), 2u) << c.dump(1);

    const json& stazione = c["modifiche"][0];
    EXPECT_EQ(stazione["cosa"], "spostato");
    EXPECT_EQ(stazione["genere"], "stazione");
    EXPECT_EQ(stazione["dettagli"]["da_m"], 4500);
    EXPECT_EQ(stazione["dettagli"]["a_m"], 5000);
    EXPECT_EQ(stazione["dettagli"]["campi"]["cella_fermata"], (json{99, 109}));
    EXPECT_EQ(stazione["dettagli"]["campi"]["area.inizio_m"], (json{4000, 4500}));

    const json& segnale = c["modifiche"][1];
    EXPECT_EQ(segnale["cosa"], "aggiunto");
    EXPECT_EQ(segnale["genere"], "segnale");
    EXPECT_EQ(segnale["metri"], 30050);
    EXPECT_EQ(segnale["dettagli"]["campi"]["cella"], 601);

    EXPECT_TRUE(c["righe_profilo_diverse"].empty());
    EXPECT_EQ(c["profili_confrontati"], true);

    auto testo = esegui_mostra(q(prima_.percorso()) + " --confronta " + q(dopo_.percorso()));
    EXPECT_EQ(testo.stato, 1);
    EXPECT_NE(testo.uscita.find("km 5,000  spostato  stazione 'Roma Tiburtina': spostato da km 4,500 a km 5,000"),
              std::string::npos)
        << testo.uscita;
    // round(30000 / 50 + 1) = 601, odd: positions 29976 to 30024 give it.
    EXPECT_NE(testo.uscita.find("km 30,050  aggiunto  segnale, cella 601 (m 30050-30100; p da 29976 a 30024 m):"),
              std::string::npos)
        << testo.uscita;
}

TEST_F(confronto_incorporato, stesso_scenario_nessuna_differenza) {
    compila_in(dopo_.percorso(), documenti_.linea, documenti_.treno);
    auto esito = esegui_mostra(q(prima_.percorso()) + " --confronta " + q(dopo_.percorso()));
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "nessuna differenza\n");
}

// A curve made sharper from its start on bends every row after it, and is
// listed as that curve with its new class; the gradient change at 500 m moved
// to 1000 m changes cells 10 to 19 (-4 to 0 per mille, codes 96 to 100).
TEST_F(confronto_incorporato, righe_del_profilo_e_tratti_diversi) {
    std::string linea = sostituisci(documenti_.linea, "curvas1,  1100,  150", "curvas2,  1100,  150");
    linea = sostituisci(linea, "pendenza,  500,   -4", "pendenza,  1000,   -4");
    compila_in(dopo_.percorso(), linea, documenti_.treno);
    auto esito = esegui_mostra(q(prima_.percorso()) + " --confronta " + q(dopo_.percorso()) + " --json");
    ASSERT_EQ(esito.stato, 1) << esito.errori;
    json c = json::parse(esito.uscita);
    // The curve's rows are 1101 onward (row 1100 keeps the old heading); the last
    // two rows of the plan stay empty in both.
    ASSERT_EQ(c["righe_profilo_diverse"].size(), 1u) << c.dump(1);
    EXPECT_EQ(c["righe_profilo_diverse"][0]["prima"], 1101);
    EXPECT_EQ(c["righe_profilo_diverse"][0]["ultima"], 106998);
    ASSERT_EQ(c["modifiche"].size(), 2u) << c.dump(1);
    EXPECT_EQ(c["modifiche"][0]["genere"], "pendenza");
    EXPECT_EQ(c["modifiche"][0]["dettagli"],
              (json{{"prima_cella", 10}, {"ultima_cella", 19}, {"da_m", 500}, {"a_m", 1000}, {"prima", "-4 ‰"},
                    {"dopo", "0 ‰"}, {"codice_prima", 96}, {"codice_dopo", 100}}));
    EXPECT_EQ(c["modifiche"][0]["descrizione"],
              "pendenza: diverso da km 0,500 a km 1,000 (celle 10-19): -4 ‰ → 0 ‰ alla prima cella");
    EXPECT_EQ(c["modifiche"][1]["genere"], "curva");
    EXPECT_EQ(c["modifiche"][1]["cosa"], "modificato");
    EXPECT_EQ(c["modifiche"][1]["dettagli"]["campi"]["classe"], (json{1, 2}));
}

}  // namespace
