// The code placement pass on small hand-made cell arrays. Each case lists the
// cells the pass must change (type and value after it) and the build error it
// must leave; every other cell, and every other field, must stay as it was.
#include "code_pass/passo_codici.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "records/codici_errore.h"

namespace {

constexpr uint8_t segnale = cella_segnale;
constexpr uint8_t fine = cella_fine_rallentamento;
constexpr uint8_t inizio = cella_inizio_rallentamento;
constexpr uint8_t avviso = cella_avviso_rallentamento;
constexpr uint8_t cartello = cella_cartello_v_max;  // stands for any taken cell
constexpr uint8_t montagna = cella_montagna;
constexpr uint8_t codice = cella_codice_con_valore;

/// A cell the pass changed: its index, type and value after the pass.
struct cambio {
    int64_t n;
    int tipo;
    int valore;
    bool operator==(const cambio&) const = default;
};

void PrintTo(const cambio& c, std::ostream* os) {
    *os << "cella " << c.n << " (tipo " << c.tipo << ", valore " << c.valore << ")";
}

/// A code point placed by the pass.
cambio posto(int64_t n) { return {n, codice, 180}; }

class passo_codici : public ::testing::Test {
protected:
    /// Cells 0 to `ultima`, all empty. Every cell carries a speed code and a
    /// gradient, so that a pass that rewrites a whole cell is caught.
    // Not inlined: GCC 12 at -O3 otherwise follows the fill of a one-cell
    // array into the test and reports writes past it that never happen
    // (a false positive of -Wstringop-overflow).
    [[gnu::noinline]] void celle(int ultima) {
        cella vuota;
        vuota.codice_velocita = 30;
        vuota.codice_pendenza = 100;
        s.celle.assign(static_cast<size_t>(ultima) + 1, vuota);
        s.ultima_cella = ultima;
        s.codici_posati = 0;  // a new array stands for a new build
    }

    void metti(int64_t n, uint8_t tipo, int16_t valore = 0) {
        cella& c = s.celle.at(static_cast<size_t>(n));
        c.tipo_cella = tipo;
        c.valore_1 = valore;
        if (tipo == montagna) c.tipo_montagna = 2;
    }

    /// A slowdown as the compiler leaves it: start and end with its speed.
    void rallentamento(int64_t da, int64_t a, int16_t velocita) {
        metti(da, inizio, velocita);
        metti(a, fine, velocita);
    }

    /// Runs the pass; returns the cells whose type or value it changed, in
    /// index order, and fails the test if it touched any other field.
    std::vector<cambio> esegui() {
        const std::vector<cella> prima = s.celle;
        posiziona_codici(s);
        EXPECT_EQ(s.celle.size(), prima.size());
        std::vector<cambio> cambiate;
        for (size_t n = 0; n < prima.size() && n < s.celle.size(); ++n) {
            cella dopo = s.celle[n];
            if (dopo.tipo_cella != prima[n].tipo_cella || dopo.valore_1 != prima[n].valore_1)
                cambiate.push_back({static_cast<int64_t>(n), dopo.tipo_cella, dopo.valore_1});
            dopo.tipo_cella = prima[n].tipo_cella;
            dopo.valore_1 = prima[n].valore_1;
            EXPECT_EQ(dopo, prima[n]) << "cella " << n << ": campi diversi da tipo e valore cambiati";
        }
        // Every cell that became a code point counts as one placed; a lowered one does not.
        int32_t nuovi_codici = 0;
        for (const cambio& c : cambiate)
            if (c.tipo == codice && prima[static_cast<size_t>(c.n)].tipo_cella != codice) ++nuovi_codici;
        EXPECT_EQ(s.codici_posati, nuovi_codici);
        return cambiate;
    }

    void atteso_errore(int32_t codice_atteso, int32_t posizione_attesa) {
        EXPECT_EQ(s.codice_errore, codice_atteso);
        if (codice_atteso != 0) {
            EXPECT_EQ(s.posizione_errore, posizione_attesa);
        }
    }

    stato_compilazione s;
};

// ---------------------------------------------------------------------------
// Step 1: signals before a warning board.

TEST_F(passo_codici, due_segnali_prima_dell_avviso_hanno_ciascuno_un_codice) {
    celle(60);
    metti(30, avviso, 80);
    metti(27, segnale);
    metti(21, segnale);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(20), posto(26)}));
    atteso_errore(0, 0);
}

