// Mountain sides, maximum-speed boards and indication boards. Expected
// values worked out by hand from the cell rules (round half to even).
#include <string>

#include "banco_linea.h"
#include "records/codici_errore.h"

namespace prova_linea {
namespace {

// Inclusive range of cells, prima to ultima, and the tipo_montagna every cell in it must hold.
struct tratto { int prima, ultima, tipo; };

// One parametrized case. The body rows go between the short general section and "[fine]". Cells
// outside the listed ranges are not checked for their type.
struct caso_montagne {
    const char* nome;
    std::vector<std::string> righe_corpo;
    std::vector<tratto> tratti;
};

// Builds a document from generale_corto(), the body rows joined by prova::crlf, and a closing
// "[fine]" row.
std::string documento_da(const std::vector<std::string>& corpo) {
    return generale_corto() + prova::crlf(corpo) + prova::crlf({"[fine]"});
}

// A range covers cells round(start / 50) to round(end / 50 - 1), for example 0..1000 gives cells 0
// to 19. A range starting at most 150 m after the end of the range before it in the document takes
// type 3; at 151 m it keeps its own type. A type of -1 leaves 255. Writes past cell 160 are
// dropped: 7900 m maps to cell 158.
const caso_montagne casi_montagne[] = {
    {"da_0_a_1000", {"montagna, 0, 1000, 1"}, {{0, 19, 1}, {20, 20, 0}}},
    // round(75 / 50) = 2 and round(175 / 50 - 1) = 2: one cell.
    {"arrotondamento_alla_pari", {"montagna, 75, 175, 2"}, {{1, 1, 0}, {2, 2, 2}, {3, 3, 0}}},
    {"fine_prima_dell_inizio", {"montagna, 1000, 1000, 1"}, {{19, 21, 0}}},
    {"a_150_m_dalla_precedente_tipo_3", {"montagna, 0, 500, 1", "montagna, 650, 1000, 2"},
     {{0, 9, 1}, {10, 12, 0}, {13, 19, 3}}},
    {"a_151_m_tiene_il_suo", {"montagna, 0, 500, 1", "montagna, 651, 1000, 2"}, {{0, 9, 1}, {13, 19, 2}}},
    {"sovrapposta_tipo_3", {"montagna, 0, 500, 1", "montagna, 300, 700, 2"}, {{0, 5, 1}, {6, 13, 3}}},
    // "The range before" is the one before in the document, wherever it lies.
    {"prima_nel_documento_non_sulla_linea", {"montagna, 1000, 2000, 1", "montagna, 0, 500, 2"},
     {{0, 9, 3}, {20, 39, 1}}},
    {"bit_bassi_del_tipo", {"montagna, 0, 100, -1"}, {{0, 1, 255}}},
    {"oltre_l_ultima_cella_non_scritta", {"montagna, 7900, 100000, 1"}, {{157, 157, 0}, {158, 160, 1}}},
    {"maiuscole", {"MONTAGNA, 0, 100, 1"}, {{0, 1, 1}}},
};

class montagne : public banco_linea, public ::testing::WithParamInterface<caso_montagne> {};

// One range is counted per body row, whatever cells it reaches or misses.
TEST_P(montagne, tipo_per_cella) {
    EXPECT_TRUE(compila(documento_da(GetParam().righe_corpo)));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(s.numero_montagne, static_cast<int32_t>(GetParam().righe_corpo.size()));
    for (const tratto& t : GetParam().tratti)
        for (int n = t.prima; n <= t.ultima; ++n) EXPECT_EQ(cl(n).tipo_montagna, t.tipo) << "cella " << n;
    // None of these types asks for a marker, so every cell up to 160, the short line's last, stays
    // empty.
    for (int n = 0; n <= 160; ++n) EXPECT_EQ(cl(n).tipo_cella, cella_vuota) << "cella " << n;
}

INSTANTIATE_TEST_SUITE_P(linea, montagne, ::testing::ValuesIn(casi_montagne),
                         [](const auto& info) { return std::string(info.param.nome); });

class montagne_e_cartelli : public banco_linea {};

// Slot 0 of both lists stays 0. The ranges fill slots from 1 in document order.
TEST_F(montagne_e_cartelli, liste_degli_inizi_e_delle_fini) {
    EXPECT_TRUE(compila(documento({"montagna, 100, 500, 1", "montagna, 900, 1300, 2"})));
    EXPECT_EQ(s.inizi_montagna[0], 0);
    EXPECT_EQ(s.inizi_montagna[1], 100);
    EXPECT_EQ(s.fini_montagna[1], 500);
    EXPECT_EQ(s.inizi_montagna[2], 900);
    EXPECT_EQ(s.fini_montagna[2], 1300);
}

// Type 12 stores 2 in every cell of the range and marks cells 3, 7, 11, 15 and 19, one in four
// counted from cell 0. Cell 20 lies past the range.
TEST_F(montagne_e_cartelli, tipo_12_marca_ogni_quarta_cella) {
    EXPECT_TRUE(compila(documento({"montagna, 0, 1000, 12"})));
    for (int n = 0; n <= 19; ++n) {
        EXPECT_EQ(cl(n).tipo_montagna, 2) << n;
        bool marcata = n == 3 || n == 7 || n == 11 || n == 15 || n == 19;
        EXPECT_EQ(cl(n).tipo_cella, marcata ? cella_montagna : cella_vuota) << n;
    }
    EXPECT_EQ(cl(20).tipo_montagna, 0);
}

TEST_F(montagne_e_cartelli, marcatore_solo_su_cella_vuota) {
    // A board in cell 3 (100 / 50 + 1) before the range: the range's type
    // reaches the cell, its marker does not.
    EXPECT_TRUE(compila(documento({"indicatori_vmax, 100, 1, 1, 1, 0, 1, 1, 1, 0", "montagna, 0, 1000, 12"})));
    EXPECT_EQ(cl(3).tipo_cella, cella_cartello_v_max);
    EXPECT_EQ(cl(3).tipo_montagna, 2);
    // The marker refused at cell 3 does not shift the later ones: cell 7 is still marked.
    EXPECT_EQ(cl(7).tipo_cella, cella_montagna);
}

// Boards written after the range replace its markers but leave its type. Here the speed board
// lands in cell 3 (100 / 50 + 1) and the indication in cell 7 (300 / 50 + 1). Because the
// indication is the first, it takes entry 80.
TEST_F(montagne_e_cartelli, cartelli_su_celle_marcate_sostituiscono_il_marcatore) {
    EXPECT_TRUE(compila(documento({"montagna, 0, 1000, 12", "indicatori_vmax, 100, 85, 90, 90, 0, 85, 90, 90, 0",
                                   "cartello_indicatore, 300, (A)"})));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(cl(3).tipo_cella, cella_cartello_v_max);
    EXPECT_EQ(cl(3).valore_1, 1717);
    EXPECT_EQ(cl(7).tipo_cella, cella_indicazione);
    EXPECT_EQ(cl(7).valore_1, 80);
    EXPECT_EQ(cl(7).tipo_montagna, 2);
}

// One maximum-speed board: `vas` .. `strisced` and the four packed values.
struct caso_cartello {
    const char* nome;
    const char* valori;  // vas, vbs, vcs, strisces, vad, vbd, vcd, strisced
    // The expected values follow round(vs / 5 x 100 + vd / 5) for valore_1..3 and strisces x 10 +
    // strisced for valore_4. For example, 85 and 85 give 17 x 100 + 17 = 1717.
    int16_t v1, v2, v3, v4;
};

// Some values traced: an empty second speed counts as 0, so 120 alone gives 2400. Stripes 2 and 0
// give 20. 1638 and 17 give 32760 + 3.4, which is 32763. A stripe count of 3277 gives 32770, which
// wraps to -32766. 65537 and 65538 keep their low bits 1 and 2, giving 12.
const caso_cartello casi_cartello[] = {
    {"85_e_90", "85, 90, 90, 0, 85, 90, 90, 0", 1717, 1818, 1818, 0},
    {"secondo_gruppo_vuoto", "120, 125, 140, 2,  ,  ,  , 0", 2400, 2500, 2800, 20},
    {"250_e_250", "250, 250, 250, 0, 250, 250, 250, 0", 5050, 5050, 5050, 0},
    {"strisce", "0, 0, 0, 1, 0, 0, 0, 3", 0, 0, 0, 13},
    // vd / 5 is exact and the sum rounds: 1.4 -> 1, 1.6 -> 2, -0.6 -> -1.
    {"arrotondamento", "0, 0, 0, 0, 7, 8, -3, 0", 1, 2, -1, 0},
    {"al_limite_dei_16_bit", "1638, -1638, 0, 0, 17, -17, 0, 0", 32763, -32763, 0, 0},
    // The stripe counts are taken and combined as 16-bit integers.
    {"strisce_in_16_bit", "0, 0, 0, 3277, 0, 0, 0, 0", 0, 0, 0, -32766},
    {"strisce_bit_bassi", "0, 0, 0, 65537, 0, 0, 0, 65538", 0, 0, 0, 12},
};

class cartelli_v_max : public banco_linea, public ::testing::WithParamInterface<caso_cartello> {};

// Position 1350 m maps to cell round(1350 / 50 + 1) = 28.
TEST_P(cartelli_v_max, valori_impacchettati) {
    const caso_cartello& c = GetParam();
    EXPECT_TRUE(compila(documento({std::string("indicatori_vmax, 1350, ") + c.valori})));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(cl(28).tipo_cella, cella_cartello_v_max);
    EXPECT_EQ(cl(28).valore_1, c.v1);
    EXPECT_EQ(cl(28).valore_2, c.v2);
    EXPECT_EQ(cl(28).valore_3, c.v3);
    EXPECT_EQ(cl(28).valore_4, c.v4);
}

INSTANTIATE_TEST_SUITE_P(linea, cartelli_v_max, ::testing::ValuesIn(casi_cartello),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(montagne_e_cartelli, cella_del_cartello) {
    // round(p / 50 + 1): 1325 -> 27.5 -> 28, 1350 -> 28, 1375 -> 28.5 -> 28, 1376 -> 29.
    struct caso { int p, cella; };
    for (caso c : {caso{1325, 28}, caso{1350, 28}, caso{1375, 28}, caso{1376, 29}, caso{0, 1}, caso{-50, 0}}) {
        SCOPED_TRACE(c.p);
        // The state is reset and prepared again for each position, so boards from the earlier
        // iteration cannot linger in the cells.
        s = stato_compilazione{};
        prova::prepara_stato(s, fs, "");
        // The indication sits 500 m further on, which is ten cells after the speed board. Position
        // 0 gives cell 1 and -50 gives cell 0.
        EXPECT_TRUE(compila(documento({"indicatori_vmax, " + std::to_string(c.p) + ", 1, 1, 1, 0, 1, 1, 1, 0",
                                       "cartello_indicatore, " + std::to_string(c.p + 500) + ", (A)"})));
        EXPECT_EQ(cl(c.cella).tipo_cella, cella_cartello_v_max);
        EXPECT_EQ(cl(c.cella + 10).tipo_cella, cella_indicazione);
    }
}

// Three spellings are accepted here: lower case, upper case, and a blank in place of the
// underscore. Quoted text keeps its comma, leading blanks are dropped, and the trailing blank of
// "(DD) " is kept. Entries go 80, 79, 78 in document order, not by position: cells 135, 21 and 41
// are 6700, 1000 and 2000 m divided by 50, plus 1.
TEST_F(montagne_e_cartelli, cartelli_indicatori_dalla_voce_80_in_giu) {
    EXPECT_TRUE(compila(documento({"cartello_indicatore,  6700,   (Doppio   )(Bivio    )(Nomentano)",
                                   "CARTELLO_INDICATORE, 1000, (DD) ", "cartello indicatore, 2000, \"(A, B)\""})));
    EXPECT_EQ(cl(135).tipo_cella, cella_indicazione);
    EXPECT_EQ(cl(135).valore_1, 80);
    EXPECT_EQ(voce(80).nome_voce, "(Doppio   )(Bivio    )(Nomentano)");
    EXPECT_EQ(cl(21).valore_1, 79);
    EXPECT_EQ(voce(79).nome_voce, "(DD) ");
    EXPECT_EQ(cl(41).valore_1, 78);
    EXPECT_EQ(voce(78).nome_voce, "(A, B)");
    EXPECT_EQ(s.prossima_indicazione, 77);
}

// 81 boards at 0..4000 m use every entry from 80 down to 0. The last board, T80, goes to cell 4000
// / 50 + 1 = 81 with entry 0, and the next free entry drops to -1.
TEST_F(montagne_e_cartelli, ottantuno_cartelli_indicatori_fino_alla_voce_0) {
    std::string testo = generale_corto();
    for (int i = 0; i < 81; ++i) testo += "cartello_indicatore, " + std::to_string(i * 50) + ", T" + std::to_string(i) + "\r\n";
    EXPECT_TRUE(compila(testo + "[fine]\r\n"));
    EXPECT_EQ(voce(0).nome_voce, "T80");
    EXPECT_EQ(cl(81).valore_1, 0);
    EXPECT_EQ(s.prossima_indicazione, -1);
}

}  // namespace
}  // namespace prova_linea
