// The per-metre track plan, kept as the runs it is made of rather than as
// one row per metre: the two starting rows, then stretches of points each
// turned by a constant curvature per metre (0 on a straight). Every point
// follows from the two before it, so rows are computed in order, from the
// start, whenever they are needed: while the line profile is written, or on
// demand for a range.
#pragma once

#include <cstdint>
#include <limits>
#include <array>
#include <vector>

/// One element of the track plan: empty, a 16-bit integer or a double.
/// The tag values are the ones written to the line profile file.
struct valore_profilo {
    enum etichetta : uint16_t { vuoto = 0, intero = 2, doppio = 5 };
    etichetta tag = vuoto;
    double numero = 0;  // an intero holds its 16-bit value exactly

    static valore_profilo da_intero(int16_t v) { return {intero, static_cast<double>(v)}; }
    static valore_profilo da_doppio(double v) { return {doppio, v}; }
    bool operator==(const valore_profilo&) const = default;
};

/// One row of the track plan: column 0 is x, column 1 is y, in metres.
using riga_profilo = std::array<valore_profilo, 2>;

class piano_profilo {
public:
    /// A stretch of points: rows up to `fine` (excluded) turned by k per metre.
    struct tratto {
        int64_t fine;
        double k;
    };

    /// A plan of `righe` rows, all empty (0: no plan).
    void crea(int64_t righe);
    /// Number of rows, 0..lunghezza_estesa; 0 until created.
    int64_t righe() const { return righe_; }
    bool vuoto() const { return righe_ == 0; }

    /// Rows 0 and 1: the origin, then one metre along +y. A plan without
    /// those rows is a guasto_esecuzione (row 0 is still set when it exists).
    void inizia();
    /// Appends the point at row r, the next one after those already traced
    /// (row 2 first): the last one-metre step, turned by k. A row outside the
    /// plan is a guasto_esecuzione.
    void aggiungi_punto(int64_t r, double k);

    int64_t righe_iniziali() const { return righe_iniziali_; }
    /// Rows 2..fine_punti()-1 hold points; the rows after them are empty.
    int64_t fine_punti() const { return tratti_.empty() ? 2 : tratti_.back().fine; }
    const std::vector<tratto>& tratti() const { return tratti_; }

    /// Calls f(x, y) for every traced point, row 2 upward, up to row `limite`
    /// (excluded): the arithmetic of the plan, in one place. dx and dy are
    /// always taken afresh from the two rows before the point.
    template <class F>
    void per_ogni_punto(F&& f, int64_t limite = std::numeric_limits<int64_t>::max()) const {
        double x0 = 0, y0 = 0;                                   // row 0 (or empty: 0)
        double x1 = 0, y1 = righe_iniziali_ >= 2 ? 1.0 : 0.0;  // row 1
        int64_t r = 2;
        for (const tratto& t : tratti_) {
            const double k = t.k;
            const int64_t fine = t.fine < limite ? t.fine : limite;
            if (k == 0) {
                for (; r < fine; ++r) {
                    const double dx = x1 - x0, dy = y1 - y0;
                    const double x = x1 + dx, y = y1 + dy;
                    f(x, y);
                    x0 = x1, y0 = y1, x1 = x, y1 = y;
                }
            } else {
                for (; r < fine; ++r) {
                    const double dx = x1 - x0, dy = y1 - y0;
                    const double x = x1 + (dx + k * dy), y = y1 + (dy - k * dx);
                    f(x, y);
                    x0 = x1, y0 = y1, x1 = x, y1 = y;
                }
            }
        }
    }

private:
    int64_t righe_ = 0;
    int righe_iniziali_ = 0;
    std::vector<tratto> tratti_;
};

/// Rows da..a-1 of the plan as the writer sees them (empty rows past the
/// points), computed on demand. da and a are clamped to the plan.
std::vector<riga_profilo> righe_profilo(const piano_profilo& p, int64_t da, int64_t a);
/// Every row of the plan.
std::vector<riga_profilo> tutte_le_righe(const piano_profilo& p);
