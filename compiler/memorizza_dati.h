// The compiler: the line description, then the train description.
#pragma once

#include "records/records.h"

/// Reads and deletes the two documents in s.cartella and compiles them into
/// s. Never throws: the outcome is s.codice_errore (0: all went well) and
/// s.posizione_errore.
void memorizza_dati(stato_compilazione& s);