TEST_F(passo_codici, un_segnale_dopo_l_avviso_non_conta) {
    celle(60);
    metti(30, avviso, 80);
    metti(31, segnale);
    metti(35, segnale);
    EXPECT_EQ(esegui(), std::vector<cambio>{});
}

/// What stands in the two cells before a signal at cell 27, with a warning
/// board at cell 30.
struct caso_prima_del_segnale {
    const char* nome;
    uint8_t tipo_1;  // cell 26
    int16_t valore_1;
    uint8_t tipo_2;  // cell 25
    int16_t valore_2;
    std::vector<cambio> attesi;
    int32_t errore_atteso;
};

class prima_del_segnale : public passo_codici,
                          public ::testing::WithParamInterface<caso_prima_del_segnale> {};

TEST_P(prima_del_segnale, sceglie_la_cella_del_codice) {
    const auto& caso = GetParam();
    celle(60);
    metti(30, avviso, 80);
    metti(27, segnale);
    metti(26, caso.tipo_1, caso.valore_1);
    metti(25, caso.tipo_2, caso.valore_2);
    EXPECT_EQ(esegui(), caso.attesi);
    atteso_errore(caso.errore_atteso, 27 * 50);
}

INSTANTIATE_TEST_SUITE_P(
    casi, prima_del_segnale,
    ::testing::Values(
        caso_prima_del_segnale{"entrambe_libere", 0, 0, 0, 0, {posto(26)}, 0},
        caso_prima_del_segnale{"prima_occupata", cartello, 0, 0, 0, {posto(25)}, 0},
        caso_prima_del_segnale{"prima_montagna", montagna, 0, cartello, 0, {posto(26)}, 0},
        caso_prima_del_segnale{"seconda_montagna", cartello, 0, montagna, 0, {posto(25)}, 0},
        // A free cell wins over lowering a code point already there.
        caso_prima_del_segnale{"codice_270_e_seconda_libera", codice, 270, 0, 0, {posto(25)}, 0},
        caso_prima_del_segnale{"codice_270_abbassato_a_180", codice, 270, cartello, 0, {{26, codice, 180}}, 0},
        caso_prima_del_segnale{"codice_150_resta_150", codice, 150, cartello, 0, {}, 0},
        caso_prima_del_segnale{"codice_180_resta_180", codice, 180, cartello, 0, {}, 0},
        caso_prima_del_segnale{"codice_negativo_resta", codice, -5, cartello, 0, {}, 0},
        caso_prima_del_segnale{"codice_270_nella_seconda", cartello, 0, codice, 270, {{25, codice, 180}}, 0},
        caso_prima_del_segnale{"codice_150_nella_seconda", cartello, 0, codice, 150, {}, 0},
        // A code point without value is taken like any other item.
        caso_prima_del_segnale{"codice_senza_valore", cella_codice_senza_valore, 270, cartello, 0, {},
                               codice::codice_prima_segnale},
        caso_prima_del_segnale{"entrambe_occupate", cartello, 0, cella_stazione, 0, {},
                               codice::codice_prima_segnale}),
    [](const auto& info) { return std::string(info.param.nome); });

/// How far back from a warning board a signal is treated.
struct caso_portata {
    const char* nome;
    int64_t avviso_in;
    int64_t segnale_in;
    std::vector<cambio> attesi;
};

class portata_dell_avviso : public passo_codici, public ::testing::WithParamInterface<caso_portata> {};

