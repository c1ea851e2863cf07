// The per-metre track plan, kept as the runs it is made of rather than as
// one row per metre: the two starting rows, then stretches of points each
// turned by a constant curvature per metre (0 on a straight). Every point
// follows from the two before it, so rows are computed in order, from the
// start, whenever they are needed: while the line profile is written, or on
// demand for a range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

/// Curvature per metre of curve classes 1 to 6 (element 0: class 1); a
/// left-hand curve turns by the negative of its class's value.
inline constexpr double curvatura_classi[6] = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};
/// A curve that takes the plan's cursor past this row ends the line compiler.
inline constexpr int64_t cursore_profilo_massimo = 1000000;

/// The point after (x0, y0), (x1, y1): the last one-metre step turned by k
/// (k = 0: carried on straight). The plan's one arithmetic: every writer and
/// reader of the plan steps through these two functions.
inline void punto_diritto(double x0, double y0, double x1, double y1, double& xn, double& yn) {
    const double dx = x1 - x0, dy = y1 - y0;
    xn = x1 + dx, yn = y1 + dy;
}
inline void punto_in_curva(double x0, double y0, double x1, double y1, double k, double& xn, double& yn) {
    const double dx = x1 - x0, dy = y1 - y0;
    xn = x1 + (dx + k * dy), yn = y1 + (dy - k * dx);
}
inline void punto_successivo(double x0, double y0, double x1, double y1, double k, double& xn, double& yn) {
    if (k == 0)
        punto_diritto(x0, y0, x1, y1, xn, yn);
    else
        punto_in_curva(x0, y0, x1, y1, k, xn, yn);
}

class piano_profilo {
public:
    /// A stretch of points: the rows from the end of the stretch before up to
    /// `fine` (excluded), turned by k per metre.
    struct tratto {
        int64_t fine;
        double k;
    };

    /// A plan of `righe` rows, all empty (0: no plan).
    void crea(int64_t righe);
    /// Number of rows (lunghezza_estesa + 1 once created); 0 until created.
    int64_t righe() const { return righe_; }
    bool vuoto() const { return righe_ == 0; }

    /// Rows 0 and 1: the origin, then one metre along +y. A plan without
    /// those rows is a guasto_esecuzione (row 0 is still set when it exists).
    void inizia();
    /// Appends the points at rows da..a-1, the next ones after those already
    /// traced (row 2 first): each the last one-metre step, turned by k. The
    /// same as appending them one by one: a row outside the plan is a
    /// guasto_esecuzione naming the first row a point would read or write out
    /// of it, once the points before that one are in.
    void aggiungi_punti(int64_t da, int64_t a, double k);
    void aggiungi_punto(int64_t r, double k) { aggiungi_punti(r, r + 1, k); }

    int64_t righe_iniziali() const { return righe_iniziali_; }
    /// Rows 2..fine_punti()-1 hold points; the rows after them are empty.
    int64_t fine_punti() const { return tratti_.empty() ? 2 : tratti_.back().fine; }
    const std::vector<tratto>& tratti() const { return tratti_; }

private:
    int64_t righe_ = 0;
    int righe_iniziali_ = 0;
    std::vector<tratto> tratti_;
};

/// Walks the traced points of a plan in order, row 2 upward, a batch at a
/// time: the arithmetic of the plan, in one place. Each point is the last
/// one-metre step turned by its stretch's k, with dx and dy always taken
/// afresh from the two rows before it.
class cammino_profilo {
public:
    explicit cammino_profilo(const piano_profilo& piano);
    /// The next points, at most n, into x[] and y[]; how many (0: no more).
    size_t prossimi(double* x, double* y, size_t n);

private:
    const piano_profilo& piano_;
    size_t tratto_ = 0;
    int64_t riga_ = 2;
    double x0_ = 0, y0_ = 0;  // row 0 (0 when empty)
    double x1_ = 0, y1_ = 0;  // row 1
};

/// Rows da..a-1 of the plan as the writer sees them (empty rows past the
/// points), computed on demand. da and a are clamped to the plan.
std::vector<riga_profilo> righe_profilo(const piano_profilo& p, int64_t da, int64_t a);
/// Every row of the plan.
std::vector<riga_profilo> tutte_le_righe(const piano_profilo& p);
