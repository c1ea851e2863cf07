/*
 * Stores the track plan as runs of constant curvature and rebuilds its points on demand. crea
 * sizes the plan, inizia claims rows 0 and 1, and aggiungi_punti must then be called with
 * contiguous ranges from row 2. A range whose k has the same bits as the last run's k extends that
 * run. cammino_profilo replays the runs in batches from the two starting rows, and righe_profilo
 * uses it to rebuild any window, leaving rows past the traced points empty.
 */
#include "records/profilo.h"

#include <algorithm>
#include <bit>
#include <string>

#include "records/records.h"

namespace {

[[noreturn]] void riga_inesistente(int64_t r) {
    throw guasto_esecuzione("riga " + std::to_string(r) + " del profilo inesistente");
}

}  // namespace

void piano_profilo::crea(int64_t righe) {
    righe_ = righe;
    righe_iniziali_ = 0;
    tratti_.clear();
}

void piano_profilo::inizia() {
    if (righe_ < 1) riga_inesistente(0);
    // Set between the two checks, so a one-row plan still records row 0 before it fails on row 1.
    righe_iniziali_ = 1;
    if (righe_ < 2) riga_inesistente(1);
    righe_iniziali_ = 2;
}

void piano_profilo::aggiungi_punti(int64_t da, int64_t a, double k) {
    // An empty or reversed range appends nothing and checks nothing.
    if (da >= a) return;
    // The first point reads rows da-2 and da-1 and writes row da; each later
    // one reads rows already checked and writes the next.
    for (int64_t riga : {da - 2, da - 1, da})
        if (riga < 0 || riga >= righe_) riga_inesistente(riga);
    // Ranges must join end to end: after points up to row 10, the next call must start at 10, and
    // any gap or overlap throws.
    if (da != fine_punti()) throw guasto_esecuzione("riga " + std::to_string(da) + " del profilo fuori ordine");
    // With 100 rows and a range of 98..105, the run reaches row 100, then row 100 is named as
    // missing.
    const int64_t fine = std::min(a, righe_);
    // Bits, not value: a run keeps exactly the k its points were turned by.
    if (!tratti_.empty() && std::bit_cast<uint64_t>(tratti_.back().k) == std::bit_cast<uint64_t>(k))
        tratti_.back().fine = fine;
    else
        tratti_.push_back({fine, k});
    if (fine < a) riga_inesistente(fine);
}

cammino_profilo::cammino_profilo(const piano_profilo& piano)
    : piano_(piano), y1_(piano.righe_iniziali() >= 2 ? 1.0 : 0.0) {}

size_t cammino_profilo::prossimi(double* x, double* y, size_t n) {
    const std::vector<piano_profilo::tratto>& tratti = piano_.tratti();
    size_t dati = 0;
    double x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
    int64_t r = riga_;
    while (dati < n && tratto_ < tratti.size()) {
        const piano_profilo::tratto& t = tratti[tratto_];
        // The segment ends at the run's end or when the batch is full: with r = 2, room 256 and a
        // run ending at 1000, it stops at 258.
        const int64_t fine = std::min<int64_t>(t.fine, r + static_cast<int64_t>(n - dati));
        const double k = t.k;
        // k is tested once per segment; both loops perform the same step as punto_successivo.
        if (k == 0) {
            for (; r < fine; ++r, ++dati) {
                double xn, yn;
                punto_diritto(x0, y0, x1, y1, xn, yn);
                x[dati] = xn, y[dati] = yn;
                x0 = x1, y0 = y1, x1 = xn, y1 = yn;
            }
        } else {
            for (; r < fine; ++r, ++dati) {
                double xn, yn;
                punto_in_curva(x0, y0, x1, y1, k, xn, yn);
                x[dati] = xn, y[dati] = yn;
                x0 = x1, y0 = y1, x1 = xn, y1 = yn;
            }
        }
        // A run is left only when its end is reached; a full batch leaves it current, so the next
        // call resumes inside it.
        if (r == t.fine) ++tratto_;
    }
    // The last two points and the row are kept, so the next call continues exactly where this one
    // stopped.
    x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
    riga_ = r;
    return dati;
}

std::vector<riga_profilo> righe_profilo(const piano_profilo& p, int64_t da, int64_t a) {
    // Clamped to 0..righe, with a kept at least da, so a negative or reversed window gives an
    // empty vector.
    da = std::clamp<int64_t>(da, 0, p.righe());
    a = std::clamp<int64_t>(a, da, p.righe());
    std::vector<riga_profilo> righe(static_cast<size_t>(a - da));
    auto metti = [&](int64_t r, const riga_profilo& riga) {
        // Rows outside the window are computed anyway, because later rows depend on them, but they
        // are not stored.
        if (r >= da && r < a) righe[static_cast<size_t>(r - da)] = riga;
    };
    if (p.righe_iniziali() >= 1) metti(0, {valore_profilo::da_intero(0), valore_profilo::da_intero(0)});
    if (p.righe_iniziali() >= 2) metti(1, {valore_profilo::da_intero(0), valore_profilo::da_intero(1)});
    // Each point needs the ones before it: the walk starts at row 2 and
    // stops at a.
    cammino_profilo cammino(p);
    constexpr size_t lotto = 256;
    double x[lotto], y[lotto];
    // The walk always starts at row 2, even for a late window, since each point needs the two
    // before it.
    for (int64_t r = 2; r < a;) {
        const size_t n = cammino.prossimi(x, y, static_cast<size_t>(std::min<int64_t>(lotto, a - r)));
        // No more traced points: the remaining rows keep the empty tag.
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i, ++r) metti(r, {valore_profilo::da_doppio(x[i]), valore_profilo::da_doppio(y[i])});
    }
    return righe;
}

std::vector<riga_profilo> tutte_le_righe(const piano_profilo& p) { return righe_profilo(p, 0, p.righe()); }