TEST_P(portata_dell_avviso, tratta_solo_i_segnali_raggiunti) {
    const auto& caso = GetParam();
    celle(60);
    metti(caso.avviso_in, avviso, 80);
    metti(caso.segnale_in, segnale);
    EXPECT_EQ(esegui(), caso.attesi);
    atteso_errore(0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    casi, portata_dell_avviso,
    ::testing::Values(caso_portata{"venti_celle_prima", 40, 20, {posto(19)}},
                      caso_portata{"ventuno_celle_prima", 40, 19, {}},
                      caso_portata{"segnale_in_cella_3", 10, 3, {posto(2)}},
                      caso_portata{"segnale_in_cella_2", 10, 2, {}},
                      caso_portata{"avviso_vicino_all_inizio", 4, 3, {posto(2)}},
                      caso_portata{"avviso_nell_ultima_cella_esaminata", 58, 56, {posto(55)}},
                      caso_portata{"avviso_nella_penultima_cella", 59, 57, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(passo_codici, segnale_in_cella_3_con_cella_2_occupata_usa_la_cella_1) {
    celle(60);
    metti(10, avviso, 80);
    metti(3, segnale);
    metti(2, cartello);
    EXPECT_EQ(esegui(), std::vector<cambio>{posto(1)});
}

// ---------------------------------------------------------------------------
// Step 2, parts A to C: three code points before a slowdown start.

struct caso_prima_dell_inizio {
    const char* nome;
    int64_t inizio_in;
    std::vector<int64_t> occupate;  // boards in these cells
    std::vector<cambio> attesi;
    int32_t errore_atteso;
};

class prima_dell_inizio : public passo_codici,
                          public ::testing::WithParamInterface<caso_prima_dell_inizio> {};

TEST_P(prima_dell_inizio, mette_i_codici_prima_dell_inizio) {
    const auto& caso = GetParam();
    celle(60);
    // Speed 110: nothing inside; no signal after the end.
    rallentamento(caso.inizio_in, caso.inizio_in + 2, 110);
    for (int64_t n : caso.occupate) metti(n, cartello);
    EXPECT_EQ(esegui(), caso.attesi);
    atteso_errore(caso.errore_atteso, static_cast<int32_t>(caso.inizio_in * 50));
}

INSTANTIATE_TEST_SUITE_P(
    casi, prima_dell_inizio,
    ::testing::Values(
        caso_prima_dell_inizio{"inizio_in_cella_7_nessun_codice", 7, {}, {}, 0},
        caso_prima_dell_inizio{"inizio_in_cella_8_codice_in_3", 8, {}, {posto(3)}, 0},
        caso_prima_dell_inizio{"inizio_in_cella_13", 13, {}, {posto(8)}, 0},
        caso_prima_dell_inizio{"inizio_in_cella_14_anche_b", 14, {}, {posto(3), posto(9)}, 0},
        caso_prima_dell_inizio{"inizio_in_cella_20", 20, {}, {posto(9), posto(15)}, 0},
        caso_prima_dell_inizio{"inizio_in_cella_21_anche_c", 21, {}, {posto(3), posto(10), posto(16)}, 0},
        caso_prima_dell_inizio{"a_prima_occupata", 8, {3}, {posto(2)}, 0},
        caso_prima_dell_inizio{"a_due_occupate", 8, {3, 2}, {posto(1)}, 0},
        caso_prima_dell_inizio{"a_tre_occupate", 8, {3, 2, 1}, {}, codice::codice_prima_inizio},
        caso_prima_dell_inizio{"b_tre_occupate", 30, {19, 18, 17}, {posto(12), posto(25)},
                               codice::codice_prima_inizio},
        caso_prima_dell_inizio{"c_tre_occupate", 30, {12, 11, 10}, {posto(19), posto(25)},
                               codice::codice_prima_inizio},
        caso_prima_dell_inizio{"c_ultima_candidata", 30, {12, 11}, {posto(10), posto(19), posto(25)}, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(passo_codici, un_codice_gia_presente_prima_dell_inizio_non_viene_abbassato) {
    celle(60);
    rallentamento(8, 10, 110);
    metti(3, codice, 270);
    EXPECT_EQ(esegui(), std::vector<cambio>{posto(2)});
}

TEST_F(passo_codici, una_cella_di_montagna_diventa_codice) {
    celle(60);
    rallentamento(8, 10, 110);
    metti(3, montagna);
    EXPECT_EQ(esegui(), std::vector<cambio>{posto(3)});  // and keeps its mountain side
}

// ---------------------------------------------------------------------------
// Step 2, part D: code points inside a slow slowdown. The slowdown starts in
// cell 30, so parts A to C always place 25, 19 and 12.

struct caso_dentro {
    const char* nome;
    int16_t velocita;
    int64_t fine_in;
    std::vector<int64_t> occupate;
    std::vector<cambio> attesi_dentro;
    int32_t errore_atteso;
    int32_t posizione_attesa;
};

class dentro_il_rallentamento : public passo_codici, public ::testing::WithParamInterface<caso_dentro> {};

TEST_P(dentro_il_rallentamento, mette_un_codice_ogni_otto_celle) {
    const auto& caso = GetParam();
    celle(80);
    rallentamento(30, caso.fine_in, caso.velocita);
    for (int64_t n : caso.occupate) metti(n, cartello);
    std::vector<cambio> attesi{posto(12), posto(19), posto(25)};
    attesi.insert(attesi.end(), caso.attesi_dentro.begin(), caso.attesi_dentro.end());
    EXPECT_EQ(esegui(), attesi);
    atteso_errore(caso.errore_atteso, caso.posizione_attesa);
}

INSTANTIATE_TEST_SUITE_P(
    casi, dentro_il_rallentamento,
    ::testing::Values(
        caso_dentro{"velocita_100_codici_all_ottava_e_sedicesima", 100, 50, {}, {posto(38), posto(46)}, 0, 0},
        caso_dentro{"velocita_109", 109, 50, {}, {posto(38), posto(46)}, 0, 0},
        caso_dentro{"velocita_110_nessun_codice_dentro", 110, 50, {}, {}, 0, 0},
        caso_dentro{"velocita_negativa_confronto_con_segno", -5, 50, {}, {posto(38), posto(46)}, 0, 0},
        // Cell 38 taken: one cell earlier, and the next one 8 cells after it.
        caso_dentro{"ottava_occupata", 100, 50, {38}, {posto(37), posto(45)}, 0, 0},
        // Cells 38 and 37 taken: one cell later, and the next 8 cells after it.
        caso_dentro{"ottava_e_settima_occupate", 100, 50, {38, 37}, {posto(39), posto(47)}, 0, 0},
        // No room: error at the cell reached, and no more code points inside.
        caso_dentro{"nessuna_libera", 100, 50, {37, 38, 39}, {}, codice::codice_dentro_rallentamento, 38 * 50},
        // Eight cells long: the end cell is the 8th, so the code point goes before it.
        caso_dentro{"lungo_otto_celle", 100, 38, {}, {posto(37)}, 0, 0},
        caso_dentro{"lungo_otto_celle_codice_dopo_la_fine", 100, 38, {37}, {posto(39)}, 0, 0},
        caso_dentro{"lungo_otto_celle_nessuna_libera", 100, 38, {37, 39}, {}, codice::codice_dentro_rallentamento,
                    38 * 50},
        caso_dentro{"lungo_sette_celle_nessun_codice", 100, 37, {}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(passo_codici, dentro_il_rallentamento_un_codice_esistente_resta_e_si_usa_la_cella_prima) {
    celle(80);
    rallentamento(30, 40, 100);
    metti(38, codice, 270);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(12), posto(19), posto(25), posto(37)}));
}

TEST_F(passo_codici, dentro_il_rallentamento_una_cella_di_montagna_diventa_codice) {
    celle(80);
    rallentamento(30, 40, 100);
    metti(38, montagna);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(12), posto(19), posto(25), posto(38)}));
}

// ---------------------------------------------------------------------------
// Step 2, part E: the first signal after the slowdown end. The slowdown runs
// from 30 to 50 at speed 100 (code points 12, 19, 25, 38, 46) unless a case
// gives another speed.

struct caso_dopo {
    const char* nome;
    int16_t velocita;
    std::vector<int64_t> segnali;
    std::vector<int64_t> occupate;
    std::vector<cambio> attesi_dopo;
    int32_t errore_atteso;
};

class segnale_dopo_la_fine : public passo_codici, public ::testing::WithParamInterface<caso_dopo> {};

TEST_P(segnale_dopo_la_fine, mette_un_codice_prima_del_segnale) {
    const auto& caso = GetParam();
    celle(80);
    rallentamento(30, 50, caso.velocita);
    for (int64_t n : caso.segnali) metti(n, segnale);
    for (int64_t n : caso.occupate) metti(n, cartello);
    std::vector<cambio> attesi{posto(12), posto(19), posto(25)};
    if (caso.velocita < 110) attesi.insert(attesi.end(), {posto(38), posto(46)});
    attesi.insert(attesi.end(), caso.attesi_dopo.begin(), caso.attesi_dopo.end());
    EXPECT_EQ(esegui(), attesi);
    atteso_errore(caso.errore_atteso, 50 * 50);  // the end, not the signal
}

INSTANTIATE_TEST_SUITE_P(
    casi, segnale_dopo_la_fine,
    ::testing::Values(
        caso_dopo{"segnale_vicino", 100, {55}, {}, {posto(54)}, 0},
        caso_dopo{"segnale_a_dodici_celle", 100, {62}, {}, {posto(61)}, 0},
        caso_dopo{"segnale_a_tredici_celle", 100, {63}, {}, {}, 0},
        caso_dopo{"solo_il_primo_segnale", 100, {52, 55}, {}, {posto(51)}, 0},
        // The cell before the signal is the end itself: the code point goes inside.
        caso_dopo{"segnale_subito_dopo_la_fine", 100, {51}, {}, {posto(49)}, 0},
        caso_dopo{"cella_prima_occupata", 100, {55}, {54}, {posto(53)}, 0},
        caso_dopo{"nessuna_libera", 100, {55}, {54, 53}, {}, codice::codice_dentro_rallentamento},
        // Without part D the scan starts from the first end cell after the start.
        caso_dopo{"velocita_120_parte_dalla_fine", 120, {55}, {}, {posto(54)}, 0},
        caso_dopo{"velocita_120_segnale_dentro_non_conta", 120, {45}, {}, {}, 0},
        caso_dopo{"velocita_120_nessuna_libera", 120, {55}, {54, 53}, {}, codice::codice_dentro_rallentamento}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------
// Cells near the ends of the array: a missing cell is not free, not a code
// point, not a signal and not an end; nothing outside the array is touched.

TEST_F(passo_codici, senza_fine_il_passo_d_si_ferma_all_ultima_cella) {
    celle(80);
    metti(60, inizio, 100);
    metti(80, segnale);  // the scan after it looks at the last cell only
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(42), posto(49), posto(55), posto(68), posto(76), posto(79)}));
    atteso_errore(0, 0);
}

TEST_F(passo_codici, senza_fine_e_senza_passo_d_si_guarda_solo_l_ultima_cella) {
    celle(80);
    metti(60, inizio, 120);
    metti(75, segnale);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(42), posto(49), posto(55)}));

    celle(80);
    metti(60, inizio, 120);
    metti(80, segnale);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(42), posto(49), posto(55), posto(79)}));
}

