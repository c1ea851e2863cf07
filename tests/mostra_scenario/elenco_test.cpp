// The listing and the JSON document of built scenarios, checked at items
// worked out by hand from the built-in documents and the compile rules.
#include <gtest/gtest.h>

#include <memory>

#include "descrizione.h"
#include "prova_mostra.h"

namespace {

using json = nlohmann::json;
using namespace prova_mostra;

class scenario_incorporato : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cartella_ = std::make_unique<prova::cartella_temporanea>();
        genera_in(cartella_->percorso());
        auto esito = esegui_mostra(q(cartella_->percorso()));
        ASSERT_EQ(esito.stato, 0) << esito.errori;
        testo_ = esito.uscita;
        json_ = elenco_json(cartella_->percorso());
    }
    static void TearDownTestSuite() { cartella_.reset(); }

    static json stazione(const std::string& nome) {
        for (const json& s : oggetti(json_, "stazione"))
            if (s["nome"] == nome) return s;
        return nullptr;
    }
    static json in_cella(const std::string& genere, int cella) {
        for (const json& o : oggetti(json_, genere))
            if (o["cella"] == cella) return o;
        return nullptr;
    }

    static inline std::unique_ptr<prova::cartella_temporanea> cartella_;
    static inline std::string testo_;
    static inline json json_;
};

// "stazione, 0, 8, 500, 1, 0, 0, 4,1,0, 2,1,1, 1, 12,40, 0, Roma Termini":
// category 8 puts the area at the position -/+ the length, -500 to 500; F = 500 / 50 = 10, stopping cell F - 1 = 9;
// 12:40:00 is 45600 s; the first station loses opzione_d and opzione_e.
TEST_F(scenario_incorporato, prima_stazione) {
    json s = stazione("Roma Termini");
    ASSERT_FALSE(s.is_null());
    EXPECT_EQ(s["voce"], 1);
    EXPECT_EQ(s["metri"], 0);
    EXPECT_EQ(s["km"], "km 0,000");
    EXPECT_EQ(s["categoria"], 8);
    EXPECT_EQ(s["area"]["inizio_m"], -500);
    EXPECT_EQ(s["area"]["fine_m"], 500);
    EXPECT_EQ(s["cella_fermata"], 9);
    EXPECT_EQ(s["orario"], "12:40:00");
    EXPECT_EQ(s["tempo_s"], 45600);
    EXPECT_EQ(s["opzioni"], (json{{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 0}}));
    EXPECT_EQ(s["numeri"], (json{{"a", 4}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 1}}));
    EXPECT_EQ(json_["oggetti"][0]["genere"], "stazione") << "the first item by position";
    EXPECT_NE(testo_.find("km 0,000  stazione 'Roma Termini' (voce 1): categoria 8, area da km -0,500 a km 0,500, "
                          "cella di fermata 9, orario 12:40:00"),
              std::string::npos)
        << testo_;
}

// Categories of 25 or more mark no cell; a station without a time has none.
TEST_F(scenario_incorporato, stazioni_senza_cella_e_senza_orario) {
    json capena = stazione("P.C. Capena");
    ASSERT_FALSE(capena.is_null());
    EXPECT_TRUE(capena["cella_fermata"].is_null());
    EXPECT_TRUE(capena["orario"].is_null());
    EXPECT_EQ(oggetti(json_, "stazione").size(), 12u);
    // Orte: category 12, 700 m, sixth field 1: area end 68850 + 50, stopping cell 68900 / 50 - 1.
    EXPECT_EQ(stazione("Orte")["area"]["fine_m"], 68900);
    EXPECT_EQ(stazione("Orte")["cella_fermata"], 1377);
}

