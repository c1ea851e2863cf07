// The track plan's length: the sum, in row order, of each row's distance
// from the one before, one addition after another. The description sums a
// run of identical steps at once; whatever the run, the plan or the batches
// the rows come in, the result must be the very double the one-by-one sum
// gives, since the JSON document prints it whole.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "descrizione.h"
#include "records/profilo.h"

namespace {

uint64_t bit(double v) { return std::bit_cast<uint64_t>(v); }

double una_alla_volta(double s, double t, int64_t n) {
    for (int64_t i = 0; i < n; ++i) s += t;
    return s;
}

TEST(lunghezza_tracciato, somma_ripetuta_come_una_addizione_alla_volta) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct caso {
        const char* nome;
        double s, t;
        int64_t n;
    };
    const caso casi[] = {
        {"da_zero", 0, 1.0004, 100000},
        {"passo_di_un_metro_esatto", 0, 1, 1000000},
        {"passo_tipico_lungo_la_linea", 12345.678, 1.0000049999875, 1000000},
        // s crosses 2^14, 2^15, ...: the step rounds to a new multiple each time.
        {"attraversa_molte_potenze_di_due", 16383.9, 1.0000000001234567, 2000000},
        {"sotto_una_potenza_di_due", 0x1p20 - 3, 1.0000000000000002, 10},
        // t an odd number of half ulps of s (2^-32 at 2^20): a tie, rounded to even.
        {"pareggio", 0x1p20, 0x1p-33 * 3, 1000},
        {"pareggio_da_un_valore_dispari", 0x1p20 + 0x1p-32, 0x1p-33, 1000},
        {"passo_sotto_mezzo_ulp", 1e15, 0.01, 1000},
        {"passo_di_mezzo_ulp", 0x1p53, 1, 1000},
        {"passo_zero", 5, 0, 10},
        {"passo_meno_zero", 5, -0.0, 10},
        {"passo_piu_grande_della_somma", 1, 3.5, 50},
        {"somma_minuscola", 1e-300, 1e-301, 1000},
        {"somma_enorme", 1e300, 1e290, 1000},
        {"verso_l_infinito", DBL_MAX / 2, DBL_MAX / 4, 5},
        {"passo_nan", 3, nan, 10},
        {"somma_nan", nan, 1, 10},
        {"passo_infinito", 3, inf, 10},
        {"passo_denormale", 1e-310, 1e-320, 100},
        {"una_sola", 7.25, 1.1, 1},
        {"nessuna", 7.25, 1.1, 0},
    };
    for (const caso& c : casi)
        EXPECT_EQ(bit(somma_ripetuta(c.s, c.t, c.n)), bit(una_alla_volta(c.s, c.t, c.n))) << c.nome;

    // Steps as a plan's straight stretches give them, from anywhere on a line.
    std::mt19937_64 caso_a_caso(26);
    std::uniform_real_distribution<double> somma(0, 2e6), angolo(0, 6.283185307179586);
    std::uniform_int_distribution<int64_t> quante(1, 200000);
    for (int i = 0; i < 300; ++i) {
        const double a = angolo(caso_a_caso), s = somma(caso_a_caso);
        const double dx = std::sin(a), dy = std::cos(a);
        const double t = std::sqrt(dx * dx + dy * dy);
        const int64_t n = quante(caso_a_caso);
        ASSERT_EQ(bit(somma_ripetuta(s, t, n)), bit(una_alla_volta(s, t, n))) << s << " + " << t << " x " << n;
    }
}

// The length as the description defined it before runs were summed at once:
// row by row, until a row past `fino_a` or without both coordinates.
struct attesa {
    std::optional<double> lunghezza;
    int64_t ultima = 0;
};

attesa riga_per_riga(const std::vector<riga_profilo>& righe, int64_t fino_a) {
    attesa a;
    auto tracciata = [](const riga_profilo& x) {
        return x[0].tag != valore_profilo::vuoto && x[1].tag != valore_profilo::vuoto;
    };
    if (fino_a < 1 || righe.empty() || !tracciata(righe[0])) return a;
    double somma = 0;
    for (int64_t r = 1; r < static_cast<int64_t>(righe.size()) && r <= fino_a; ++r) {
        const riga_profilo &p = righe[static_cast<size_t>(r - 1)], &q = righe[static_cast<size_t>(r)];
        if (!tracciata(q)) break;
        const double dx = q[0].numero - p[0].numero, dy = q[1].numero - p[1].numero;
        somma += std::sqrt(dx * dx + dy * dy);
        a.ultima = r;
    }
    a.lunghezza = somma;
    return a;
}

attesa a_lotti(const std::vector<riga_profilo>& righe, int64_t fino_a, size_t lotto) {
    misura_tracciato m(fino_a);
    for (size_t i = 0; i < righe.size(); i += lotto)
        m.righe(static_cast<int64_t>(i), righe.data() + i, std::min(lotto, righe.size() - i));
    return {m.lunghezza(), m.ultima_riga()};
}

