// The listing, the JSON and the comparison in the author's terms, on a small
// route whose every value below is worked out by hand from the placement
// rules: curves of four classes on both sides, a mountain range (a tunnel),
// gradients both ways, a speed change, a slowdown and two boards.
#include <gtest/gtest.h>

#include <memory>

#include "prova_mostra.h"

namespace {

using json = nlohmann::json;
using namespace prova_mostra;

std::string linea_piccola(const std::string& curva_spostabile = "curvas6,  3000,  100",
                          const std::string& pendenza_discesa = "pendenza,  2500,   -3") {
    return strumento::righe({"[generale]", "lunghezza percorso,    6000",
                             "progressiva chilometrica uno,    0,    0,    0", "ripetizione segnali 4 codici,    0,    0",
                             "[curve]", "curva4,  1000,  300", "curvas2,  2000,  500", curva_spostabile,
                             "curva1,  4000,  1000", "[pendenze]", "pendenza,   0,    0", "pendenza,  1000,   6",
                             pendenza_discesa, "[montagne]", "montagna,  3000,  3500,  2", "[cartelli]",
                             "indicatori_vmax,  1200,  100,  90,  85,  1,  100,  80,  0,  2",
                             "indicatori_vmax,  5000,  600,  0,  0,  0,  0,  0,  0,  0", "[indicazioni]",
                             "cartello_indicatore,  2200,   (Galleria)", "[fine]"});
}

std::string treno_piccolo(const std::string& velocita = "velocita,    3000,    70") {
    return strumento::righe({"[generale]", "numero vetture,    6", "percentuale massa frenata,    120",
                             "orologio,    8  0  0", "[aderenze]", "aderenza,       0,    85", "[vel_limite]",
                             "velocita,       0,   100", velocita, "[stazioni]",
                             "stazione,     500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,0, 0, Monte",
                             "stazione,    5500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,9, 0, Valle",
                             "[rallentamenti]", "rallentamento,    3500,   40,  500,  0,  0,  0", "[segnali]",
                             "segnale,    4500,   2, 4, 1,  0, 0,    2,  2,1,1, 0", "[fine]"});
}

class percorso_piccolo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cartella_ = std::make_unique<prova::cartella_temporanea>();
        compila_in(cartella_->percorso(), linea_piccola(), treno_piccolo());
        auto esito = esegui_mostra(q(cartella_->percorso()));
        ASSERT_EQ(esito.stato, 0) << esito.errori;
        testo_ = esito.uscita;
        json_ = elenco_json(cartella_->percorso());
    }
    static void TearDownTestSuite() { cartella_.reset(); }

    static json in_cella(const std::string& genere, int cella) {
        for (const json& o : oggetti(json_, genere))
            if (o["cella"] == cella) return o;
        return nullptr;
    }
    static bool nel_testo(const std::string& riga) { return testo_.find(riga) != std::string::npos; }

    static inline std::unique_ptr<prova::cartella_temporanea> cartella_;
    static inline std::string testo_;
    static inline json json_;
};

// Curve k per metre: class 1 0.0001 (radius 10000 m), 2 0.0002 (5000 m),
// 4 0.001 (1000 m), 6 0.003 (333 m); an "s" turns left.
TEST_F(percorso_piccolo, curve_dalla_pianta) {
    const json attese = json::array({
        {{"inizio_m", 1000}, {"fine_m", 1300}, {"lunghezza_m", 300}, {"classe", 4}, {"lato", "destra"},
         {"raggio_m", 1000}, {"riga_di_linea", "curva4, 1000, 300"}},
        {{"inizio_m", 2000}, {"fine_m", 2500}, {"lunghezza_m", 500}, {"classe", 2}, {"lato", "sinistra"},
         {"raggio_m", 5000}, {"riga_di_linea", "curvas2, 2000, 500"}},
        {{"inizio_m", 3000}, {"fine_m", 3100}, {"lunghezza_m", 100}, {"classe", 6}, {"lato", "sinistra"},
         {"raggio_m", 333}, {"riga_di_linea", "curvas6, 3000, 100"}},
        {{"inizio_m", 4000}, {"fine_m", 5000}, {"lunghezza_m", 1000}, {"classe", 1}, {"lato", "destra"},
         {"raggio_m", 10000}, {"riga_di_linea", "curva1, 4000, 1000"}},
    });
    EXPECT_EQ(json_["curve"], attese);
    EXPECT_EQ(json_["curve_righe_diverse"], 0);
    EXPECT_TRUE(nel_testo("Curve (dalla pianta):\n"
                          "  curva a destra, classe 4 (raggio 1000 m), da km 1,000 a km 1,300 (300 m): curva4, 1000, 300\n"
                          "  curva a sinistra, classe 2 (raggio 5000 m), da km 2,000 a km 2,500 (500 m): curvas2, 2000, 500\n"
                          "  curva a sinistra, classe 6 (raggio 333 m), da km 3,000 a km 3,100 (100 m): curvas6, 3000, 100\n"
                          "  curva a destra, classe 1 (raggio 10000 m), da km 4,000 a km 5,000 (1000 m): curva1, 4000, 1000\n"))
        << testo_;
}