// "segnale, 65350, 2, 2, 3, 4, 2, 2, 2,1,1, 205": cell round(65350 / 50 + 1) =
// 1308, valore_1 = 2 x 10 + 2 = 22, valore_2 = 31, valore_3 = 41,
// valore_4 = 2 x 10 + 2 x 3 + 2 = 28, tempo 205 kept (sx is 2).
TEST_F(scenario_incorporato, segnale_con_aspetti_impacchettati) {
    json s = in_cella("segnale", 1308);
    ASSERT_FALSE(s.is_null());
    EXPECT_EQ(s["metri"], 65400);
    EXPECT_EQ(s["valori"], (json{22, 31, 41, 28}));
    EXPECT_EQ(s["aspetti"], (json{{{"s1", 2}, {"d1", 2}}, {{"s2", 3}, {"d2", 1}}, {{"s3", 4}, {"d3", 1}}}));
    EXPECT_EQ(s["rapp_sx_dx"], (json{{"rapp", 2}, {"sx", 2}, {"dx", 2}}));
    EXPECT_EQ(s["tempo_segnale"], 205);
    EXPECT_NE(testo_.find("km 65,400  segnale, cella 1308 (m 65400-65450; p da 65325 a 65375 m): s1 2, d1 2; s2 3, d2 1; s3 4, d3 1; rapp 2, sx 2, dx 2; "
                          "tempo_segnale 205"),
              std::string::npos);
    // "segnale, 14700, 1, 4, 1, 0, 0, 1, 3, 1, 0, 0": sx 1 keeps no time; valore_4 = 1 x 3 + 1.
    json t = in_cella("segnale", 295);
    EXPECT_EQ(t["rapp_sx_dx"], (json{{"rapp", 0}, {"sx", 1}, {"dx", 1}}));
    EXPECT_EQ(t["tempo_segnale"], 0);
    EXPECT_EQ(oggetti(json_, "segnale").size(), 37u) << "every signal line of the document";
}

// The fifth indication board, "(1\xB0 Bivio)(Orte Sud)" at 65650 m: entries from 80
// downward, so entry 76; cell round(65650 / 50 + 1) = 1314. The degree sign is the
// single byte 0xB0, shown as UTF-8 and kept as its byte.
TEST_F(scenario_incorporato, testo_di_cartello_con_il_byte_b0) {
    json c = in_cella("indicazione", 1314);
    ASSERT_FALSE(c.is_null());
    EXPECT_EQ(c["voce"], 76);
    EXPECT_EQ(c["testo"], "(1\xC2\xB0 Bivio)(Orte Sud)");
    EXPECT_EQ(c["byte"], "28 31 b0 20 42 69 76 69 6f 29 28 4f 72 74 65 20 53 75 64 29");
    EXPECT_NE(testo_.find("cartello indicatore, cella 1314 (m 65700-65750; p da 65625 a 65675 m): voce 76, testo \"(1\xC2\xB0 Bivio)(Orte Sud)\""),
              std::string::npos);
}

// The second board, "(DD)" at 16550 m, goes to cell 332 and entry 79; Settebagni
// (16300 m, 700 m, category 22) ends its area at 16650 m and takes cell
// 16650 / 50 - 1 = 332 as its stopping cell: the board's text is left without a cell.
TEST_F(scenario_incorporato, testo_di_cartello_la_cui_cella_e_stata_presa) {
    EXPECT_TRUE(in_cella("indicazione", 332).is_null());
    EXPECT_EQ(stazione("Settebagni")["cella_fermata"], 332);
    ASSERT_EQ(json_["testi_senza_cella"].size(), 1u);
    EXPECT_EQ(json_["testi_senza_cella"][0], (json{{"voce", 79}, {"testo", "(DD)"}}));
    EXPECT_TRUE(stazione("(DD)").is_null()) << "a board's text is no station";
    EXPECT_EQ(oggetti(json_, "indicazione").size(), 5u);
}

// 23 code cut lines, all 270, at round(P / 50): 1000 m in cell 20. No slowdown,
// so the pass places nothing.
TEST_F(scenario_incorporato, punti_di_codice_dai_documenti) {
    auto codici = oggetti(json_, "codice");
    ASSERT_EQ(codici.size(), 23u);
    EXPECT_EQ(codici[0]["cella"], 20);
    for (const json& c : codici) {
        EXPECT_EQ(c["valore"], 270);
        EXPECT_EQ(c["origine"], "documento");
    }
    EXPECT_TRUE(json_["rallentamenti"].empty());
}