TEST_F(passo_codici, ottava_cella_nell_ultima_la_cella_dopo_non_esiste) {
    celle(40);
    metti(32, inizio, 100);  // no end: the 8th cell is cell 40, the last
    metti(40, cartello);
    metti(39, cartello);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(14), posto(21), posto(27)}));
    atteso_errore(codice::codice_dentro_rallentamento, 40 * 50);
}

TEST_F(passo_codici, ottava_cella_nell_ultima_si_usa_la_cella_prima) {
    celle(40);
    metti(32, inizio, 100);
    metti(40, cartello);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(14), posto(21), posto(27), posto(39)}));
    atteso_errore(0, 0);
}

TEST_F(passo_codici, la_ricerca_del_segnale_si_ferma_all_ultima_cella) {
    celle(40);
    rallentamento(30, 37, 100);  // seven cells: no code point inside
    metti(40, segnale);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(12), posto(19), posto(25), posto(39)}));
}

TEST_F(passo_codici, inizio_nelle_ultime_celle) {
    celle(40);
    metti(38, inizio, 100);  // the last cell examined
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(20), posto(27), posto(33)}));

    celle(40);
    metti(39, inizio, 100);  // never examined
    EXPECT_EQ(esegui(), std::vector<cambio>{});
}

TEST_F(passo_codici, inizio_vicino_alla_cella_0) {
    celle(20);
    rallentamento(1, 3, 100);
    metti(4, segnale);  // the cell before it is the end: the code point goes in 2
    EXPECT_EQ(esegui(), std::vector<cambio>{posto(2)});
    atteso_errore(0, 0);
}

