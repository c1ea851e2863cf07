// The line half of the compiler.
#pragma once

#include "records/records.h"

/// Reads the line description in s.cartella, compiles it into s and deletes
/// it. Returns true when the train half is to run next (the document was read
/// to its end, or stopped on code 15); false when a code ended the compiler.
/// A run-time failure throws guasto_esecuzione (or another std::exception).
bool compila_linea(stato_compilazione& s);