TEST_F(scenario_incorporato, tratti_di_velocita_e_pendenza) {
    // "velocita, 0, 90" then "velocita, 6350, 110": cells 0 to round(6350 / 50) - 1.
    EXPECT_NE(testo_.find("da km 0,000 a km 6,350 (celle 0-126): 90 km/h"), std::string::npos);
    const json& v = json_["velocita"][0];
    EXPECT_EQ(v["da_m"], 0);
    EXPECT_EQ(v["a_m"], 6350);
    EXPECT_EQ(v["km_h"], 90);
    EXPECT_EQ(v["codice"], 18);
    // "pendenza, 500, -4" to "pendenza, 1300, -8": cells 10 to 25, code 96.
    const json& p = json_["pendenze"][1];
    EXPECT_EQ(p["prima_cella"], 10);
    EXPECT_EQ(p["ultima_cella"], 25);
    EXPECT_EQ(p["pendenza"], -4);
    // The first mountain range, 22400 to 24400 m, type 1: cells 448 to 487.
    EXPECT_EQ(json_["montagne"][0]["prima_cella"], 448);
    EXPECT_EQ(json_["montagne"][0]["ultima_cella"], 487);
}

TEST_F(scenario_incorporato, intestazione) {
    const json& t = json_["intestazione"];
    EXPECT_EQ(t["lunghezza_linea_m"], 100000);
    EXPECT_EQ(t["massa_frenata_percento"], 135);
    EXPECT_EQ(t["vetture"], 13);
    // Sorted by position: "due" (93000, 1000), "uno" (68000, 14000), "tre" (0, 0).
    EXPECT_EQ(t["progressive"][0], (json{{"posizione_m", 93000}, {"valore", 1000}, {"segnale", 0}}));
    EXPECT_EQ(t["progressive"][1], (json{{"posizione_m", 68000}, {"valore", 14000}, {"segnale", 0}}));
    EXPECT_EQ(t["ripetizione_segnali"], (json{{"inizio_m", 6900}, {"fine_m", 66000}, {"codici", 9}}));
    EXPECT_EQ(t["sabbia"], 201);
    EXPECT_EQ(t["orologio"], (json{12, 39, 53}));
    EXPECT_EQ(json_["linea"]["ultima_cella"], 2140);
}

// "670" + "verzana_lopri" + "kkmmppqqr" are the 25 counted characters: their codes
// sum to 2557, and weighted by position (1 to 25) to 35274.
TEST_F(scenario_incorporato, codici_di_identita) {
    const json& id = json_["identita"];
    EXPECT_EQ(id["testo"], "670verzana_loprikkmmppqqr");
    EXPECT_EQ(id["marcatore_celle"], 5121);
    EXPECT_EQ(id["codice_semplice_celle"], 2557);
    EXPECT_EQ(id["marcatore_tabella"], 610);
    EXPECT_EQ(id["codice_pesato_tabella"], 35274);
    EXPECT_EQ(id["codici_coerenti"], true);
    EXPECT_EQ(id["come_richiesto"], true);
    EXPECT_NE(testo_.find("codici coerenti con i nomi; nome 'Verzana_Lopri' e treno '670' come richiesto"),
              std::string::npos);
}

TEST_F(scenario_incorporato, oggetti_in_ordine_di_posizione) {
    int64_t prima = INT64_MIN;
    for (const json& o : json_["oggetti"]) {
        EXPECT_GE(o["metri"].get<int64_t>(), prima) << o.dump();
        prima = o["metri"].get<int64_t>();
    }
}

