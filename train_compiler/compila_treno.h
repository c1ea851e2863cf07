// The train half of the compiler.
#pragma once

#include "records/records.h"

/// Reads the train description in s.cartella, compiles it into s and deletes
/// it. A run-time failure throws guasto_esecuzione (or another std::exception).
void compila_treno(stato_compilazione& s);
