// Signals, slowdowns and code cuts in the cells, their codes, and a code 15
// left by the line half.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banco_treno.h"
#include "records/codici_errore.h"

namespace {

/// A signal line: posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo.
std::string segnale(int posizione, int sx = 2, int tempo = 0) {
    // The fixed middle fields are s1 4, s2 1, s3 0, rapp 0, dx 2 and d1 to d3 as 2, 1, 1. Tests
    // built on this helper therefore expect valore_1 42 and preavviso 81 for a signal at 5700 m.
    return "segnale, " + std::to_string(posizione) + ", " + std::to_string(sx) + ", 4, 1, 0, 0, 2, 2,1,1, " +
           std::to_string(tempo);
}

/// A slowdown line: x, v, l, f_tt, f_ta, d_v.
std::string rallentamento(int x, int l, int f_ta, int d_v) {
    // Every line built here has v 60 and f_tt 3. That is why the start, end and warning cells
    // expect valore_1 60, and the start and end cells expect valore_3 3.
    return "rallentamento, " + std::to_string(x) + ", 60, " + std::to_string(l) + ", 3, " + std::to_string(f_ta) +
           ", " + std::to_string(d_v);
}

using segnali = banco_treno;

struct caso_segnale {
    const char* nome;
    std::string riga;
    int cella, v1, v2, v3, v4, tempo;
    int preavviso;  // on the cell 2 before; +1, +2, +3 on the cells 4, 6, 8 before
};

class valori_del_segnale : public banco_treno, public ::testing::WithParamInterface<caso_segnale> {};

TEST_P(valori_del_segnale, sono_impacchettati_nella_cella_e_nelle_sue_celle_di_avvicinamento) {
    const caso_segnale& k = GetParam();
    compila({k.riga});
    ASSERT_EQ(s.codice_errore, 0);
    // The signal cell is position / 50 + 1, rounded to nearest: 5700 gives 115, 65350 gives 1308
    // and 14700 gives 295.
    const cella& x = c(k.cella);
    EXPECT_EQ(x.tipo_cella, cella_segnale);
    // In all four cases valore_1 is 10 × s1 + d1, valore_2 is 10 × s2 + d2 and valore_3 is 10 × s3
    // + d3. valore_4 is 10 × rapp + 3 × sx + dx; for the second case that is 20 + 6 + 2 = 28.
    EXPECT_EQ(x.valore_1, k.v1);
    EXPECT_EQ(x.valore_2, k.v2);
    EXPECT_EQ(x.valore_3, k.v3);
    EXPECT_EQ(x.valore_4, k.v4);
    EXPECT_EQ(x.tempo_segnale, k.tempo);
    // The first approach value is 10 × (3 × sx + dx) + 1: 81 for sx 2 with dx 2, and 41 for sx 1
    // with dx 1. It sits two cells below the signal and rises by one at each further pair of
    // cells. Odd offsets and the tenth cell below stay 0.
    for (int passo = 1; passo <= 4; ++passo)
        EXPECT_EQ(c(k.cella - 2 * passo).preavviso, k.preavviso + passo - 1) << "step " << passo;
    EXPECT_EQ(c(k.cella - 1).preavviso, 0);
    EXPECT_EQ(c(k.cella - 10).preavviso, 0);
}

INSTANTIATE_TEST_SUITE_P(
    segnali, valori_del_segnale,
    ::testing::Values(
        caso_segnale{"a_5700", "segnale,    5700,   2, 4, 1,  0, 0,    2,  2,1,1, 0", 115, 42, 11, 1, 8, 0, 81},
        caso_segnale{"a_65350", "segnale,   65350,   2, 2, 3,  4, 2,    2,  2,1,1, 205", 1308, 22, 31, 41, 28, 205,
                    81},
        caso_segnale{"a_14700", "segnale,  14700, 1, 4, 1, 0, 0,     1, 3, 1, 0, 0", 295, 43, 11, 0, 4, 0, 41},
        // Computed values keep their low bits: 4000 x 10 = 40000 in 16 bits is
        // -25536; (30 x 3) x 10 + 1 = 901 in 8 bits is 133.
        caso_segnale{"bit_bassi", "segnale, 5700, 30, 4000, 1, 0, 0, 0, 0,1,1, 0", 115, -25536, 11, 1, 90, 0, 133}),
    [](const auto& info) { return std::string(info.param.nome); });

struct caso_tempo {
    int sx, tempo, atteso;
};

class tempo_del_segnale : public banco_treno, public ::testing::WithParamInterface<caso_tempo> {};

TEST_P(tempo_del_segnale, resta_solo_con_sx_2_e_da_1_a_100_diventa_101) {
    // With sx 2, a time of 0 stays 0, times 1 to 100 become 101, and 101 and 205 stay as they are.
    // 300 keeps its low 8 bits, giving 44. With sx 1 or 0 the time is 0.
    compila({segnale(5700, GetParam().sx, GetParam().tempo)});
    EXPECT_EQ(c(115).tempo_segnale, GetParam().atteso);
}

INSTANTIATE_TEST_SUITE_P(segnali, tempo_del_segnale,
                         ::testing::Values(caso_tempo{2, 50, 101}, caso_tempo{2, 0, 0}, caso_tempo{2, 300, 44},
                                           caso_tempo{2, 1, 101}, caso_tempo{2, 100, 101}, caso_tempo{2, 101, 101},
                                           caso_tempo{2, 205, 205}, caso_tempo{1, 50, 0}, caso_tempo{0, 205, 0}));

TEST_F(segnali, su_una_cella_marcatore_di_montagna_sostituisce_il_marcatore) {
    // A mountain marker counts as a free cell. The signal takes over tipo_cella, but tipo_montagna
    // is left unchanged.
    c(115).tipo_cella = cella_montagna;
    c(115).tipo_montagna = 3;
    compila({segnale(5700)});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(115).tipo_cella, cella_segnale);
    EXPECT_EQ(c(115).tipo_montagna, 3);
}

