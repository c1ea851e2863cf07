// The line description: 170 lines from "[generale]" to "[fine]", each section
// in its place and every row in the spacing the line compiler is given.
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "prova_documenti.h"

namespace {

// Writes the line description once per test and keeps its text and its CR LF lines for the checks.
class documento_linea : public prova::documenti_in_memoria {
protected:
    void SetUp() override {
        documenti_in_memoria::SetUp();
        dati_linea(s);
        testo = contenuto(percorso_linea_txt(s));
        righe = prova::righe_crlf(testo);
        // A fatal failure in SetUp skips the test body, so the fixed indices up to 169 used below
        // are always in range.
        ASSERT_EQ(righe.size(), 170u);
    }
    // The entries from..to that do not match `forma`.
    std::vector<int> fuori_forma(int da, int a, const char* forma) const {
        const std::regex re(forma);
        std::vector<int> storte;
        for (int n = da; n <= a; ++n)
            if (!std::regex_match(righe[n], re)) storte.push_back(n);
        return storte;
    }
    std::string testo;
    std::vector<std::string> righe;
};

TEST_F(documento_linea, misura_4679_byte_da_generale_a_fine) {
    EXPECT_EQ(testo.size(), 4679u);
    EXPECT_EQ(righe.front(), "[generale]");
    EXPECT_EQ(righe.back(), "[fine]");
    // Ending in "[fine]\r\n" also proves that the last line has its line end.
    EXPECT_TRUE(testo.ends_with("[fine]\r\n"));
    EXPECT_EQ(testo.find("riferimento fine del file"), std::string::npos);
}

TEST_F(documento_linea, le_sezioni_stanno_nelle_loro_righe) {
    const std::map<int, std::string> intestazioni = {
        {0, "[generale]"},  {9, "[curve]"},      {88, "[pendenze]"},     {133, "[montagne]"},
        {148, "[cartelli]"}, {162, "[indicazioni]"}, {169, "[fine]"},
    };
    for (int n = 0; n < 170; ++n) {
        // Every line starting with "[" must be in the map and every mapped line must start with
        // "["; the loop after this one checks the exact text.
        const bool e_intestazione = righe[n].starts_with("[");
        EXPECT_EQ(e_intestazione, intestazioni.count(n) == 1) << "voce " << n << ": " << righe[n];
    }
    for (const auto& [voce, testo_atteso] : intestazioni) EXPECT_EQ(righe[voce], testo_atteso);
}

TEST_F(documento_linea, valori_generali_dopo_la_virgola_e_quattro_blank) {
    EXPECT_EQ(righe[1], "lunghezza percorso,    100000");
    EXPECT_EQ(righe[2], "progressiva chilometrica uno,    68000,    14000,    0");
    EXPECT_EQ(righe[8], "ripetizione segnali 9 codici,    6900,    66000");
    // A name of lowercase letters, blanks and the digit 9 that ends in a letter, then one or more
    // values each after a comma and four blanks, as in "ripetizione segnali 9 codici,    6900,
    // 66000".
    EXPECT_EQ(fuori_forma(1, 8, R"([a-z 9]+[a-z](,    \d+)+)"), std::vector<int>{});
}

// The route's curves as the route survey lists them: side and class, start, length.
struct curva {
    // "s" or "d" with a class from 1 to 6, glued to "curva" with no blank.
    const char* lato_classe;
    int inizio;
    int lunghezza;
};
// In route order, by start position; the test indexes it by curve number minus one.
const curva curve_del_percorso[77] = {
    {"d6", 700, 100},     {"d6", 900, 50},      {"s6", 950, 50},      {"s1", 1100, 150},    {"s3", 1250, 50},
    {"s1", 1300, 100},    {"s5", 1400, 350},    {"s3", 1950, 250},    {"s3", 2200, 450},    {"d4", 3100, 100},
    {"s4", 3200, 100},    {"s3", 3500, 600},    {"s3", 4250, 100},    {"d3", 4750, 200},    {"s3", 4950, 200},
    {"d2", 5500, 500},    {"d4", 6300, 300},    {"s4", 6750, 500},    {"d4", 7550, 500},    {"s4", 8100, 500},
    {"d4", 9350, 400},    {"d2", 10000, 200},   {"d4", 11000, 350},   {"d3", 11950, 200},   {"s4", 12200, 300},
    {"d4", 12850, 300},   {"d4", 13200, 300},   {"s4", 14200, 500},   {"s4", 14800, 500},   {"s1", 16500, 150},
    {"d1", 16900, 600},   {"s1", 17550, 450},   {"s1", 18150, 650},   {"d1", 22300, 600},   {"s1", 23400, 400},
    {"d1", 24000, 900},   {"s1", 25700, 800},   {"s1", 27500, 1100},  {"d1", 30000, 1000},  {"s1", 31500, 600},
    {"s1", 32900, 800},   {"d1", 34600, 1300},  {"d1", 37300, 500},   {"d1", 41400, 400},   {"s1", 42200, 2100},
    {"s1", 44650, 3050},  {"d1", 47950, 500},   {"d1", 50500, 2000},  {"s1", 52500, 1000},  {"d1", 54150, 3000},
    {"s1", 58600, 2400},  {"d1", 62350, 400},   {"s6", 65700, 50},    {"d4", 65850, 950},   {"s4", 66900, 350},
    {"s1", 67750, 50},    {"d1", 67800, 50},    {"d6", 68000, 50},    {"s6", 68100, 50},    {"d4", 69100, 400},
    {"d3", 70400, 750},   {"s3", 71350, 600},   {"d3", 72350, 500},   {"s3", 72850, 500},   {"d3", 73350, 600},
    {"s3", 75000, 600},   {"d3", 75700, 600},   {"s3", 76300, 100},   {"d1", 77300, 600},   {"d1", 77850, 100},
    {"s1", 78050, 200},   {"s3", 78700, 900},   {"d3", 79750, 900},   {"s4", 82400, 700},   {"d3", 87000, 700},
    {"d3", 88500, 150},   {"d3", 90000, 1200},
};

TEST_F(documento_linea, le_77_curve_con_la_riga_vuota_dopo_la_trentesima) {
    // Entries 10 to 39 hold curves 1 to 30, entry 40 is empty, 41 to 87 hold 31 to 77.
    for (int riga = 0; riga < 77; ++riga) {
        const curva& c = curve_del_percorso[riga];
        // Curve index 29 (the 30th) goes to entry 39, and index 30 skips the empty entry 40 and
        // goes to 41.
        const int voce = riga < 30 ? 10 + riga : 11 + riga;
        EXPECT_EQ(righe[voce], std::string("curva") + c.lato_classe + ",  " + std::to_string(c.inizio) + ",  " +
                                   std::to_string(c.lunghezza))
            << "curva " << riga + 1;
    }
    EXPECT_EQ(righe[10], "curvad6,  700,  100");
    EXPECT_EQ(righe[87], "curvad3,  90000,  1200");
    EXPECT_EQ(righe[40], "");
    // Checks on the raw bytes that the empty entry is a bare CR LF between curves 30 and 31.
    EXPECT_NE(testo.find("curvas1,  16500,  150\r\n\r\ncurvad1,  16900,  600\r\n"), std::string::npos);
    EXPECT_EQ(righe[79], "curvad1,  77300,  600");  // 69th curve, ends at 77900 ...
    EXPECT_EQ(righe[80], "curvad1,  77850,  100");  // ... 50 m after the 70th begins
}

TEST_F(documento_linea, curve_per_lato_e_classe) {
    // Entry 40 is empty and matches no form; the expected counts add up to 77, so this also proves
    // that every curve line has this form.
    std::map<std::string, int> conteggio;
    const std::regex forma(R"(curva([sd][1-6]),  \d+,  \d+)");
    std::smatch m;
    for (int n = 10; n <= 87; ++n)
        if (std::regex_match(righe[n], m, forma)) ++conteggio[m[1]];
    const std::map<std::string, int> atteso = {{"s1", 16}, {"d1", 14}, {"s3", 11}, {"d3", 10}, {"d4", 9},
                                               {"s4", 8},  {"d6", 3},  {"s6", 3},  {"d2", 2},  {"s5", 1}};
    EXPECT_EQ(conteggio, atteso);
}

// Entry 89 is checked on its own because its spacing of three and four blanks fits neither form
// below.
TEST_F(documento_linea, pendenze_con_le_loro_tre_spaziature) {
    EXPECT_EQ(righe[89], "pendenza,   0,    0");
    EXPECT_EQ(righe[94], "pendenza  , 4800   , 4");
    EXPECT_EQ(righe[105], "pendenza  , 42000  , -7");
    EXPECT_EQ(righe[106], "pendenza  , 49000   , 2");
    EXPECT_EQ(righe[114], "pendenza  , 64000   , -2");
    EXPECT_EQ(righe[132], "pendenza,  96900,   0");
    EXPECT_EQ(fuori_forma(90, 93, R"(pendenza,  \d+,   -?\d+)"), std::vector<int>{});
    EXPECT_EQ(fuori_forma(115, 132, R"(pendenza,  \d+,   -?\d+)"), std::vector<int>{});
    // Position left-aligned in seven columns; from 49000 on, five digits and three blanks.
    EXPECT_EQ(fuori_forma(94, 105, R"(pendenza  , (\d{4}   |\d{5}  ), -?\d+)"), std::vector<int>{});
    EXPECT_EQ(fuori_forma(106, 114, R"(pendenza  , \d{5}   , -?\d+)"), std::vector<int>{});
}

TEST_F(documento_linea, montagne_inizio_fine_tipo) {
    // Entries 134 to 147 hold the 14 mountains; the last field, the type, is 1 or 2.
    EXPECT_EQ(righe[134], "montagna,   22400,  24400,  1");
    EXPECT_EQ(righe[147], "montagna,   78500,  82100,  1");
    EXPECT_EQ(fuori_forma(134, 147, R"(montagna,   \d{5},  \d{5},  [12])"), std::vector<int>{});
}

TEST_F(documento_linea, cartelli_di_velocita_con_i_campi_vuoti_a_destra_da_69050) {
    // The first three signs fill all nine fields after the key; from 69050 on, fields 6 to 8 are
    // empty, with only their commas and blanks written.
    EXPECT_EQ(righe[149], "indicatori_vmax,  1350,  85,  90,  90,  0,  85,  90,  90,  0");
    EXPECT_EQ(righe[152], "indicatori_vmax,  69050,  95,  100,  105,  0,  ,  ,  ,  0");
    EXPECT_EQ(righe[161], "indicatori_vmax,  95500,  90,  95,  100,  0,  ,  ,  ,  0");
    EXPECT_EQ(fuori_forma(149, 151, R"(indicatori_vmax(,  \d+){9})"), std::vector<int>{});
    EXPECT_EQ(fuori_forma(152, 161, R"(indicatori_vmax(,  \d+){5},  ,  ,  ,  0)"), std::vector<int>{});
}

TEST_F(documento_linea, cartelli_indicatori_e_i_due_segni_di_grado) {
    // One to three parenthesised names per sign; the blanks inside the parentheses are part of the
    // written text.
    EXPECT_EQ(righe[163], "cartello_indicatore,  6700,   (Doppio   )(Bivio    )(Nomentano)");
    EXPECT_EQ(righe[164], "cartello_indicatore,  16550,   (DD)");
    EXPECT_EQ(righe[167], "cartello_indicatore,  65650,   (1\xB0 Bivio)(Orte Sud)");
    EXPECT_EQ(righe[168], "cartello_indicatore,  67300,   (2\xB0 Bivio)(Orte Sud)");
    EXPECT_EQ(fuori_forma(163, 168, R"(cartello_indicatore,  \d+,   (\([^()]+\)){1,3})"), std::vector<int>{});
    // Exactly two bytes above 0x7F in the whole file, both 0xB0.
    std::vector<size_t> alti;
    // The cast is needed because char may be signed, and then 0xB0 would compare below 0x7F.
    for (size_t i = 0; i < testo.size(); ++i)
        if (static_cast<unsigned char>(testo[i]) > 0x7F) alti.push_back(i);
    ASSERT_EQ(alti.size(), 2u);
    for (size_t i : alti) EXPECT_EQ(static_cast<unsigned char>(testo[i]), 0xB0);
    // The degree sign must be the single byte 0xB0, never the two-byte UTF-8 form.
    EXPECT_EQ(testo.find("\xC2\xB0"), std::string::npos);
}

}  // namespace