std::vector<riga_profilo> piano(int64_t righe, const std::vector<piano_profilo::tratto>& tratti) {
    piano_profilo p;
    p.crea(righe);
    p.inizia();
    int64_t da = 2;
    for (const auto& t : tratti) {
        p.aggiungi_punti(da, t.fine, t.k);
        da = t.fine;
    }
    return tutte_le_righe(p);
}

TEST(lunghezza_tracciato, come_riga_per_riga_su_ogni_piano) {
    // Long straight stretches after curves (steps identical for long runs,
    // changing where a coordinate crosses a power of two), curves (every
    // step different), and the empty rows after the points.
    const auto lungo = piano(300001, {{20000, 0}, {20700, 0.003}, {150000, 0}, {150400, -0.001}, {299990, 0}});
    const auto curvo = piano(5001, {{1000, 0.0001}, {3000, -0.002}, {4990, 0.0004}});
    // Edited by hand: a row without a point in the middle, a double where
    // rows 0 and 1 hold 16-bit integers, a not-a-number, a repeated point.
    auto a_mano = piano(3001, {{2990, 0}});
    a_mano[1500][1] = {};
    auto con_doppio = a_mano;
    con_doppio[0][0] = valore_profilo::da_doppio(0);
    auto con_nan = piano(3001, {{2990, 0.002}});
    con_nan[700][0] = valore_profilo::da_doppio(std::numeric_limits<double>::quiet_NaN());
    auto fermo = piano(3001, {{2990, 0}});
    for (int64_t r = 1000; r < 1200; ++r) fermo[static_cast<size_t>(r)] = fermo[999];
    auto senza_origine = piano(3001, {{2990, 0}});
    senza_origine[0][1] = {};

    struct caso {
        const char* nome;
        const std::vector<riga_profilo>& righe;
    };
    const caso piani[] = {{"lungo", lungo},           {"curvo", curvo},   {"a_mano", a_mano},
                          {"con_doppio", con_doppio}, {"con_nan", con_nan}, {"fermo", fermo},
                          {"senza_origine", senza_origine}};
    for (const caso& c : piani) {
        const int64_t ultima = static_cast<int64_t>(c.righe.size()) - 1;
        for (int64_t fino_a : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{777}, ultima - 10, ultima}) {
            const attesa a = riga_per_riga(c.righe, fino_a);
            for (size_t lotto : {size_t{1}, size_t{3}, size_t{512}, c.righe.size()}) {
                const attesa b = a_lotti(c.righe, fino_a, lotto);
                ASSERT_EQ(a.lunghezza.has_value(), b.lunghezza.has_value()) << c.nome << " fino a " << fino_a;
                if (a.lunghezza) {
                    EXPECT_EQ(bit(*a.lunghezza), bit(*b.lunghezza))
                        << c.nome << " fino a " << fino_a << " a lotti di " << lotto;
                    EXPECT_EQ(a.ultima, b.ultima) << c.nome << " fino a " << fino_a << " a lotti di " << lotto;
                }
            }
        }
    }
}

// A not-a-number coordinate makes the length one, and the listing prints its
// sign: that of the last such step. Here y of row 500 is +NaN (the steps to
// rows 500 and 501 are +NaN), then x of row 900 is -NaN (the steps to rows
// 900 and 901 are -NaN), so the length is -NaN; the other way round, +NaN.
TEST(lunghezza_tracciato, segno_del_non_numero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const bool negativo_dopo : {true, false}) {
        auto righe = piano(3001, {{2990, 0.001}});
        righe[500][1] = valore_profilo::da_doppio(negativo_dopo ? nan : -nan);
        righe[900][0] = valore_profilo::da_doppio(negativo_dopo ? -nan : nan);
        for (size_t lotto : {size_t{1}, size_t{512}}) {
            const attesa a = a_lotti(righe, 2000, lotto);
            ASSERT_TRUE(a.lunghezza);
            EXPECT_TRUE(std::isnan(*a.lunghezza));
            EXPECT_EQ(std::signbit(*a.lunghezza), negativo_dopo) << lotto;
            EXPECT_EQ(a.ultima, 2000);
        }
    }
}

// Hand-worked: along +y every step is exactly 1 m, so the length to row r is r.
TEST(lunghezza_tracciato, diritto_lungo_y) {
    const auto righe = piano(20001, {{19990, 0}});
    misura_tracciato m(12345);
    m.righe(0, righe.data(), righe.size());
    ASSERT_TRUE(m.lunghezza());
    EXPECT_EQ(*m.lunghezza(), 12345.0);
    EXPECT_EQ(m.ultima_riga(), 12345);
    // To the last point (row 19989) when the line reaches past it.
    misura_tracciato oltre(20000);
    oltre.righe(0, righe.data(), righe.size());
    EXPECT_EQ(*oltre.lunghezza(), 19989.0);
    EXPECT_EQ(oltre.ultima_riga(), 19989);
}

}  // namespace
