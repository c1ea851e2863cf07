// The speed-limit and adhesion profiles in every cell up to the fourth-last.
#include <gtest/gtest.h>

#include "banco_treno.h"
#include "records/codici_errore.h"

namespace {

using profili = banco_treno;

/// Cells first..last all hold `codice` in codice_velocita.
void velocita_da_a(stato_compilazione& s, int first, int last, int codice) {
    // The cell is read through at(), so a cell number past the end throws rather than reading out
    // of range. An ASSERT failure here returns from this helper only, and the test goes on with
    // its next range.
    for (int n = first; n <= last; ++n)
        ASSERT_EQ(s.celle.at(static_cast<size_t>(n)).codice_velocita, codice) << "cell " << n;
}

TEST_F(profili, le_righe_di_velocita_incorporate_danno_i_loro_codici_cella_per_cella) {
    // Each line's run starts at cell position / 50, so 6350 m is cell 127 and 14800 m is cell 296.
    // Its code is the speed divided by 5: 90 gives 18, 110 gives 22 and 200 gives 40.
    compila({"velocita,       0,   90", "velocita,    6350,   110", "velocita,   14800,   200",
             "velocita,   65650,   100", "velocita,   68350,   105", "velocita,   70000,   150",
             "velocita,   82000,   130", "velocita,   83900,   150", "velocita,   95900,   100"});
    ASSERT_EQ(s.codice_errore, 0);
    struct {
        int first, last, codice;
    } tratti[] = {
        {0, 126, 18},       // 90 km/h up to 6350 m
        {127, 295, 22},     // 110 from cell 127
        {296, 1312, 40},    // 200 from cell 296
        {1313, 1366, 20},   // 100 from cell 1313
        {1367, 1399, 21},   // 105 from cell 1367
        {1400, 1639, 30},   // 150 from cell 1400
        {1640, 1677, 26},   // 130 from cell 1640
        {1678, 1917, 30},   // 150 from cell 1678
        {1918, 2137, 20},   // the last line's 100 up to ultima_cella - 3
        {2138, 2140, 0},    // the last three cells keep 0
    };
    for (const auto& t : tratti) velocita_da_a(s, t.first, t.last, t.codice);
}

TEST_F(profili, una_riga_di_aderenza_a_zero_riempie_ogni_cella_fino_alla_quartultima) {
    compila({"aderenza,       0,    85"});
    // A single line at 0 m is carried by the closing completion through cell 2137. Cells 2138 to
    // 2140 are not written, so they keep their starting 0.
    for (int n : {0, 1000, 2137}) EXPECT_EQ(c(n).codice_aderenza, 85) << n;
    for (int n : {2138, 2139, 2140}) EXPECT_EQ(c(n).codice_aderenza, 0) << n;
}

TEST_F(profili, una_riga_che_non_supera_il_cursore_riempie_comunque_una_cella) {
    // The second line at 1000 m gives cell 20 the speed of the first one.
    compila({"velocita, 0, 90", "velocita, 1000, 110", "velocita, 1000, 120", "velocita, 2000, 130"});
    // Trace: the line at 1000 m ends the 90 run at cell 19 and sets the cursor to 20. The second
    // line at 1000 m does not pass the cursor, so it writes only cell 20, with 110, and moves the
    // cursor to 21. The line at 2000 m fills cells 21 to 39 with 120, and the completion carries
    // 130 onward.
    velocita_da_a(s, 0, 19, 18);
    velocita_da_a(s, 20, 20, 22);
    velocita_da_a(s, 21, 39, 24);
    velocita_da_a(s, 40, 2137, 26);
}

TEST_F(profili, una_riga_di_velocita_all_ultima_posizione_accettata_si_compila) {
    // ultima_cella x 50 - 100 = 106900: cell 2138.
    compila({"velocita, 0, 100", "velocita, 106900, 50"});
    EXPECT_EQ(s.codice_errore, 0);
    // The line at 106900 m fills cells 0 to 2137 with 100 / 5 = 20. It leaves the cursor at 2138
    // with 50 / 5 = 10 pending.
    velocita_da_a(s, 0, 2137, 20);
    // The cursor already stands at ultima_cella - 2: only its cell is completed.
    velocita_da_a(s, 2138, 2138, 10);
    velocita_da_a(s, 2139, 2140, 0);
}

TEST_F(profili, una_riga_di_velocita_50_metri_oltre_e_il_codice_15_e_i_passi_finali_girano_comunque) {
    compila({"velocita, 0, 100", "velocita, 106950, 50", "sabbia, 5"});
    // 106950 m is past 106900, so the line records code 15 with its own position and reading
    // stops. The sabbia line is never read, yet the profile completion still fills up to cell
    // 2137.
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 106950);
    EXPECT_EQ(voce(86).numero_a, 0) << "reading stopped at the speed line";
    velocita_da_a(s, 0, 2137, 20);
    velocita_da_a(s, 2138, 2140, 0);
    EXPECT_FALSE(treno_presente());
}

