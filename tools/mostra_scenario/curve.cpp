#include "curve.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "records/posizioni.h"
#include "records/regole.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool stessi_bit(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool stesso_valore(const valore_profilo& a, const valore_profilo& b) {
    return a.tag == b.tag && (a.tag == valore_profilo::vuoto || stessi_bit(a.numero, b.numero));
}

// Every k a row can be turned by: straight, then each class to the right and
// to the left.
constexpr size_t numero_candidati = 1 + 2 * std::size(curvatura_classi);
std::array<double, numero_candidati> candidati() {
    std::array<double, numero_candidati> k{};
    for (size_t i = 0; i < std::size(curvatura_classi); ++i) {
        k[1 + 2 * i] = curvatura_classi[i];
        k[2 + 2 * i] = -curvatura_classi[i];
    }
    return k;
}

int classe_di(double k) {
    for (size_t i = 0; i < std::size(curvatura_classi); ++i)
        if (stessi_bit(std::fabs(k), curvatura_classi[i])) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

rilevatore_curve::rilevatore_curve(int64_t righe) : righe_(std::max<int64_t>(righe, 0)) {
    // Rows 0..lunghezza_estesa. Completing the plan traces straight up to
    // two rows before its last; a curve line must pass the range check
    // a + 100 <= 50 x ultima_cella, and a curve whose rows reach
    // cursore_profilo_massimo ends the build with an error.
    const int64_t lunghezza_estesa = righe_ - 1;
    ultima_riga_diritta_ = lunghezza_estesa - 2;
    const int64_t ultima_cella = dividi_arrotonda(lunghezza_estesa, metri_per_cella);
    inizio_massimo_ = std::min(metri_per_cella * ultima_cella - margine_oggetti, cursore_profilo_massimo - 2);
}

void rilevatore_curve::riga(int64_t indice, double x, double y) {
    if (indice < 2)
        riga(indice, {valore_profilo::da_intero(static_cast<int16_t>(x)), valore_profilo::da_intero(static_cast<int16_t>(y))});
    else
        riga(indice, {valore_profilo::da_doppio(x), valore_profilo::da_doppio(y)});
}

void rilevatore_curve::confronta(int64_t indice, const riga_profilo& nel_piano, const riga_profilo& dalle_curve) {
    if (stesso_valore(nel_piano[0], dalle_curve[0]) && stesso_valore(nel_piano[1], dalle_curve[1])) return;
    ++righe_diverse_;
    if (differenze_.size() < differenze_tenute) differenze_.push_back({indice, nel_piano, dalle_curve});
}

void rilevatore_curve::chiudi_tratto(int64_t ultima_riga) {
    if (k_tratto_ != 0)
        curve_.push_back({inizio_tratto_, ultima_riga, classe_di(k_tratto_), k_tratto_ < 0, k_tratto_});
    k_tratto_ = 0;
}

void rilevatore_curve::riga(int64_t indice, const riga_profilo& valori) {
    if (finito_) throw std::logic_error("riga " + std::to_string(indice) + " del profilo dopo la fine");
    if (indice < prossima_) throw std::logic_error("riga " + std::to_string(indice) + " del profilo fuori ordine");
    while (prossima_ < indice) riga(prossima_, riga_profilo{});
    const int64_t r = prossima_++;

    // Rows 0 and 1: the origin, then one metre along +y.
    if (r < 2) {
        riga_profilo inizio{};
        if (r < righe_) inizio = {valore_profilo::da_intero(0), valore_profilo::da_intero(static_cast<int16_t>(r))};
        confronta(r, valori, inizio);
        x0_ = x1_, y0_ = y1_;
        x1_ = 0, y1_ = static_cast<double>(r);
        return;
    }
    if (!traccia_ || r >= righe_) {
        confronta(r, valori, riga_profilo{});
        return;
    }

    // Which k the row may be turned by, given the run before it: a straight
    // row only where completing the plan reaches; a curved one below the
    // limit, and a new curve only where a curve line can start (after a
    // straight run its start is the row before; after a curve it may start
    // earlier, on the rows already turned).
    const bool dopo_diritto = k_tratto_ == 0;
    auto ammesso = [&](double k) {
        if (k == 0) return r <= ultima_riga_diritta_;
        if (r >= cursore_profilo_massimo) return false;
        if (stessi_bit(k, k_tratto_) || !dopo_diritto) return true;
        return r - 1 <= inizio_massimo_;
    };

    static const std::array<double, numero_candidati> tutti = candidati();
    const bool pieno = valori[0].tag != valore_profilo::vuoto && valori[1].tag != valore_profilo::vuoto;
    bool trovato = false;
    double scelto = 0;
    if (pieno) {
        // The exact k wins: no two k give the same point, their steps differ
        // by at least 0.0001 m across the heading. A row no k gives exactly
        // (a value edited by hand) keeps the run's own k, so that the rows
        // after it are still found; failing that, the nearest point wins.
        // The exact one is looked for first, the nearest only when none is.
        bool esatto = false;
        for (double k : tutti) {
            if (!ammesso(k)) continue;
            double xn, yn;
            punto_successivo(x0_, y0_, x1_, y1_, k, xn, yn);
            if (stessi_bit(xn, valori[0].numero) && stessi_bit(yn, valori[1].numero)) {
                esatto = trovato = true, scelto = k;
                break;
            }
        }
        double migliore = std::numeric_limits<double>::infinity();
        for (size_t i = 0; !esatto && i < tutti.size(); ++i) {
            const double k = tutti[i];
            if (!ammesso(k)) continue;
            double xn, yn;
            punto_successivo(x0_, y0_, x1_, y1_, k, xn, yn);
            double distanza = std::hypot(xn - valori[0].numero, yn - valori[1].numero);
            if (std::isnan(distanza)) distanza = std::numeric_limits<double>::max();
            if (!trovato || distanza < migliore) trovato = true, migliore = distanza, scelto = k;
        }
        if (!esatto && ammesso(k_tratto_)) scelto = k_tratto_;
    } else if (r <= ultima_riga_diritta_) {
        // An empty row where every plan holds a point: the run goes on.
        trovato = true, scelto = ammesso(k_tratto_) ? k_tratto_ : 0;
    }

    if (!trovato) {
        // No curve line reaches this row: the plan the curves trace ends here.
        chiudi_tratto(r - 1);
        traccia_ = false;
        confronta(r, valori, riga_profilo{});
        return;
    }
    if (!stessi_bit(scelto, k_tratto_)) {
        chiudi_tratto(r - 1);
        k_tratto_ = scelto;
        inizio_tratto_ = dopo_diritto ? r - 1 : std::min(r - 1, inizio_massimo_);
    }
    double xn, yn;
    punto_successivo(x0_, y0_, x1_, y1_, scelto, xn, yn);
    confronta(r, valori, {valore_profilo::da_doppio(xn), valore_profilo::da_doppio(yn)});
    x0_ = x1_, y0_ = y1_, x1_ = xn, y1_ = yn;
}

void rilevatore_curve::righe(int64_t prima, const riga_profilo* valori, size_t n) {
    size_t i = 0;
    while (i < n) {
        // A stretch of straight rows after a straight run, exactly as fed,
        // taken in one tight loop: straight is the first k riga() tries, and
        // an exact match is what it takes.
        if (!finito_ && traccia_ && k_tratto_ == 0 && prossima_ >= 2 && prima + static_cast<int64_t>(i) == prossima_ &&
            prossima_ <= ultima_riga_diritta_) {
            const size_t inizio = i;
            const size_t fine = static_cast<size_t>(
                std::min<int64_t>(static_cast<int64_t>(n), static_cast<int64_t>(i) + ultima_riga_diritta_ - prossima_ + 1));
            auto diritta = [](const riga_profilo& v, double x0, double y0, double x1, double y1) {
                if (v[0].tag != valore_profilo::doppio || v[1].tag != valore_profilo::doppio) return false;
                double xn, yn;
                punto_diritto(x0, y0, x1, y1, xn, yn);
                return stessi_bit(xn, v[0].numero) && stessi_bit(yn, v[1].numero);
            };
            // The first two rows step from the points kept; the rest from the
            // two rows before them as read, the same bits once they matched.
            if (i < fine && diritta(valori[i], x0_, y0_, x1_, y1_)) {
                ++i;
                if (i < fine && diritta(valori[i], x1_, y1_, valori[i - 1][0].numero, valori[i - 1][1].numero)) {
                    ++i;
#if defined(__SSE2__)
                    // x and y side by side, each lane punto_diritto's own
                    // IEEE operations: x1 + (x1 - x0).
                    auto punto = [](const riga_profilo& v) {
                        return _mm_loadh_pd(_mm_load_sd(&v[0].numero), &v[1].numero);
                    };
                    __m128d p0 = punto(valori[i - 2]), p1 = punto(valori[i - 1]);
                    for (; i < fine; ++i) {
                        const riga_profilo& v = valori[i];
                        if (v[0].tag != valore_profilo::doppio || v[1].tag != valore_profilo::doppio) break;
                        const __m128d p = punto(v);
                        const __m128d atteso = _mm_add_pd(p1, _mm_sub_pd(p1, p0));
                        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(atteso), _mm_castpd_si128(p))) != 0xFFFF)
                            break;
                        p0 = p1, p1 = p;
                    }
#else
                    while (i < fine && diritta(valori[i], valori[i - 2][0].numero, valori[i - 2][1].numero,
                                               valori[i - 1][0].numero, valori[i - 1][1].numero))
                        ++i;
#endif
                }
            }
            const size_t prese = i - inizio;
            if (prese >= 2) {
                x0_ = valori[i - 2][0].numero, y0_ = valori[i - 2][1].numero;
            } else if (prese == 1) {
                x0_ = x1_, y0_ = y1_;
            }
            if (prese >= 1) x1_ = valori[i - 1][0].numero, y1_ = valori[i - 1][1].numero;
            prossima_ += static_cast<int64_t>(prese);
            if (i == n) return;
        }
        // A stretch of rows going on with the run's curve, exactly as fed.
        // riga() takes the first k, in its order, that gives the row exactly;
        // where the step is at least 1 cm across x or y and at most 1024 m,
        // and the point within 2^30 m of the origin, no two k give the same
        // point (they part by at least 0.0001 x the step, across it, and
        // rounding moves a coordinate by less than 2^-22 m), so the run's own
        // k is that one. The steps traced from rows 0 and 1 are about 1 m
        // long: the bounds only keep the reasoning true for any state.
        if (!finito_ && traccia_ && k_tratto_ != 0 && prossima_ >= 2 && prima + static_cast<int64_t>(i) == prossima_ &&
            prossima_ < std::min(righe_, cursore_profilo_massimo)) {
            const double k = k_tratto_;
            double x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
            const size_t inizio = i;
            const size_t fine = static_cast<size_t>(std::min<int64_t>(
                static_cast<int64_t>(n), static_cast<int64_t>(i) + std::min(righe_, cursore_profilo_massimo) - prossima_));
            for (; i < fine; ++i) {
                const riga_profilo& v = valori[i];
                const double x = v[0].numero, y = v[1].numero;
                if (v[0].tag != valore_profilo::doppio || v[1].tag != valore_profilo::doppio) break;
                const double dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
                if (!(std::fabs(x1) < 0x1p30 && std::fabs(y1) < 0x1p30 && dx <= 1024 && dy <= 1024 && (dx >= 0.01 || dy >= 0.01)))
                    break;
                double xn, yn;
                punto_in_curva(x0, y0, x1, y1, k, xn, yn);
                if (!stessi_bit(xn, x) || !stessi_bit(yn, y)) break;
                x0 = x1, y0 = y1, x1 = x, y1 = y;
            }
            x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
            prossima_ += static_cast<int64_t>(i - inizio);
            if (i == n) return;
            if (i > inizio) continue;
        }
        riga(prima + static_cast<int64_t>(i), valori[i]);
        ++i;
    }
}

void rilevatore_curve::fine() {
    if (finito_) return;
    while (prossima_ < righe_) riga(prossima_, riga_profilo{});
    if (traccia_) chiudi_tratto(prossima_ - 1);
    finito_ = true;
}
