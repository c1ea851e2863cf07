// Station lines: the entry, the area by category, the stopping and approach
// cells, and the codes that end the compilation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banco_treno.h"
#include "records/codici_errore.h"

namespace {

const std::string roma_termini =
    "stazione,       0,  8,  500,  1, 0, 0,  4,1,0,  2,1,1,    1,  12,40, 0, Roma Termini";
const std::string roma_tiburtina =
    "stazione,    4500, 12, 1000,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, Roma Tiburtina";
const std::string settebagni =
    "stazione,   16300, 22,  700,  0, 0, 0,  0,0,0,  4,1,1,    0,   0, 0, 0, Settebagni";
const std::string pc_capena =
    "stazione,   32500, 25,  700,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, 0, P.C. Capena";
// Orte sets both the fifth and sixth fields to 1 on a category 12 area, so it shows both the 50 m
// extension and the 600 m rule.
const std::string orte = "stazione,   68500, 12,  700,  0, 1, 1,  1,1,0,  4,1,1,   30,  13,16, 0, Orte";

/// A station line with the given position, category and length, the sixth
/// field `d` and every other value 0.
std::string stazione(int posizione, int categoria, int lunghezza, int d = 0) {
    // The fifth field is always 0 here, so stations built with this helper never set opzione_e.
    return "stazione, " + std::to_string(posizione) + ", " + std::to_string(categoria) + ", " +
           std::to_string(lunghezza) + ", 0, 0, " + std::to_string(d) + ", 0,0,0, 0,0,0, 0, 0,0,0, Prova";
}

class stazioni_del_treno : public banco_treno {
protected:
    // This counts over the whole cell array, so a stray mark anywhere, not only near the station,
    // changes the total.
    int celle_di_tipo(uint8_t tipo) {
        int n = 0;
        for (const cella& x : s.celle) n += x.tipo_cella == tipo;
        return n;
    }
    int celle_con_preavviso() {
        int n = 0;
        for (const cella& x : s.celle) n += x.preavviso != 0;
        return n;
    }
    /// Stopping cell `fermata` with entry `numero`, approach cells below it 81 to 84.
    void fermata_con_avvicinamento(int fermata, int numero) {
        // The stopping cell is area end / 50 - 1, so 500 gives 9 and 5000 gives 99. The approach
        // marks rise from 81 just below it to 84 four cells down, and the fifth cell below is left
        // unmarked.
        EXPECT_EQ(c(fermata).tipo_cella, cella_stazione);
        EXPECT_EQ(c(fermata).valore_1, numero);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(c(fermata - k).preavviso, 80 + k) << "cell " << fermata - k;
        EXPECT_EQ(c(fermata - 5).preavviso, 0);
    }
};

TEST_F(stazioni_del_treno, roma_termini_riempie_la_voce_1_e_segna_le_celle_9_e_da_8_a_5) {
    compila({roma_termini});
    ASSERT_EQ(s.codice_errore, 0);
    // Category 8 puts the area at position ± length, here -500 to 500. tempo_s is 12 × 3600 + 40 ×
    // 60 = 45600.
    voce_stazione atteso{.tipo_voce = 8,
                         .inizio_m = -500,
                         .fine_m = 500,
                         .posizione_m = 0,
                         .opzione_a = 1,
                         .nome_voce = "Roma Termini",
                         .numero_a = 4,
                         .numero_b = 1,
                         .numero_c = 2,
                         .numero_d = 1,
                         .numero_e = 1,
                         .opzione_b = 0,
                         .opzione_c = 1,
                         .opzione_d = 0,
                         .opzione_e = 0,
                         .tempo_s = 45600};
    EXPECT_EQ(voce(1), atteso);
    fermata_con_avvicinamento(9, 1);
    EXPECT_EQ(celle_di_tipo(cella_stazione), 1);
    EXPECT_EQ(celle_con_preavviso(), 4);
}

TEST_F(stazioni_del_treno, roma_tiburtina_seconda_stazione_segna_le_celle_99_e_da_98_a_95) {
    compila({roma_termini, roma_tiburtina});
    ASSERT_EQ(s.codice_errore, 0);
    // Category 12 centres the area on the position: 4500 ± 1000 / 2.
    EXPECT_EQ(voce(2).inizio_m, 4000);
    EXPECT_EQ(voce(2).fine_m, 5000);
    EXPECT_EQ(voce(2).nome_voce, "Roma Tiburtina");
    fermata_con_avvicinamento(99, 2);
}

TEST_F(stazioni_del_treno, orte_allunga_la_sua_fine_di_50_e_tiene_le_sue_opzioni) {
    compila({roma_termini, orte});
    ASSERT_EQ(s.codice_errore, 0);
    // 68500 ± 350 gives 68150 to 68850. The sixth field 1 adds 50 m to the end, making 68900, so
    // the stopping cell is 68900 / 50 - 1 = 1377.
    EXPECT_EQ(voce(2).inizio_m, 68150);
    EXPECT_EQ(voce(2).fine_m, 68900);
    EXPECT_EQ(voce(2).opzione_d, 1);
    EXPECT_EQ(voce(2).opzione_e, 1) << "700 m is not below 600";
    EXPECT_EQ(voce(2).opzione_c, 30);
    EXPECT_EQ(voce(2).tempo_s, 47760);  // 13:16:00
    fermata_con_avvicinamento(1377, 2);
}

TEST_F(stazioni_del_treno, la_prima_stazione_azzera_le_opzioni_dopo_aver_esteso_l_area) {
    compila({orte});
    // The first station still gets the 50 m extension. But opzione_d and opzione_e come out 0,
    // even though Orte sets both.
    EXPECT_EQ(voce(1).fine_m, 68900);
    EXPECT_EQ(voce(1).opzione_d, 0);
    EXPECT_EQ(voce(1).opzione_e, 0);
}

TEST_F(stazioni_del_treno, il_quinto_valore_si_azzera_sotto_i_600_metri) {
    // Both stations set the fifth field to 1. The 500 m one loses it and the 600 m one keeps it,
    // so a length of exactly 600 keeps the value.
    compila({roma_termini, "stazione, 5000, 12, 500, 0, 1, 0, 0,0,0, 0,0,0, 0, 0,0,0, Corta",
             "stazione, 8000, 12, 600, 0, 1, 0, 0,0,0, 0,0,0, 0, 0,0,0, Lunga"});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(voce(2).opzione_e, 0);
    EXPECT_EQ(voce(3).opzione_e, 1);
}

TEST_F(stazioni_del_treno, la_cella_di_fermata_di_settebagni_sostituisce_il_cartello_nella_cella_332) {
    // The line half's indication board at 16550 m: cell 332, text in entry 80.
    c(332).tipo_cella = cella_indicazione;
    c(332).valore_1 = 80;
    voce(80).nome_voce = "Fara Sabina";
    compila({settebagni});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(voce(1).inizio_m, 15950);
    EXPECT_EQ(voce(1).fine_m, 16650);
    // The station takes over the cell's type and valore_1, which becomes entry 1 in place of 80,
    // but leaves entry 80's text alone.
    fermata_con_avvicinamento(332, 1);
    EXPECT_EQ(voce(80).nome_voce, "Fara Sabina") << "the board's text stays";
}

TEST_F(stazioni_del_treno, la_categoria_25_non_segna_celle_ma_riempie_la_sua_voce) {
    // Category 25 areas are position ± length / 2, like the general categories, but no stopping or
    // approach cell is marked.
    compila({roma_termini, pc_capena});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(voce(2).tipo_voce, 25);
    EXPECT_EQ(voce(2).inizio_m, 32150);
    EXPECT_EQ(voce(2).fine_m, 32850);
    EXPECT_EQ(voce(2).nome_voce, "P.C. Capena");
    EXPECT_EQ(celle_di_tipo(cella_stazione), 1) << "only Roma Termini's";
    EXPECT_EQ(celle_con_preavviso(), 4);
}

TEST_F(stazioni_del_treno, la_categoria_25_tiene_comunque_la_sua_distanza) {
    compila({roma_termini, stazione(1000, 25, 400)});  // starts at 800, 300 m after 500
    // The distance rule is checked for category 25 as well, even though it marks no cells.
    EXPECT_EQ(s.codice_errore, codice::stazioni_vicine);
    EXPECT_EQ(s.posizione_errore, 1000);
}

struct caso_area {
    const char* nome;
    int categoria, d;
    int inizio, fine, opzione_d;
    int fermata;  // the stopping cell
    bool avvicinamento;
};

class aree : public stazioni_del_treno, public ::testing::WithParamInterface<caso_area> {};

// A station at 5000 m, 300 m long, after Roma Termini.
TEST_P(aree, seguono_la_categoria) {
    const caso_area& k = GetParam();
    compila({roma_termini, stazione(5000, k.categoria, 300, k.d)});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(voce(2).inizio_m, k.inizio);
    EXPECT_EQ(voce(2).fine_m, k.fine);
    EXPECT_EQ(voce(2).opzione_d, k.opzione_d);
    EXPECT_EQ(c(k.fermata).tipo_cella, cella_stazione);
    EXPECT_EQ(c(k.fermata).valore_1, 2);
    EXPECT_EQ(c(k.fermata - 1).preavviso, k.avvicinamento ? 81 : 0);
    EXPECT_EQ(c(k.fermata - 4).preavviso, k.avvicinamento ? 84 : 0);
}

// Categories 5 and 6 run from position - length to position + length / 2, with no approach marks.
// Categories 7 and 8 cover position ± length, with marks. Categories 12 and 21 cover position ±
// length / 2, and there d 1 adds 50 m to the end and sets opzione_d; categories 5 and 7 ignore
// their d.
INSTANTIATE_TEST_SUITE_P(
    stazioni_del_treno, aree,
    ::testing::Values(caso_area{"categoria_5", 5, 1, 4700, 5150, 0, 102, false},
                      caso_area{"categoria_6", 6, 0, 4700, 5150, 0, 102, false},
                      caso_area{"categoria_7", 7, 1, 4700, 5300, 0, 105, true},
                      caso_area{"categoria_8", 8, 0, 4700, 5300, 0, 105, true},
                      caso_area{"generale", 12, 0, 4850, 5150, 0, 102, true},
                      caso_area{"generale_con_d", 21, 1, 4850, 5200, 1, 103, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(stazioni_del_treno, le_celle_di_avvicinamento_fino_alla_cella_1_sono_saltate) {
    compila({stazione(0, 8, 200)});  // area end 200: stopping cell 3
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(3).tipo_cella, cella_stazione);
    // The approach cells would be 2, 1, 0 and -1. Only cell 2 gets its mark; those at 1 and below
    // are skipped without a failure.
    EXPECT_EQ(c(2).preavviso, 81);
    EXPECT_EQ(c(1).preavviso, 0);
    EXPECT_EQ(c(0).preavviso, 0);
}

struct caso_distanza {
    int posizione;
    int codice;
};

class distanza_tra_aree : public stazioni_del_treno, public ::testing::WithParamInterface<caso_distanza> {};

// After Roma Termini (area end 500), a 1000 m station of a general category.
TEST_P(distanza_tra_aree, l_area_deve_iniziare_almeno_350_metri_dopo_la_fine_precedente) {
    segna_profili(7);
    // This 1000 m general station starts at position - 500. So 1350 starts at 850, exactly 350 m
    // after Roma Termini's end at 500, while 1300 starts at 800, which is too close.
    compila({roma_termini, stazione(GetParam().posizione, 12, 1000), "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, GetParam().codice);
    if (GetParam().codice == 0) {
        EXPECT_EQ(voce(86).numero_a, 5);
        return;
    }
    EXPECT_EQ(s.posizione_errore, GetParam().posizione);
    EXPECT_FALSE(treno_presente());
    EXPECT_EQ(voce(86).numero_a, 0) << "the compilation ended at the station";
    EXPECT_EQ(c(0).codice_velocita, 7) << "without the closing steps";
}

INSTANTIATE_TEST_SUITE_P(stazioni_del_treno, distanza_tra_aree,
                         ::testing::Values(caso_distanza{1350, 0},  // starts at 850 = 500 + 350
                                           caso_distanza{1300, codice::stazioni_vicine}));

struct caso_codice {
    const char* nome;
    std::string riga;
    int codice;
    int posizione;  // expected posizione_errore (set to 777 before)
};

class codici_della_stazione : public stazioni_del_treno, public ::testing::WithParamInterface<caso_codice> {};

TEST_P(codici_della_stazione, fermano_subito_la_compilazione) {
    segna_profili(7);
    // The 777 shows whether posizione_errore is written. The position and length codes store the
    // line's position; the too-early code leaves it untouched.
    s.posizione_errore = 777;
    compila({GetParam().riga, "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, GetParam().codice);
    EXPECT_EQ(s.posizione_errore, GetParam().posizione);
    EXPECT_FALSE(treno_presente());
    EXPECT_EQ(voce(86).numero_a, 0);
    EXPECT_EQ(c(0).codice_velocita, 7) << "the profiles are not completed";
}

// 4520 is not a multiple of 50, and 750 is not a multiple of 100. An area end of 50 or 100 puts
// the stopping cell at 0 or 1, and a stopping cell must be above 1.
INSTANTIATE_TEST_SUITE_P(
    stazioni_del_treno, codici_della_stazione,
    ::testing::Values(caso_codice{"posizione_non_multipla_di_50", stazione(4520, 12, 1000), codice::stazione_posizione, 4520},
                      caso_codice{"lunghezza_non_multipla_di_100", stazione(4500, 12, 750), codice::stazione_lunghezza, 4500},
                      // Area end 50 m: no stopping cell above cell 1.
                      caso_codice{"fine_a_50_metri", stazione(0, 12, 100), codice::stazione_troppo_presto, 777},
                      caso_codice{"fine_a_100_metri", stazione(0, 8, 100), codice::stazione_troppo_presto, 777}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(stazioni_del_treno, una_posizione_oltre_le_celle_e_il_codice_15_e_i_passi_finali_girano) {
    // (position + 800) / 50 may reach ultima_cella: 106200 is accepted.
    compila({stazione(106200, 12, 200)});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(c(2125).tipo_cella, cella_stazione);  // area end 106300

    prepara_celle(2140);
    segna_profili(7);
    // (106250 + 800) / 50 = 2141 is past ultima_cella, so the line gets code 15. The closing steps
    // still run, and with no profile lines they write 0 into cell 0.
    compila({stazione(106250, 12, 200), "sabbia, 5"});
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 106250);
    EXPECT_EQ(c(0).codice_velocita, 0) << "the closing steps ran";
    EXPECT_EQ(voce(86).numero_a, 0);
}

TEST_F(stazioni_del_treno, i_segni_oltre_l_ultima_cella_sono_un_guasto_di_esecuzione) {
    // Area end 107200: the first approach cell would be 2142.
    EXPECT_THROW(compila({stazione(106200, 12, 2000)}), guasto_esecuzione);
    EXPECT_EQ(voce(1).fine_m, 107200) << "the entry written before the failure stays";
}

struct caso_tabella {
    int prossima_indicazione;
    int stazioni;
    int codice;
};

class tabella_stazioni_piena : public stazioni_del_treno, public ::testing::WithParamInterface<caso_tabella> {};

TEST_P(tabella_stazioni_piena, la_stazione_nella_voce_appena_sotto_i_cartelli_da_il_codice_10) {
    const caso_tabella& k = GetParam();
    // The station numbered prossima_indicazione - 1 raises code 10: 79 of 80, or 76 of 77. When
    // prossima_indicazione is 1, the first station raises it. Stations before that one compile,
    // and code 10 does not write posizione_errore.
    s.prossima_indicazione = k.prossima_indicazione;
    s.posizione_errore = 777;
    std::vector<std::string> righe;
    for (int n = 1; n <= k.stazioni; ++n) righe.push_back(stazione(n * 1000, 25, 100));
    compila(righe);
    EXPECT_EQ(s.codice_errore, k.codice);
    EXPECT_EQ(s.posizione_errore, 777);
    // Even the station that raises code 10 has its position stored in its entry.
    EXPECT_EQ(voce(k.stazioni).posizione_m, k.stazioni * 1000) << "the last station is stored";
}

INSTANTIATE_TEST_SUITE_P(stazioni_del_treno, tabella_stazioni_piena,
                         ::testing::Values(caso_tabella{80, 78, 0}, caso_tabella{80, 79, codice::tabella_piena},
                                           caso_tabella{77, 75, 0}, caso_tabella{77, 76, codice::tabella_piena},
                                           caso_tabella{1, 1, codice::tabella_piena}));

TEST_F(stazioni_del_treno, nessuna_stazione_sovrascrive_il_testo_di_un_cartello) {
    // 80 boards: their texts fill entries 80 down to 1.
    s.prossima_indicazione = 0;
    voce(1).nome_voce = "Cartello";
    // With prossima_indicazione 0, the first station already gives code 10. Neither its name nor
    // its stopping cell 9 is written.
    compila({roma_termini});
    EXPECT_EQ(s.codice_errore, codice::tabella_piena);
    EXPECT_EQ(voce(1).nome_voce, "Cartello");
    EXPECT_EQ(c(9).tipo_cella, cella_vuota);
}

struct caso_larghezza {
    const char* nome;
    std::string riga;
};

class larghezze_della_stazione : public stazioni_del_treno, public ::testing::WithParamInterface<caso_larghezza> {};

TEST_P(larghezze_della_stazione, un_valore_che_non_sta_nel_suo_campo_e_un_guasto_di_esecuzione) {
    EXPECT_THROW(compila({GetParam().riga}), guasto_esecuzione);
}

// Unlike signal, adhesion and cut values, which keep their low bits, station fields are
// range-checked. 256 and 300 exceed 8 bits, and -1 is below 0 for opzione_a. 40000 and -32769 fall
// outside a signed 16-bit value, and 600000 hours in seconds falls outside a signed 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    stazioni_del_treno, larghezze_della_stazione,
    ::testing::Values(
        caso_larghezza{"categoria_256", "stazione, 4500, 256, 1000, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, X"},
        caso_larghezza{"opzione_a_negativa", "stazione, 4500, 12, 1000, -1,0,0, 0,0,0, 0,0,0, 0, 0,0,0, X"},
        caso_larghezza{"numero_a_40000", "stazione, 4500, 12, 1000, 0,0,0, 40000,0,0, 0,0,0, 0, 0,0,0, X"},
        caso_larghezza{"numero_e_meno_32769", "stazione, 4500, 12, 1000, 0,0,0, 0,0,0, 0,0,-32769, 0, 0,0,0, X"},
        caso_larghezza{"opzione_c_300", "stazione, 4500, 12, 1000, 0,0,0, 0,0,0, 0,0,0, 300, 0,0,0, X"},
        caso_larghezza{"orario_oltre_32_bit", "stazione, 4500, 12, 1000, 0,0,0, 0,0,0, 0,0,0, 0, 600000,0,0, X"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(stazioni_del_treno, il_nome_puo_contenere_un_trattino_e_spazi) {
    // The name keeps its hyphen. opzione_c 210 fits in 8 bits, and the sabbia line after the
    // station is still read, giving 5.
    compila({"stazione,   83600, 24,  700,  0, 0, 0,  0,0,0,  4,1,1,  210,   0, 0, 0, Narni-Amelia", "sabbia, 5"});
    ASSERT_EQ(s.codice_errore, 0);
    EXPECT_EQ(voce(1).nome_voce, "Narni-Amelia");
    EXPECT_EQ(voce(1).opzione_c, 210);
    EXPECT_EQ(voce(86).numero_a, 5);
}

}  // namespace
