// The scenario's identity markers and codes.
#pragma once

#include "driver/records/records.h"

/// Stamps markers 610 and 5121 and the two identity codes; a slot already
/// taken ends the run through errore (1250 or 1251).
void timbra_identita(stato_compilazione& s);
