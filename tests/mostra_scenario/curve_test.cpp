// The curve detector: plans traced by the line compiler from curve lines,
// fed to the detector row by row; the curves it finds (worked out by hand
// from the compiler's rules) and, written back as curve lines, the same
// plan to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "curve.h"
#include "line_compiler/compila_linea.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"
#include "records/records.h"

namespace {

// A plan compiled from a line of `lunghezza` metres holding `corpo`.
struct piano_compilato {
    bool riuscito = false;
    int32_t codice = 0;
    int64_t righe = 0;
    std::vector<riga_profilo> righe_piano;
};

piano_compilato compila_piano(int32_t lunghezza, const std::vector<std::string>& corpo) {
    piattaforma::file_in_memoria fs;
    stato_compilazione s;
    s.cartella = "/programma";
    s.nome_scenario = "Verzana_Lopri";
    s.numero_treno = "670";
    s.genera_profilo = 1;
    s.file = &fs;
    std::string testo = "[generale]\r\nlunghezza percorso, " + std::to_string(lunghezza) + "\r\n[curve]\r\n";
    for (const std::string& l : corpo) testo += l + "\r\n";
    testo += "[fine]\r\n";
    fs.file[percorso_linea_txt(s)] = testo;
    piano_compilato p;
    p.riuscito = compila_linea(s);
    p.codice = s.codice_errore;
    p.righe = s.profilo_linea.righe();
    p.righe_piano = tutte_le_righe(s.profilo_linea);
    return p;
}

// The plan fed row by row (lotto 0) or `lotto` rows at a time, as a reader
// of a profile file feeds it.
rilevatore_curve rileva(const piano_compilato& p, size_t lotto = 0) {
    rilevatore_curve r(p.righe);
    if (lotto == 0) {
        for (size_t i = 0; i < p.righe_piano.size(); ++i) r.riga(static_cast<int64_t>(i), p.righe_piano[i]);
    } else {
        for (size_t i = 0; i < p.righe_piano.size(); i += lotto)
            r.righe(static_cast<int64_t>(i), p.righe_piano.data() + i, std::min(lotto, p.righe_piano.size() - i));
    }
    r.fine();
    return r;
}

// Every way of feeding the plan: one row at a time, and in batches that
// split its straights and curves at different rows.
constexpr size_t lotti[] = {0, 1, 7, 4096};

// The curves as the lines an author writes.
std::vector<std::string> come_righe(const std::vector<curva_rilevata>& curve) {
    std::vector<std::string> righe;
    for (const curva_rilevata& c : curve)
        righe.push_back("curva" + std::to_string(c.classe) + (c.sinistra ? "s" : "d") + ", " +
                        std::to_string(c.inizio_m) + ", " + std::to_string(c.lunghezza_m()));
    return righe;
}

bool stesse_righe(const std::vector<riga_profilo>& a, const std::vector<riga_profilo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t c = 0; c < 2; ++c)
            if (a[i][c].tag != b[i][c].tag ||
                std::bit_cast<uint64_t>(a[i][c].numero) != std::bit_cast<uint64_t>(b[i][c].numero))
                return false;
    return true;
}

struct curva_attesa {
    int64_t inizio, fine;
    int classe;
    bool sinistra;
};

struct caso_curve {
    const char* nome;
    int32_t lunghezza;
    std::vector<std::string> corpo;
    std::vector<curva_attesa> attese;
};