TEST_F(passo_codici, array_minimi) {
    for (int ultima = 0; ultima <= 3; ++ultima) {
        SCOPED_TRACE("ultima cella " + std::to_string(ultima));
        celle(ultima);
        metti(ultima >= 1 ? 1 : 0, inizio, 50);
        if (ultima >= 2) metti(2, avviso, 50);
        EXPECT_EQ(esegui(), std::vector<cambio>{});
        atteso_errore(0, 0);
    }
}

TEST_F(passo_codici, array_di_quattro_celle_segnale_nell_ultima) {
    // Only cell 1 is examined; without an end the scan stops at cell 3, the
    // signal there needs cell 2 or 1, both taken: error at the cell reached.
    celle(3);
    metti(1, inizio, 50);
    metti(2, avviso, 50);
    metti(3, segnale);
    EXPECT_EQ(esegui(), std::vector<cambio>{});
    atteso_errore(codice::codice_dentro_rallentamento, 3 * 50);
}

TEST_F(passo_codici, senza_celle_non_fa_nulla) {
    s.codice_errore = codice::linea_mancante;
    s.indice = 7;
    posiziona_codici(s);
    EXPECT_TRUE(s.celle.empty());
    EXPECT_EQ(s.codice_errore, codice::linea_mancante);
    EXPECT_EQ(s.indice, 7);
}

