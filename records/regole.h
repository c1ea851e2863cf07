// Placement rules that the compilers apply and the check explains: written
// once, here, so that the two never drift apart.
#pragma once

#include <array>
#include <cstdint>

#include "records/posizioni.h"

// ---- slowdowns ----

inline constexpr int64_t soglia_avviso_rallentamento = 1500;    // slowdowns beyond it have a warning board
inline constexpr int64_t distanza_avviso_rallentamento = 1200;  // the board stands this far before the start

/// The cells a slowdown from x for l metres marks.
struct celle_rallentamento {
    bool con_avviso;  // a warning board (and, with f_ta not 0, the approach steps)
    int64_t inizio;
    int64_t fine;
    int64_t avviso;
    int64_t gradino;  // the first approach step; the other three are the cells before it
};

constexpr celle_rallentamento celle_di_rallentamento(int64_t x, int64_t l) {
    return {x > soglia_avviso_rallentamento, cella_con_uno(x), cella_con_uno(x + l),
            cella_con_uno(x - distanza_avviso_rallentamento), cella_senza_uno(x - distanza_avviso_rallentamento)};
}

/// The end cell is marked first and the start after it: the end survives
/// only in a cell after the start (a short, empty or negative length loses it).
constexpr bool fine_dopo_l_inizio(const celle_rallentamento& c) { return c.fine > c.inizio; }

// ---- kilometric progressive breakpoints ----

/// One breakpoint as written: position, value and the flag (1 adds 100).
struct terna_progressiva {
    int32_t posizione = 0;
    int32_t valore = 0;
    int32_t segnale = 0;
    bool operator==(const terna_progressiva&) const = default;
};

/// Entries 81, 82, 83 from the triples {tre, due, uno}, before the flag
/// adds its 100. Positions summing to anything but 0: by position, greatest
/// first (when the two smaller are equal, "uno" before "due" before "tre"),
/// all zero when the greatest is shared. Positions summing to 0: by value,
/// the last rule whose value is positive deciding; all zero when none is.
constexpr std::array<terna_progressiva, 3> ordina_progressive(const std::array<terna_progressiva, 3>& tdu) {
    const terna_progressiva &t = tdu[0], &d = tdu[1], &u = tdu[2];
    if (int64_t{t.posizione} + d.posizione + u.posizione != 0) {
        if (t.posizione > d.posizione && t.posizione > u.posizione)
            return d.posizione > u.posizione ? std::array{t, d, u} : std::array{t, u, d};
        if (d.posizione > t.posizione && d.posizione > u.posizione)
            return t.posizione > u.posizione ? std::array{d, t, u} : std::array{d, u, t};
        if (u.posizione > t.posizione && u.posizione > d.posizione)
            return t.posizione > d.posizione ? std::array{u, t, d} : std::array{u, d, t};
        return {};
    }
    std::array<terna_progressiva, 3> esito{};
    if (t.valore > 0) esito = {t, d, u};
    if (d.valore > 0) esito = {d, t, u};
    if (u.valore > 0) esito = {u, d, t};
    return esito;
}