// The README's example: slowdown from 3000 m, 400 m long, speed 60. Start cell
// round(3000 / 50 + 1) = 61, end round(3400 / 50 + 1) = 69, warning board
// round(1800 / 50 + 1) = 37. The pass puts 180 at 5, 11 and 18 cells before the
// start (56, 50, 43); inside (speed below 110) 8 cells on is the end cell 69,
// taken, so 68; after the end the signal at 3800 m (cell 77) gets one in 76.
TEST(mostra_scenario_rallentamento, codici_posati_dal_passo) {
    prova::cartella_temporanea cartella;
    compila_in(cartella.percorso(), linea_esempio(), treno_esempio());
    json j = elenco_json(cartella.percorso());
    ASSERT_EQ(j["rallentamenti"].size(), 1u);
    const json& r = j["rallentamenti"][0];
    EXPECT_EQ(r["cella_inizio"], 61);
    EXPECT_EQ(r["cella_fine"], 69);
    EXPECT_EQ(r["cella_avviso"], 37);
    EXPECT_EQ(r["v"], 60);
    EXPECT_EQ(r["codici_del_passo"], (json{43, 50, 56, 68, 76}));
    std::vector<int> dal_passo;
    for (const json& c : oggetti(j, "codice")) {
        EXPECT_EQ(c["valore"], 180);
        if (c["origine"] == "passo") dal_passo.push_back(c["cella"].get<int>());
    }
    EXPECT_EQ(dal_passo, (std::vector<int>{43, 50, 56, 68, 76}));
    EXPECT_EQ(j["linea"]["ultima_cella"], 240);

    auto ruolo = [&](int cella) {
        for (const json& o : oggetti(j, "rallentamento"))
            if (o["cella"] == cella) return o["ruolo"].get<std::string>();
        return std::string("nessuno");
    };
    EXPECT_EQ(ruolo(61), "inizio");
    EXPECT_EQ(ruolo(69), "fine");
    EXPECT_EQ(ruolo(37), "avviso");
}

// A document code point of 180 is the pass's value, but not its work.
TEST(mostra_scenario_rallentamento, codice_180_dal_documento) {
    prova::cartella_temporanea cartella;
    std::string treno = treno_esempio();
    treno.insert(treno.find("[fine]"), "[codici]\r\nabbattimento,    1000,   180\r\n");
    compila_in(cartella.percorso(), linea_esempio(), treno);
    json j = elenco_json(cartella.percorso());
    int del_documento = 0;
    for (const json& c : oggetti(j, "codice"))
        if (c["cella"] == 20) {
            EXPECT_EQ(c["origine"], "documento");
            ++del_documento;
        }
    EXPECT_EQ(del_documento, 1);
}

TEST(mostra_scenario_senza_profilo, si_mostra_senza_pianta) {
    prova::cartella_temporanea cartella;
    compila_in(cartella.percorso(), linea_esempio(), treno_esempio(), "--senza-profilo");
    json j = elenco_json(cartella.percorso(), "--senza-profilo");
    EXPECT_TRUE(j["file"]["profilo"].is_null());
    EXPECT_EQ(oggetti(j, "stazione").size(), 2u);

    auto pagina = esegui_mostra(q(cartella.percorso()) + " --senza-profilo --html pagina.html", cartella.percorso());
    ASSERT_EQ(pagina.stato, 0) << pagina.errori;
    const std::string html = prova::leggi_file(cartella / "pagina.html");
    EXPECT_NE(html.find("scenario senza profilo della linea"), std::string::npos);
    EXPECT_EQ(html.find("class=\"binario\""), std::string::npos);

    // Without the option the missing profile is an error that names it.
    auto senza_opzione = esegui_mostra(q(cartella.percorso()));
    EXPECT_EQ(senza_opzione.stato, 2);
    EXPECT_NE(senza_opzione.errori.find("Verzana_Lopri_linea.dat: file mancante"), std::string::npos)
        << senza_opzione.errori;
}

TEST(mostra_scenario_nomi, nome_e_treno_scelti) {
    prova::cartella_temporanea cartella;
    compila_in(cartella.percorso(), linea_esempio(), treno_esempio(), "--nome Prova --treno 12");
    json j = elenco_json(cartella.percorso(), "--nome Prova --treno 12");
    // "12" + "prova" + the first 18 characters of the suffix.
    EXPECT_EQ(j["identita"]["testo"], "12provakkmmppqqrrssttvvww");
    EXPECT_EQ(j["identita"]["come_richiesto"], true);
    EXPECT_EQ(j["identita"]["codici_coerenti"], true);
}

}  // namespace