TEST_F(profili, una_riga_di_aderenza_oltre_le_celle_e_anch_essa_il_codice_15) {
    // 106901 m, one metre past the last accepted position, is already refused. The adhesion
    // completion still runs, so cell 2137 carries 60.
    compila({"aderenza, 0, 60", "aderenza, 106901, 50"});
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 106901);
    EXPECT_EQ(c(2137).codice_aderenza, 60);
}

TEST_F(profili, il_cursore_della_velocita_si_ferma_all_ultima_cella_e_quello_dell_aderenza_oltre_fallisce) {
    // With ultima_cella at 10, the completion bound ultima_cella - 3 is 7, which is below the
    // cursor. So afterwards only the cell at the cursor is written.
    prepara_celle(10);
    // Lines at 400 m (cell 8) that do not rise push the cursor one cell each.
    compila({"velocita, 0, 50", "velocita, 400, 60", "velocita, 400, 70", "velocita, 400, 80",
             "velocita, 400, 90"});
    EXPECT_EQ(s.codice_errore, 0);
    // Trace: cells 0 to 7 get 10, and each later 400 m line writes one cell and pushes the cursor:
    // cell 8 gets 12 and cell 9 gets 14. At cell 10 the speed cursor stops, so code 16 is never
    // written. The fifth line only sets 18 pending, and the completion writes that into cell 10.
    velocita_da_a(s, 0, 7, 10);
    velocita_da_a(s, 8, 8, 12);
    velocita_da_a(s, 9, 9, 14);
    velocita_da_a(s, 10, 10, 18);  // the completion writes the cell at the stopped cursor

    prepara_celle(10);
    // The adhesion cursor is not held at the last cell. The fifth line writes 4 into cell 10 and
    // moves the cursor to 11, so the sixth line's write falls outside the cells and throws.
    EXPECT_THROW(compila({"aderenza, 0, 1", "aderenza, 400, 2", "aderenza, 400, 3", "aderenza, 400, 4",
                          "aderenza, 400, 5", "aderenza, 400, 6"}),
                 guasto_esecuzione);
    EXPECT_EQ(c(7).codice_aderenza, 1);
    EXPECT_EQ(c(8).codice_aderenza, 2);
    EXPECT_EQ(c(10).codice_aderenza, 4) << "what was written before the failure stays";
}

struct caso_velocita {
    int velocita;
    int codice;  // -1: a run-time failure
};

class velocita_in_codice : public banco_treno, public ::testing::WithParamInterface<caso_velocita> {};

TEST_P(velocita_in_codice, e_la_velocita_diviso_cinque_arrotondata_e_deve_stare_in_otto_bit) {
    // The second line at 100 m is cell 2. So cells 0 and 1 carry the first line's code, and cell 2
    // carries 90 / 5 = 18.
    std::vector<std::string> righe = {"velocita, 0, " + std::to_string(GetParam().velocita), "velocita, 100, 90"};
    if (GetParam().codice < 0) {
        EXPECT_THROW(compila(righe), guasto_esecuzione);
        return;
    }
    compila(righe);
    EXPECT_EQ(c(0).codice_velocita, GetParam().codice);
    EXPECT_EQ(c(1).codice_velocita, GetParam().codice);
    EXPECT_EQ(c(2).codice_velocita, 18);
}

// The code is the speed over 5, rounded to nearest. 92 gives 18.4, so 18; 93 gives 18.6, so 19;
// 1277 gives 255.4, so 255; -2 gives -0.4, so 0. 1278 rounds to 256 and -3 rounds to -1; both fall
// outside 0 to 255 and throw.
INSTANTIATE_TEST_SUITE_P(profili, velocita_in_codice,
                         ::testing::Values(caso_velocita{92, 18}, caso_velocita{93, 19}, caso_velocita{1277, 255},
                                           caso_velocita{1278, -1}, caso_velocita{-2, 0}, caso_velocita{-3, -1}));

TEST_F(profili, l_aderenza_tiene_i_suoi_otto_bit_bassi) {
    // Adhesion values are not range-checked. 300 keeps its low 8 bits (300 - 256 = 44), and -1
    // becomes 255.
    compila({"aderenza, 0, 300", "aderenza, 100, -1", "aderenza, 200, 85"});
    EXPECT_EQ(c(0).codice_aderenza, 44);
    EXPECT_EQ(c(1).codice_aderenza, 44);
    EXPECT_EQ(c(2).codice_aderenza, 255);
    EXPECT_EQ(c(3).codice_aderenza, 255);
    EXPECT_EQ(c(4).codice_aderenza, 85);
}

TEST_F(profili, le_celle_prima_della_prima_riga_prendono_zero) {
    // Every profile cell starts at 7, so the 0 in cells 0 to 19 is written by the compilation
    // itself. Cell 2138 lies beyond the completion bound and keeps its 7.
    segna_profili(7);
    compila({"velocita, 1000, 90", "aderenza, 1000, 85"});
    velocita_da_a(s, 0, 19, 0);
    velocita_da_a(s, 20, 2137, 18);
    EXPECT_EQ(c(19).codice_aderenza, 0);
    EXPECT_EQ(c(20).codice_aderenza, 85);
    EXPECT_EQ(c(2138).codice_velocita, 7);
}

}  // namespace
