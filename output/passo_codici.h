// The cab-signal code placement pass over the cells.
#pragma once

#include "driver/records/records.h"

/// Places code points before signals that precede slowdown warning boards,
/// before slowdown starts, inside slow slowdowns and before the first signal
/// after them. Errors 11 to 13 are recorded and the pass goes on.
void posiziona_codici(stato_compilazione& s);
