// The build after the documents: compile, place the code points, stamp the
// identity, write the three binary files.
#pragma once

#include <cstdint>

#include "records/records.h"

/// Compiles the documents in s.cartella and writes the binary files there.
/// `j` non-zero asks for the line profile too. Build errors stay in
/// s.codice_errore; when the compiler created no cells no file is written.
/// A failing file operation throws piattaforma::errore_file.
void memorizza_percorso(stato_compilazione& s, int32_t j);
