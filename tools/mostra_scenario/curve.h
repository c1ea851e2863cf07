// The curves of a line, recovered from its track plan. The plan is fed one
// row at a time, in order, and is never held: the detector keeps the two
// rows it steps from, the run it is in and its list of curves, so that the
// reader of a profile file can feed it while it reads.
//
// The promise: written back as curve lines (`inizio_m`, length
// `fine_m - inizio_m`, class digit, `s` for a left-hand curve), in the order
// found, the curves make the line compiler trace the same plan to identical
// doubles, rows and tags, whenever the plan is one a build that ended
// without error can trace (`esatto()`). Otherwise they are the closest such
// curves, and `differenze()` names the rows where the plan they trace
// parts from the one fed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/profilo.h"

/// One curve found in the plan: rows inizio_m + 1 to fine_m turned by k.
struct curva_rilevata {
    int64_t inizio_m = 0;  // the curve line's start a
    int64_t fine_m = 0;    // its last turned row, a + l
    int classe = 0;        // 1..6
    bool sinistra = false;  // turns towards -x (k < 0)
    double k = 0;          // the exact curvature per metre the rows were turned by

    int64_t lunghezza_m() const { return fine_m - inizio_m; }
    bool operator==(const curva_rilevata&) const = default;
};

/// A plan row that the recovered curves do not retrace as it was fed.
struct riga_diversa {
    int64_t riga = 0;
    riga_profilo nel_piano;      // as fed
    riga_profilo dalle_curve;    // as the recovered curves trace it
};

class rilevatore_curve {
public:
    /// A plan of `righe` rows (the line length + 7000 + 1).
    explicit rilevatore_curve(int64_t righe);

    /// The next row: rows come in order from 0. A skipped row counts as empty.
    void riga(int64_t indice, const riga_profilo& valori);
    /// The next `n` rows, from row `prima`, as riga() takes them one by one.
    void righe(int64_t prima, const riga_profilo* valori, size_t n);
    /// The next row holding a point: rows 0 and 1 as 16-bit integers, the
    /// rest as doubles, as a build writes them.
    void riga(int64_t indice, double x, double y);
    /// No more rows: the rows not fed count as empty, the last curve is closed.
    void fine();

    const std::vector<curva_rilevata>& curve() const { return curve_; }
    /// True once fine() has run and every row was retraced as fed.
    bool esatto() const { return finito_ && righe_diverse_ == 0; }
    /// How many rows the curves trace otherwise than fed, and the first ones.
    int64_t righe_diverse() const { return righe_diverse_; }
    const std::vector<riga_diversa>& differenze() const { return differenze_; }

    /// At most this many differing rows are kept; the rest are only counted.
    static constexpr size_t differenze_tenute = 20;

private:
    void confronta(int64_t indice, const riga_profilo& nel_piano, const riga_profilo& dalle_curve);
    void chiudi_tratto(int64_t ultima_riga);

    int64_t righe_;
    int64_t ultima_riga_diritta_;  // the last row completing the plan traces straight
    int64_t inizio_massimo_;       // the greatest start a curve line can have and end the build well
    int64_t prossima_ = 0;         // next row expected
    bool finito_ = false;

    // The plan the curves found so far trace: its last two rows, and
    // whether it still holds points.
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    bool traccia_ = true;

    // The run the last row belongs to.
    double k_tratto_ = 0;
    int64_t inizio_tratto_ = 0;  // the curve line's start when the run is a curve

    std::vector<curva_rilevata> curve_;
    int64_t righe_diverse_ = 0;
    std::vector<riga_diversa> differenze_;
};
