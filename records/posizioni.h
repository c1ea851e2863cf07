// Positions and cells: whole metres from the start of the line, cells of 50 m.
#pragma once

#include <cstdint>

inline constexpr int32_t metri_per_cella = 50;

/// n / d rounded to the nearest whole number, ties to even (d > 0).
constexpr int64_t dividi_arrotonda(int64_t n, int64_t d) {
    int64_t q = n / d;
    int64_t r = n % d;
    if (r < 0) {  // floor division, so that the remainder lies in 0..d-1
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0)) q += 1;
    return q;
}

/// The cell of a lineside board, a signal or a slowdown cell: round(p / 50 + 1).
constexpr int64_t cella_con_uno(int64_t p) { return dividi_arrotonda(p + metri_per_cella, metri_per_cella); }

/// The cell of a gradient change, a code cut or a profile line: round(p / 50).
constexpr int64_t cella_senza_uno(int64_t p) { return dividi_arrotonda(p, metri_per_cella); }
