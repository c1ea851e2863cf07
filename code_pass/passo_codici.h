// The cab-signal code placement pass over the cells.
#pragma once

#include <cstdint>
#include <functional>

#include "records/records.h"

/// What the pass does, for a caller that explains it: each code point it
/// puts in a free cell and each error it records, with the cell examined
/// when it did so (a slowdown's warning board or start cell).
struct osservatore_codici {
    std::function<void(int64_t cella, int64_t esaminata)> posato;
    std::function<void(int32_t codice, int64_t cella, int64_t esaminata)> errore;
};

/// Places code points before signals that precede slowdown warning boards,
/// before slowdown starts, inside slow slowdowns and before the first signal
/// after them. Errors 11 to 13 are recorded and the pass goes on.
///
/// The walk examines cells 1 to L - 2, L being the last cell of s.celle. A
/// cell index outside 0..L is a cell that does not exist: it is not free, not
/// a code point, not a signal and not an end, so the pass never reads or
/// writes outside the cells. The walk uses s.indice (the cell examined),
/// s.indice_b (the cell reached by a back or forward step), s.indice_c (the
/// scan for the signal after a slowdown) and s.contatore, and leaves them at
/// their last values. With no cells at all the pass does nothing.
void posiziona_codici(stato_compilazione& s, const osservatore_codici* osservatore = nullptr);