// Each item: its cell's metres and the written positions that land there.
// Signal 4500: round(4550 / 50) = 91, odd, so 4476 to 4524 (4475 and 4525 give
// 4550 / 50 - 0.5 = 90.5 and 91.5, rounded to the even 90 and 92).
// Slowdown at 3500, 500 m: start cell round(3550 / 50) = 71 (x 3476-3524), end
// cell round(4050 / 50) = 81 (x + l 3976-4024), warning board 1200 m before, cell
// round(2350 / 50) = 47, from the same x 3476-3524.
TEST_F(percorso_piccolo, celle_e_posizioni_scritte) {
    struct caso {
        const char* genere;
        int cella;
        json metri_cella;
        json scritto;
    };
    const caso casi[] = {
        {"segnale", 91, {{"da_m", 4550}, {"a_m", 4600}}, {{"campo", "p"}, {"da_m", 4476}, {"a_m", 4524}}},
        {"cartello_vmax", 25, {{"da_m", 1250}, {"a_m", 1300}}, {{"campo", "p"}, {"da_m", 1176}, {"a_m", 1224}}},
        // 2200: round(2250 / 50) = 45, odd.
        {"indicazione", 45, {{"da_m", 2250}, {"a_m", 2300}}, {{"campo", "p"}, {"da_m", 2176}, {"a_m", 2224}}},
        {"rallentamento", 71, {{"da_m", 3550}, {"a_m", 3600}}, {{"campo", "x"}, {"da_m", 3476}, {"a_m", 3524}}},
        {"rallentamento", 81, {{"da_m", 4050}, {"a_m", 4100}}, {{"campo", "x + l"}, {"da_m", 3976}, {"a_m", 4024}}},
        {"rallentamento", 47, {{"da_m", 2350}, {"a_m", 2400}}, {{"campo", "x"}, {"da_m", 3476}, {"a_m", 3524}}},
    };
    for (const caso& c : casi) {
        const json o = in_cella(c.genere, c.cella);
        ASSERT_FALSE(o.is_null()) << c.genere << " " << c.cella;
        EXPECT_EQ(o["metri_cella"], c.metri_cella) << c.genere << " " << c.cella;
        EXPECT_EQ(o["scritto"], c.scritto) << c.genere << " " << c.cella;
    }
    EXPECT_TRUE(nel_testo("km 4,550  segnale, cella 91 (m 4550-4600; p da 4476 a 4524 m): ")) << testo_;
    EXPECT_TRUE(nel_testo("km 3,550  rallentamento (inizio), cella 71 (m 3550-3600; x da 3476 a 3524 m): v 40 km/h"))
        << testo_;
    EXPECT_TRUE(nel_testo("km 4,050  rallentamento (fine), cella 81 (m 4050-4100; x + l da 3976 a 4024 m): v 40 km/h"))
        << testo_;
}

// The first board: round(100 / 5 + 100 x 20) = 2020, round(80 / 5 + 90 x 20) =
// 1816, round(0 / 5 + 85 x 20) = 1700; stripes 1 x 10 + 2. The second: 600 x 20
// = 12000, which no two speeds in multiples of 5 below 500 give.
TEST_F(percorso_piccolo, velocita_dei_cartelli_in_km_h) {
    const json primo = in_cella("cartello_vmax", 25);
    EXPECT_EQ(primo["velocita"], json::array({{{"sinistra_km_h", 100}, {"destra_km_h", 100}},
                                              {{"sinistra_km_h", 90}, {"destra_km_h", 80}},
                                              {{"sinistra_km_h", 85}, {"destra_km_h", 0}}}));
    EXPECT_EQ(primo["strisce"], (json{{"sinistra", 1}, {"destra", 2}}));
    EXPECT_TRUE(nel_testo("km 1,250  cartello di velocità massima, cella 25 (m 1250-1300; p da 1176 a 1224 m): "
                          "velocità sinistra/destra 100/100 km/h, 90/80 km/h, 85/0 km/h; strisce sinistra 1, destra 2 "
                          "(valori 2020 1816 1700 12)\n"))
        << testo_;
    // 5000: round(5050 / 50) = 101.
    const json secondo = in_cella("cartello_vmax", 101);
    EXPECT_EQ(secondo["velocita"][0],
              (json{{"valore", 12000},
                    {"perche", "oltre 9999: non viene da due velocità multiple di 5 sotto i 500 km/h"}}));
    EXPECT_TRUE(nel_testo("velocità sinistra/destra valore 12000 (oltre 9999: non viene da due velocità multiple di 5 "
                          "sotto i 500 km/h), 0/0 km/h, 0/0 km/h"))
        << testo_;
}