// A line of 1000 m has rows 0..8000 and cells 0..160: a curve line may start
// up to 7900 m; completing the plan runs straight to row 7998.
const caso_curve casi[] = {
    {"nessuna_curva", 1000, {}, {}},
    {"due_curve_separate", 1000, {"curvad4, 1000, 500", "curvas2, 2000, 300"},
     {{1000, 1500, 4, false}, {2000, 2300, 2, true}}},
    // The second starts before the first ends: it turns only the rows after.
    {"sovrapposte", 1000, {"curvad1, 1000, 600", "curvas3, 1400, 400"}, {{1000, 1600, 1, false}, {1600, 1800, 3, true}}},
    {"una_dentro_l_altra", 1000, {"curvad1, 1000, 600", "curvas3, 1100, 100"}, {{1000, 1600, 1, false}}},
    // Two of one class end to end are one run of rows.
    {"contigue_della_stessa_classe", 1000, {"curvad5, 1000, 100", "curvad5, 1100, 100"}, {{1000, 1200, 5, false}}},
    {"contigue_di_lato_opposto", 1000, {"curvad5, 1000, 100", "curvas5, 1100, 100"},
     {{1000, 1100, 5, false}, {1100, 1200, 5, true}}},
    // The plan's first traced row is row 2: a curve from 0 turns rows 2 to 100.
    {"dall_origine", 1000, {"curvas3, 0, 100"}, {{1, 100, 3, true}}},
    {"lunghezza_zero_e_negativa", 1000, {"curvad3, 1000, 0", "curvad3, 2000, -50"}, {}},
    // Cut at the plan's last row (8000), and one ending a row before it.
    {"tagliata_all_ultima_riga", 1000, {"curvas6, 7800, 500"}, {{7800, 8000, 6, true}}},
    {"finisce_alla_penultima_riga", 1000, {"curvad6, 7800, 199"}, {{7800, 7999, 6, false}}},
    // The second turns rows 7951..8000; starting at 7950 it would fail the
    // range check (7950 + 100 > 8000), so it is written from 7900, on rows
    // the first one already turned.
    {"sovrapposta_oltre_l_ultimo_inizio", 1000, {"curvad6, 7800, 150", "curvas6, 7850, 500"},
     {{7800, 7950, 6, false}, {7900, 8000, 6, true}}},
    {"ogni_classe_ogni_lato", 1000,
     {"curva1d, 100, 50", "curva1s, 200, 50", "curva2d, 300, 50", "curva2s, 400, 50", "curva3d, 500, 50",
      "curva3s, 600, 50", "curva4d, 700, 50", "curva4s, 800, 50", "curva5d, 900, 50", "curva5s, 1000, 50",
      "curva6d, 1100, 50", "curva6s, 1200, 50"},
     {{100, 150, 1, false}, {200, 250, 1, true}, {300, 350, 2, false}, {400, 450, 2, true}, {500, 550, 3, false},
      {600, 650, 3, true}, {700, 750, 4, false}, {800, 850, 4, true}, {900, 950, 5, false}, {1000, 1050, 5, true},
      {1100, 1150, 6, false}, {1200, 1250, 6, true}}},
    // The longest line: its curves end below row 1000000, the plan then runs
    // straight past it to row 1006998.
    {"fino_a_un_milione", 1000000, {"curvad6, 2000, 500", "curvas1, 990000, 9999"},
     {{2000, 2500, 6, false}, {990000, 999999, 1, true}}},
};

class curve_dal_piano : public ::testing::TestWithParam<caso_curve> {};

TEST_P(curve_dal_piano, trovate_e_ritracciate) {
    const caso_curve& caso = GetParam();
    const piano_compilato p = compila_piano(caso.lunghezza, caso.corpo);
    ASSERT_TRUE(p.riuscito);
    ASSERT_EQ(p.codice, 0);
    for (size_t lotto : lotti) {
        SCOPED_TRACE(lotto);
        const rilevatore_curve r = rileva(p, lotto);
        EXPECT_TRUE(r.esatto());
        ASSERT_EQ(r.curve().size(), caso.attese.size());
        for (size_t i = 0; i < caso.attese.size(); ++i) {
            const curva_rilevata& c = r.curve()[i];
            const curva_attesa& a = caso.attese[i];
            EXPECT_EQ(c.inizio_m, a.inizio) << i;
            EXPECT_EQ(c.fine_m, a.fine) << i;
            EXPECT_EQ(c.classe, a.classe) << i;
            EXPECT_EQ(c.sinistra, a.sinistra) << i;
            EXPECT_EQ(c.k, (a.sinistra ? -1 : 1) * curvatura_classi[a.classe - 1]) << i;
        }
        const piano_compilato di_nuovo = compila_piano(caso.lunghezza, come_righe(r.curve()));
        ASSERT_TRUE(di_nuovo.riuscito);
        EXPECT_TRUE(stesse_righe(p.righe_piano, di_nuovo.righe_piano));
    }
}

