// The storing procedures of the line half, callable on their own: they take
// the values of one document line and work on the build state.
#pragma once

#include <cstdint>

#include "records/records.h"

/// Reorders the three kilometric progressive triples of entries 81, 82 and 83
/// (position, value, flag in inizio_m, fine_m, posizione_m) in place, so that
/// 81 holds the greatest position, then adds 100 to each value whose flag is 1.
void progressive_ordina(stato_compilazione& s);

/// Stores one mountain-side range: its type code in every cell it covers and,
/// for a code above 10, a marker in every fourth cell. May change `tipo`.
void memo_montagna(stato_compilazione& s, int32_t& inizio, int32_t& fine, int32_t& tipo);

/// Places one maximum-speed board with its speeds packed into the cell.
/// Returns false, with code 21 recorded, when the cell is taken.
bool memo_indicatori_v_max(stato_compilazione& s, int32_t posizione, const int32_t& vas, const int32_t& vbs,
                           const int32_t& vcs, const int32_t& strisces, const int32_t& vad, const int32_t& vbd,
                           const int32_t& vcd, const int32_t& strisced);