// Gradients: round(1000 / 50) = 20 and round(2500 / 50) = 50; 6000 + 7000 m
// give cells 0 to 260, and the last three are not filled: up to cell 257, km
// 12,900. Speed 70 from round(3000 / 50) = 60. The mountain range: cells
// round(3000 / 50) = 60 to round(3500 / 50 - 1) = 69.
TEST_F(percorso_piccolo, pendenze_velocita_e_montagne) {
    EXPECT_TRUE(nel_testo("Pendenza (‰):\n"
                          "  da km 0,000 a km 1,000 (celle 0-19): 0 ‰ (codice 100)\n"
                          "  da km 1,000 a km 2,500 (celle 20-49): 6 ‰ (codice 106)\n"
                          "  da km 2,500 a km 12,900 (celle 50-257): -3 ‰ (codice 97)\n"))
        << testo_;
    EXPECT_TRUE(nel_testo("  da km 0,000 a km 3,000 (celle 0-59): 100 km/h\n"
                          "  da km 3,000 a km 12,900 (celle 60-257): 70 km/h\n"))
        << testo_;
    EXPECT_TRUE(nel_testo("Montagne (tipo_montagna):\n  da km 3,000 a km 3,500 (celle 60-69): tipo 2\n")) << testo_;
    ASSERT_EQ(json_["pendenze"].size(), 4u);
    EXPECT_EQ(json_["pendenze"][2]["pendenza"], -3);
    // The last three cells: no value, as in the listing.
    EXPECT_EQ(json_["pendenze"][3]["prima_cella"], 258);
    EXPECT_TRUE(json_["pendenze"][3]["pendenza"].is_null());
    EXPECT_EQ(json_["pendenze"][3]["riempito"], false);
    EXPECT_TRUE(json_["velocita"].back()["km_h"].is_null());
    EXPECT_EQ(json_["montagne"], json::array({{{"da_m", 3000}, {"a_m", 3500}, {"prima_cella", 60}, {"ultima_cella", 69},
                                               {"tipo", 2}, {"codice", 2}, {"riempito", true}}}));
}

class confronto_piccolo : public ::testing::Test {
protected:
    void SetUp() override { compila_in(prima_.percorso(), linea_piccola(), treno_piccolo()); }
    prova::esito_processo confronta(bool json_chiesto = false) {
        return esegui_mostra(q(prima_.percorso()) + " --confronta " + q(dopo_.percorso()) + (json_chiesto ? " --json" : ""));
    }
    prova::cartella_temporanea prima_, dopo_;
};

// The speed from 3000 m changed from 70 to 60 km/h: cells 60 to 257.
TEST_F(confronto_piccolo, limite_di_velocita_cambiato) {
    compila_in(dopo_.percorso(), linea_piccola(), treno_piccolo("velocita,    3000,    60"));
    auto esito = confronta();
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    EXPECT_EQ(esito.uscita,
              "km 3,000  modificato  velocita: diverso da km 3,000 a km 12,900 (celle 60-257): 70 km/h → 60 km/h "
              "alla prima cella\n");
}

// The curve of class 6 moved from 3000 to 3200 m; every plan row from 3001 on
// differs (the heading after the curve is the same, the track beside it is not).
TEST_F(confronto_piccolo, curva_spostata) {
    compila_in(dopo_.percorso(), linea_piccola("curvas6,  3200,  100"), treno_piccolo());
    auto esito = confronta(true);
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    const json c = json::parse(esito.uscita);
    ASSERT_EQ(c["modifiche"].size(), 1u) << c.dump(1);
    EXPECT_EQ(c["modifiche"][0]["cosa"], "spostato");
    EXPECT_EQ(c["modifiche"][0]["genere"], "curva");
    EXPECT_EQ(c["modifiche"][0]["metri"], 3200);
    EXPECT_EQ(c["modifiche"][0]["dettagli"]["da_m"], 3000);
    EXPECT_EQ(c["righe_profilo_diverse"][0]["prima"], 3001);
    auto testo = confronta();
    EXPECT_EQ(testo.uscita.substr(0, testo.uscita.find('\n')),
              "km 3,200  spostato  curva a sinistra, classe 6: spostato da km 3,000 a km 3,200 (curvas6, 3200, 100)");
}

// Changes within one cell or one station: values that differ where the item
// stands are reported, not only items that move.
TEST_F(confronto_piccolo, valori_cambiati_sul_posto) {
    std::string treno = treno_piccolo();
    treno = sostituisci(treno, "segnale,    4500,   2, 4, 1,", "segnale,    4500,   2, 3, 1,");
    treno = sostituisci(treno, "0,   8,9, 0, Valle", "0,   8,12, 0, Valle");
    compila_in(dopo_.percorso(), linea_piccola(), treno);
    auto esito = confronta();
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    EXPECT_NE(esito.uscita.find("km 4,550  modificato  segnale: aspetti[0].s1 4 → 3, valori[0] 42 → 32\n"),
              std::string::npos)
        << esito.uscita;
    EXPECT_NE(esito.uscita.find("km 5,500  modificato  stazione 'Valle': orario \"08:09:00\" → \"08:12:00\", "
                                "tempo_s 29340 → 29520\n"),
              std::string::npos)
        << esito.uscita;
}

}  // namespace