// ---------------------------------------------------------------------------
// The whole pass.

TEST_F(passo_codici, senza_rallentamenti_non_cambia_nulla_e_lascia_il_codice_del_compilatore) {
    celle(60);
    s.codice_errore = codice::stazione_posizione;
    s.posizione_errore = 1234;
    metti(15, segnale);
    metti(14, codice, 270);
    metti(20, cella_stazione, 1);
    metti(25, cella_codice_senza_valore);
    metti(30, montagna);
    EXPECT_EQ(esegui(), std::vector<cambio>{});
    atteso_errore(codice::stazione_posizione, 1234);
}

TEST_F(passo_codici, gli_errori_non_fermano_il_passo_e_l_ultimo_vince) {
    celle(80);
    s.documento_in_lettura = "treno";
    s.riga_in_lettura = 12;
    metti(30, avviso, 80);
    metti(27, segnale);
    metti(26, cartello);
    metti(25, cartello);  // error 11 at 1350
    rallentamento(50, 52, 110);
    metti(45, cartello);
    metti(44, cartello);
    metti(43, cartello);  // error 12 at 2500
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(32), posto(39)}));
    atteso_errore(codice::codice_prima_inizio, 50 * 50);
    EXPECT_EQ(s.riga_errore, 0);  // found after reading: no document line
    EXPECT_EQ(s.documento_errore, "");
}

TEST_F(passo_codici, un_codice_posto_dal_passo_d_occupa_la_cella_per_l_avviso_successivo) {
    // A warning board after a slow slowdown looks back over the code point
    // placed inside it: the signal before the board is served one cell earlier.
    celle(80);
    rallentamento(10, 30, 100);  // part A places 5, part D 18 and 26
    metti(19, segnale);
    metti(35, avviso, 80);
    EXPECT_EQ(esegui(), (std::vector<cambio>{posto(5), posto(17), posto(18), posto(26)}));
}

}  // namespace

namespace {

// What the pass tells an observer: each code point it puts, each error it
// records, with the cell it was examining (here the slowdown's start, 21).
// Parts A to C put 16, 10 and 3; inside, cells 28 to 30 are taken, so the
// 8th cell gives error 13 and no code point follows before the end at 40.
TEST_F(passo_codici, l_osservatore_vede_ogni_codice_e_ogni_errore) {
    celle(60);
    rallentamento(21, 40, 60);
    for (int64_t n : {28, 29, 30}) metti(n, cartello);
    std::vector<std::pair<int64_t, int64_t>> posati;
    std::vector<std::array<int64_t, 3>> errori;
    osservatore_codici osservatore;
    osservatore.posato = [&](int64_t cella, int64_t esaminata) { posati.push_back({cella, esaminata}); };
    osservatore.errore = [&](int32_t codice_errore, int64_t cella, int64_t esaminata) {
        errori.push_back({codice_errore, cella, esaminata});
    };
    posiziona_codici(s, &osservatore);
    EXPECT_EQ(posati, (std::vector<std::pair<int64_t, int64_t>>{{16, 21}, {10, 21}, {3, 21}}));
    EXPECT_EQ(errori, (std::vector<std::array<int64_t, 3>>{{codice::codice_dentro_rallentamento, 29, 21}}));
    EXPECT_EQ(s.codici_posati, 3);
    // The observer is for that call only.
    posati.clear();
    celle(60);
    rallentamento(21, 40, 60);
    posiziona_codici(s);
    EXPECT_TRUE(posati.empty());
}

}  // namespace