INSTANTIATE_TEST_SUITE_P(curve, curve_dal_piano, ::testing::ValuesIn(casi),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(curve, righe_date_come_numeri_come_righe_intere) {
    const piano_compilato p = compila_piano(1000, {"curvad4, 1000, 500", "curvas6, 7800, 500"});
    rilevatore_curve r(p.righe);
    // Only the rows holding points; the empty ones after them are skipped.
    for (size_t i = 0; i < p.righe_piano.size(); ++i)
        if (p.righe_piano[i][0].tag != valore_profilo::vuoto)
            r.riga(static_cast<int64_t>(i), p.righe_piano[i][0].numero, p.righe_piano[i][1].numero);
    r.fine();
    EXPECT_TRUE(r.esatto());
    EXPECT_EQ(r.curve(), rileva(p).curve());
}

// A curve reaching row 1000000 ends the build (code 103) with the plan traced
// up to that row and empty after it: no curve lines of a good build trace it.
TEST(curve, oltre_un_milione_il_piano_piu_vicino) {
    const piano_compilato p = compila_piano(1000000, {"curvas1, 990000, 20000"});
    ASSERT_FALSE(p.riuscito);
    ASSERT_EQ(p.codice, 103);
    const rilevatore_curve r = rileva(p);
    EXPECT_FALSE(r.esatto());
    ASSERT_EQ(r.curve().size(), 1u);
    EXPECT_EQ(r.curve()[0].inizio_m, 990000);
    EXPECT_EQ(r.curve()[0].fine_m, 999999);
    // Row 1000000 holds the curve's point, which the curves can only trace
    // straight; the rows after it are empty, where the curves trace points up
    // to row 1006998.
    EXPECT_EQ(r.righe_diverse(), 1006998 - 1000000 + 1);
    ASSERT_FALSE(r.differenze().empty());
    EXPECT_EQ(r.differenze()[0].riga, 1000000);
    EXPECT_EQ(r.differenze()[1].nel_piano[0].tag, valore_profilo::vuoto);
    EXPECT_EQ(r.differenze()[1].dalle_curve[0].tag, valore_profilo::doppio);
    EXPECT_EQ(r.differenze().size(), rilevatore_curve::differenze_tenute);
}

struct caso_ritocco {
    const char* nome;
    int64_t riga;
    int colonna;
    double nuovo;  // NaN: the row made empty
    int64_t diverse;
};

// Hand edits of one value: the curves stay those of the plan around it,
// and only the edited row is named.
const caso_ritocco ritocchi[] = {
    {"in_un_rettilineo", 3000, 0, 0.5, 1},
    {"in_una_curva", 1200, 1, 1199.0, 1},
    {"riga_iniziale", 1, 1, 2.0, 1},
    {"riga_svuotata", 1300, 0, std::numeric_limits<double>::quiet_NaN(), 1},
};

class curve_ritoccate : public ::testing::TestWithParam<caso_ritocco> {};

TEST_P(curve_ritoccate, la_riga_cambiata_e_nominata) {
    const caso_ritocco& caso = GetParam();
    piano_compilato p = compila_piano(1000, {"curvad4, 1000, 500"});
    const riga_profilo originale = p.righe_piano[static_cast<size_t>(caso.riga)];
    riga_profilo& riga = p.righe_piano[static_cast<size_t>(caso.riga)];
    if (std::isnan(caso.nuovo))
        riga = riga_profilo{};
    else
        riga[static_cast<size_t>(caso.colonna)].numero = caso.nuovo;
    for (size_t lotto : lotti) {
        SCOPED_TRACE(lotto);
        const rilevatore_curve r = rileva(p, lotto);
        EXPECT_FALSE(r.esatto());
        EXPECT_EQ(r.righe_diverse(), caso.diverse);
        ASSERT_EQ(r.differenze().size(), 1u);
        EXPECT_EQ(r.differenze()[0].riga, caso.riga);
        EXPECT_EQ(r.differenze()[0].nel_piano, riga);
        EXPECT_EQ(r.differenze()[0].dalle_curve, originale);
        ASSERT_EQ(r.curve().size(), 1u);
        EXPECT_EQ(r.curve()[0].inizio_m, 1000);
        EXPECT_EQ(r.curve()[0].fine_m, 1500);
    }
}

INSTANTIATE_TEST_SUITE_P(curve, curve_ritoccate, ::testing::ValuesIn(ritocchi),
                         [](const auto& info) { return std::string(info.param.nome); });

// The batches take stretches of straight and curved rows at once; whatever
// a plan holds, they find what riga() finds one row at a time. Edits inside
// the curves end a stretch there and hand the rows over to riga(): a point
// repeated, three times, a step of a millimetre, a point 2^31 m away, a
// step of 3 m, an empty row.
TEST(curve, a_lotti_come_riga_per_riga_su_piani_ritoccati) {
    const piano_compilato base = compila_piano(3000, {"curvad6, 1000, 300", "curvas1, 1600, 500", "curvad4, 2400, 200"});
    ASSERT_TRUE(base.riuscito);
    struct ritocco {
        const char* nome;
        std::function<void(std::vector<riga_profilo>&)> fai;
    };
    const ritocco ritocchi_curva[] = {
        {"nessuno", [](auto&) {}},
        {"punto_ripetuto", [](auto& r) { r[1100] = r[1099]; }},
        {"punti_ripetuti", [](auto& r) { r[1100] = r[1101] = r[1102] = r[1099]; }},
        {"passo_di_un_millimetro", [](auto& r) { r[1700][0].numero = r[1699][0].numero + 0.001, r[1700][1].numero = r[1699][1].numero; }},
        {"punto_lontanissimo", [](auto& r) { r[2450][0].numero = 0x1p31; }},
        {"passo_di_tre_metri", [](auto& r) { r[1200][1].numero += 3; }},
        {"riga_vuota_in_curva", [](auto& r) { r[1150] = riga_profilo{}; }},
    };
    for (const ritocco& t : ritocchi_curva) {
        piano_compilato p = base;
        t.fai(p.righe_piano);
        const rilevatore_curve una = rileva(p);
        for (size_t lotto : {size_t{1}, size_t{7}, size_t{4096}}) {
            const rilevatore_curve a_lotti = rileva(p, lotto);
            EXPECT_EQ(a_lotti.curve(), una.curve()) << t.nome << " a lotti di " << lotto;
            EXPECT_EQ(a_lotti.righe_diverse(), una.righe_diverse()) << t.nome << " a lotti di " << lotto;
            ASSERT_EQ(a_lotti.differenze().size(), una.differenze().size()) << t.nome;
            for (size_t i = 0; i < una.differenze().size(); ++i) {
                EXPECT_EQ(a_lotti.differenze()[i].riga, una.differenze()[i].riga) << t.nome;
                EXPECT_TRUE(stesse_righe({a_lotti.differenze()[i].dalle_curve}, {una.differenze()[i].dalle_curve}))
                    << t.nome;
            }
        }
    }
}

TEST(curve, righe_fuori_ordine_rifiutate) {
    rilevatore_curve r(8001);
    r.riga(0, 0, 0);
    r.riga(1, 0, 1);
    EXPECT_THROW(r.riga(1, 0, 1), std::logic_error);
    r.fine();
    EXPECT_THROW(r.riga(9000, 0, 0), std::logic_error);
}

}  // namespace