TEST_F(segnali, un_secondo_segnale_nella_stessa_cella_e_il_codice_16_e_non_scrive_nulla) {
    // 5690 / 50 + 1 = 114.8 rounds to 115, the first signal's cell. The second line writes neither
    // the cell nor any approach marks, and the sabbia line is never read. Unlike code 15, the
    // profile completion does not run, so cell 0 keeps its 7.
    segna_profili(7);
    compila({segnale(5700), "segnale, 5690, 1, 9,9,9, 9, 1, 9,9,9, 0", "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, codice::segnale_occupato);
    EXPECT_EQ(s.posizione_errore, 5690);
    EXPECT_EQ(c(115).valore_1, 42);
    EXPECT_EQ(c(113).preavviso, 81);
    EXPECT_FALSE(treno_presente());
    EXPECT_EQ(voce(86).numero_a, 0);
    EXPECT_EQ(c(0).codice_velocita, 7) << "no closing steps";
}

TEST_F(segnali, su_ogni_altra_cella_occupata_e_il_codice_16) {
    // An indication board is not free for a signal, unlike a mountain marker.
    c(115).tipo_cella = cella_indicazione;
    compila({segnale(5700)});
    EXPECT_EQ(s.codice_errore, codice::segnale_occupato);
    EXPECT_EQ(c(115).tipo_cella, cella_indicazione);
}

TEST_F(segnali, i_segni_di_avvicinamento_sovrascrivono_i_precedenti) {
    // Roma Termini marks cells 8 to 5 with 81 to 84; a signal at 700 m (cell
    // 15, sx 1, dx 0) marks 13, 11, 9 and 7 with 31 to 34.
    compila({"stazione, 0, 8, 500, 1,0,0, 4,1,0, 2,1,1, 1, 12,40,0, Roma Termini",
             "segnale, 700, 1, 4,1,0, 0, 0, 0,0,0, 0"});
    ASSERT_EQ(s.codice_errore, 0);
    // On shared cells the later signal wins. Cells 9 and 7 carry its 33 and 34, while cell 8,
    // touched only by the station, keeps 81. Cell 9 keeps its station type; only its preavviso
    // changes.
    EXPECT_EQ(c(9).tipo_cella, cella_stazione);
    EXPECT_EQ(c(9).preavviso, 33);
    EXPECT_EQ(c(8).preavviso, 81);
    EXPECT_EQ(c(7).preavviso, 34);
}

TEST_F(segnali, a_325_metri_l_ultima_cella_di_avvicinamento_e_la_cella_0) {
    compila({segnale(325)});  // 325 / 50 + 1 = 7.5, to the even 8
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(8).tipo_cella, cella_segnale);
    // The approach cells are 6, 4, 2 and 0, so the fourth mark, 84, lands exactly on cell 0.
    EXPECT_EQ(c(0).preavviso, 84);
}

TEST_F(segnali, piu_sotto_la_cella_di_avvicinamento_cade_fuori_dalle_celle) {
    // 300 / 50 + 1 = 7 exactly, one cell lower than at 325 m, which pushes the fourth approach
    // cell to -1.
    EXPECT_THROW(compila({segnale(300)}), guasto_esecuzione);
    // Cell 7 and the approach cells 5, 3 and 1 were written before cell -1.
    EXPECT_EQ(c(7).tipo_cella, cella_segnale);
    EXPECT_EQ(c(5).preavviso, 81);
    EXPECT_EQ(c(1).preavviso, 83);
}

TEST_F(segnali, una_posizione_negativa_e_un_guasto_di_esecuzione) {
    // A negative position is not refused with an error code. It reaches the cell writes and throws
    // there.
    EXPECT_THROW(compila({segnale(-100)}), guasto_esecuzione);
}

TEST_F(segnali, una_posizione_oltre_le_celle_e_il_codice_15) {
    // 106900 / 50 + 1 = 2139 is still accepted. 106950 gives 2140, which is ultima_cella, and is
    // refused with code 15 before anything is written.
    compila({segnale(106900)});
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(2139).tipo_cella, cella_segnale);

    prepara_celle(2140);
    compila({segnale(106950), "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 106950);
    EXPECT_EQ(c(2140).tipo_cella, cella_vuota);
    EXPECT_EQ(voce(86).numero_a, 0);
}

// ---- slowdowns ----

using rallentamenti = banco_treno;

TEST_F(rallentamenti, segnano_inizio_fine_avviso_e_gradini_di_avvicinamento) {
    // The start cell is x / 50 + 1, the end cell (x + l) / 50 + 1 and the warning board (x - 1200)
    // / 50 + 1, each rounded to nearest. With f_ta 1, four step cells sit just below the warning.
    compila({rallentamento(5000, 1000, 1, 7)});
    ASSERT_EQ(s.codice_errore, 0);
    // This builds the whole expected cell, so each comparison below also checks that every other
    // field stays at its default.
    auto atteso = [](uint8_t tipo, int v1, int v2, int v3) {
        return cella{.tipo_cella = tipo,
                     .valore_1 = static_cast<int16_t>(v1),
                     .valore_2 = static_cast<int16_t>(v2),
                     .valore_3 = static_cast<int16_t>(v3)};
    };
    EXPECT_EQ(c(101), atteso(cella_inizio_rallentamento, 60, 7, 3));  // nearest(5000 / 50 + 1)
    EXPECT_EQ(c(121), atteso(cella_fine_rallentamento, 60, 7, 3));    // nearest(6000 / 50 + 1)
    EXPECT_EQ(c(77), atteso(cella_avviso_rallentamento, 60, 7, 0));   // nearest(3800 / 50 + 1)
    // The step nearest the warning board is 1.
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(c(77 - j), atteso(cella_gradino_rallentamento, j, j, 0)) << j;
    // The four steps end at cell 73, and cell 72 is left entirely at its default.
    EXPECT_EQ(c(72), cella{});
}

TEST_F(rallentamenti, senza_dv_il_secondo_valore_resta_e_senza_fta_nessun_gradino) {
    // The start cell is pre-filled with a mountain marker and valore_2 9. The marker is replaced,
    // and with d_v 0 valore_2 is not written.
    c(101).tipo_cella = cella_montagna;
    c(101).valore_2 = 9;
    compila({rallentamento(5000, 1000, 0, 0)});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(101).tipo_cella, cella_inizio_rallentamento);
    EXPECT_EQ(c(101).valore_2, 9);
    EXPECT_EQ(c(121).valore_2, 0);
    EXPECT_EQ(c(77).tipo_cella, cella_avviso_rallentamento);
    // f_ta 0 leaves cell 76, where the first step would go, empty.
    EXPECT_EQ(c(76).tipo_cella, cella_vuota);
}

struct caso_avviso {
    int x;
    int avviso;  // the warning cell, 0: none
};

class avviso_del_rallentamento : public banco_treno, public ::testing::WithParamInterface<caso_avviso> {};

TEST_P(avviso_del_rallentamento, solo_oltre_1500_metri) {
    // Where the warning board of 1500 m would stand, a taken cell: no code 17.
    c(7).tipo_cella = cella_indicazione;
    // With x 1500 the warning board would fall on the taken cell 7. Yet no warning, no steps and
    // no error appear. With x 1800 the warning is at cell (1800 - 1200) / 50 + 1 = 13, and step 1
    // is cell 12.
    compila({rallentamento(GetParam().x, 500, 1, 0)});
    ASSERT_EQ(s.codice_errore, 0);
    int avvisi = 0, gradini = 0;
    for (const cella& x : s.celle) {
        avvisi += x.tipo_cella == cella_avviso_rallentamento;
        gradini += x.tipo_cella == cella_gradino_rallentamento;
    }
    EXPECT_EQ(avvisi, GetParam().avviso == 0 ? 0 : 1);
    EXPECT_EQ(gradini, GetParam().avviso == 0 ? 0 : 4);
    if (GetParam().avviso != 0) {
        EXPECT_EQ(c(GetParam().avviso).tipo_cella, cella_avviso_rallentamento);
        EXPECT_EQ(c(GetParam().avviso - 1).valore_1, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(rallentamenti, avviso_del_rallentamento,
                         ::testing::Values(caso_avviso{1500, 0}, caso_avviso{1800, 13}));

struct caso_occupata {
    const char* nome;
    int cella;
    int codice;
};

class cella_occupata : public banco_treno, public ::testing::WithParamInterface<caso_occupata> {};

TEST_P(cella_occupata, da_il_suo_codice_e_ferma_la_compilazione) {
    segna_profili(7);
    // The codes show that every check comes before any write. A taken warning, start or end cell
    // leaves no slowdown cell written. A taken step, even the last one at 73, leaves step 76
    // empty, while start, end and warning are already written.
    c(GetParam().cella).tipo_cella = cella_cartello_v_max;
    compila({rallentamento(5000, 1000, 1, 7), "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, GetParam().codice);
    EXPECT_EQ(s.posizione_errore, 5000);
    EXPECT_FALSE(treno_presente());
    EXPECT_EQ(voce(86).numero_a, 0);
    EXPECT_EQ(c(0).codice_velocita, 7) << "no closing steps";
    const bool segnati = GetParam().codice == codice::gradino_occupato;
    // Code 20 leaves start, end and warning marked; the others write nothing.
    EXPECT_EQ(c(101).tipo_cella == cella_inizio_rallentamento, segnati);
    EXPECT_EQ(c(121).tipo_cella == cella_fine_rallentamento, segnati);
    EXPECT_EQ(c(77).tipo_cella == cella_avviso_rallentamento, segnati);
    EXPECT_EQ(c(76).tipo_cella, GetParam().cella == 76 ? cella_cartello_v_max : cella_vuota);
    EXPECT_EQ(c(73).tipo_cella, GetParam().cella == 73 ? cella_cartello_v_max : cella_vuota);
}

INSTANTIATE_TEST_SUITE_P(rallentamenti, cella_occupata,
                         ::testing::Values(caso_occupata{"avviso", 77, codice::avviso_occupato},
                                           caso_occupata{"inizio", 101, codice::inizio_occupato},
                                           caso_occupata{"fine", 121, codice::fine_occupata},
                                           caso_occupata{"primo_gradino", 76, codice::gradino_occupato},
                                           caso_occupata{"ultimo_gradino", 73, codice::gradino_occupato}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(rallentamenti, un_gradino_occupato_resta_in_occupato) {
    // Cell 74 is the third step, and a signal there also counts as a taken step.
    c(74).tipo_cella = cella_segnale;
    compila({rallentamento(5000, 1000, 1, 0)});
    EXPECT_EQ(s.codice_errore, codice::gradino_occupato);
    EXPECT_EQ(s.occupato, 1);
}

TEST_F(rallentamenti, una_fine_oltre_l_ultima_cella_e_un_guasto_di_esecuzione) {
    // 106800 passes the position check; its end cell would be 2157.
    EXPECT_THROW(compila({rallentamento(106800, 1000, 0, 0)}), guasto_esecuzione);
    // The start cell, 106800 / 50 + 1 = 2137, stays empty. So the failing end cell is reached
    // before the start is written.
    EXPECT_EQ(c(2137).tipo_cella, cella_vuota);
}

TEST_F(rallentamenti, una_posizione_oltre_le_celle_e_il_codice_15) {
    compila({rallentamento(106950, 0, 0, 0)});
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 106950);
}

// ---- code cuts ----

using abbattimenti = banco_treno;

TEST_F(abbattimenti, con_un_valore_fanno_un_punto_di_codice) {
    // A code cut goes in cell x / 50 with no + 1, so 5000 gives 100. That is one cell below a
    // signal at the same position.
    compila({"abbattimento,    5000,   270"});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(100).tipo_cella, cella_codice_con_valore);
    EXPECT_EQ(c(100).valore_1, 270);
}

TEST_F(abbattimenti, con_zero_o_meno_fanno_un_punto_di_codice_senza_valore) {
    for (const char* valore : {"0", "-3"}) {
        prepara_celle(2140);
        c(100).tipo_cella = cella_montagna;  // a marker cell is free
        c(100).valore_1 = 5;
        // Zero and negative values both give a cut without value. valore_1 is not touched, so the
        // 5 from the setup survives.
        compila({std::string("abbattimento, 5000, ") + valore});
        ASSERT_EQ(s.codice_errore, 0);
        EXPECT_EQ(c(100).tipo_cella, cella_codice_senza_valore) << valore;
        EXPECT_EQ(c(100).valore_1, 5) << "valore_1 stays";
    }
}

TEST_F(abbattimenti, tengono_i_bit_bassi_del_valore) {
    // The value keeps its low 16 bits: 40000 - 65536 = -25536.
    compila({"abbattimento, 5000, 40000"});
    EXPECT_EQ(c(100).valore_1, -25536);
}

TEST_F(abbattimenti, stanno_una_cella_prima_di_un_segnale_nella_stessa_posizione) {
    compila({segnale(5000), "abbattimento, 5000, 270"});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(101).tipo_cella, cella_segnale);
    EXPECT_EQ(c(100).tipo_cella, cella_codice_con_valore);
}

TEST_F(abbattimenti, su_una_cella_occupata_sono_il_codice_7) {
    segna_profili(7);
    compila({segnale(4950), "abbattimento, 5000, 270", "sabbia, 5"});  // the signal is in cell 100
    // Like the signal and slowdown codes, code 7 stops the reading and skips the profile
    // completion.
    EXPECT_EQ(s.codice_errore, codice::abbattimento_occupato);
    EXPECT_EQ(s.posizione_errore, 5000);
    EXPECT_EQ(c(100).tipo_cella, cella_segnale);
    EXPECT_FALSE(treno_presente());
    EXPECT_EQ(voce(86).numero_a, 0);
    EXPECT_EQ(c(0).codice_velocita, 7);
}

TEST_F(abbattimenti, una_posizione_oltre_le_celle_e_il_codice_15) {
    // The 106900 m position bound holds for cuts too, and the sabbia line after the cut is not
    // read.
    compila({"abbattimento, 106950, 270", "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 106950);
    EXPECT_EQ(voce(86).numero_a, 0);
}

// ---- a code 15 left by the line half ----

using codice_15_della_linea = banco_treno;

TEST_F(codice_15_della_linea, non_ferma_la_meta_del_treno_e_resta) {
    // A code 15 stored before the train half does not stop it. Every line below is compiled,
    // sabbia included, and the stored code and position are left unchanged.
    s.codice_errore = codice::oltre_fine;
    s.posizione_errore = 99000;
    compila({segnale(5700), rallentamento(9000, 500, 1, 0), "abbattimento, 5000, 270",
             "stazione, 0, 8, 500, 1,0,0, 4,1,0, 2,1,1, 1, 12,40,0, Roma Termini", "sabbia, 5"});
    // The signal at 5700 is cell 115. The slowdown start is 9000 / 50 + 1 = 181, the cut is 5000 /
    // 50 = 100, and Roma Termini's stopping cell is 9.
    EXPECT_EQ(c(115).tipo_cella, cella_segnale);
    EXPECT_EQ(c(181).tipo_cella, cella_inizio_rallentamento);
    EXPECT_EQ(c(100).tipo_cella, cella_codice_con_valore);
    EXPECT_EQ(c(9).tipo_cella, cella_stazione);
    EXPECT_EQ(voce(86).numero_a, 5);
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 99000);
}

TEST_F(codice_15_della_linea, cede_a_un_codice_della_meta_del_treno) {
    // A code raised by the train half replaces the stored 15 and its position, here with 16 at
    // 5700.
    s.codice_errore = codice::oltre_fine;
    s.posizione_errore = 99000;
    compila({segnale(5700), segnale(5700)});
    EXPECT_EQ(s.codice_errore, codice::segnale_occupato);
    EXPECT_EQ(s.posizione_errore, 5700);
}

}  // namespace