namespace {

using json = nlohmann::json;
using namespace prova_mostra;

// s1 = 12 packs valore_1 = 12 x 10 + 2 = 122, which no two digits give: it is
// not split, and the raw value stays.
TEST(mostra_scenario_segnali, valore_non_scomponibile) {
    prova::cartella_temporanea cartella;
    std::string treno = treno_esempio();
    const std::string vecchio = "segnale,    2000,   2, 4, 1,  0, 0,    2,  2,1,1, 0";
    treno.replace(treno.find(vecchio), vecchio.size(), "segnale,    2000,   2, 12, 1,  0, 0,    2,  2,1,1, 0");
    compila_in(cartella.percorso(), linea_esempio(), treno);
    json j = elenco_json(cartella.percorso());
    // round(2000 / 50 + 1) = 41.
    json segnale;
    for (const json& s : oggetti(j, "segnale"))
        if (s["cella"] == 41) segnale = s;
    ASSERT_FALSE(segnale.is_null());
    EXPECT_EQ(segnale["valori"], (json{122, 11, 1, 8}));
    EXPECT_TRUE(segnale["aspetti"][0].is_null());
    EXPECT_EQ(segnale["aspetti"][1], (json{{"s2", 1}, {"d2", 1}}));
    auto testo = esegui_mostra(q(cartella.percorso()));
    EXPECT_NE(testo.uscita.find("segnale, cella 41 (m 2050-2100; p da 1976 a 2024 m): s1/d1 non scomponibile; s2 1, d2 1;"), std::string::npos) << testo.uscita;
}

}  // namespace

namespace {

// Each curved step of the plan is the step before turned by k, so it grows
// by sqrt(1 + k^2). A 15000 m class-6 curve (k = 0.003) from 1000 m on a
// 20000 m line: 1000 straight steps of 1 m, then q + q^2 + ... + q^15000
// with q = sqrt(1 + 0.000009), then 4000 steps of q^15000 = 1.06983 m:
// 1000 + 15517.76 + 4279.32 = 20797.19 m to row 20000, 3.99 % more.
TEST(mostra_scenario_tracciato, la_lunghezza_del_tracciato_contro_quella_della_linea) {
    prova::cartella_temporanea cartella;
    const std::string linea = "[generale]\r\nlunghezza percorso, 20000\r\n[curve]\r\ncurva6, 1000, 15000\r\n[fine]\r\n";
    compila_in(cartella.percorso(), linea, treno_esempio());
    const nlohmann::json j = elenco_json(cartella.percorso());
    EXPECT_NEAR(j["linea"]["lunghezza_tracciato_m"].get<double>(), 20797.19, 0.01);
    const auto testo = esegui_mostra(q(cartella.percorso()));
    EXPECT_NE(testo.uscita.find("Tracciato: 20797,2 m dalla riga 0 alla riga 20000, per 20000 m di linea (+4,0 %)\n"),
              std::string::npos)
        << testo.uscita;
}

// A straight line: the plan is exactly as long as the line; without the
// plan there is no length to show.
TEST(mostra_scenario_tracciato, diritto_quanto_la_linea_e_nulla_senza_profilo) {
    prova::cartella_temporanea cartella;
    compila_in(cartella.percorso(), "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n[fine]\r\n",
               treno_esempio());
    const nlohmann::json j = elenco_json(cartella.percorso());
    EXPECT_NEAR(j["linea"]["lunghezza_tracciato_m"].get<double>(), 5000, 1e-6);
    prova::cartella_temporanea senza;
    compila_in(senza.percorso(), linea_esempio(), treno_esempio(), "--senza-profilo");
    EXPECT_TRUE(elenco_json(senza.percorso(), "--senza-profilo")["linea"]["lunghezza_tracciato_m"].is_null());
}

}  // namespace

namespace {

// One writer of kilometres, two notations: the listing's decimal comma and
// the railway's "+" of the rebuilt documents' comments; metres always three
// digits, the sign before the kilometres.
TEST(chilometri, virgola_del_elenco_e_piu_dei_documenti) {
    struct caso {
        int64_t metri;
        char separatore;
        const char* atteso;
    };
    for (const caso& c : {caso{0, ',', "km 0,000"}, caso{6350, ',', "km 6,350"}, caso{65400, ',', "km 65,400"},
                          caso{-500, ',', "km -0,500"}, caso{1007000, ',', "km 1007,000"}, caso{1250, '+', "km 1+250"},
                          caso{700, '+', "km 0+700"}, caso{-1050, '+', "km -1+050"}}) {
        EXPECT_EQ(km(c.metri, c.separatore), c.atteso) << c.metri;
    }
}

}  // namespace
