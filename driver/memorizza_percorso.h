// The build after the documents: compile, place the code points, stamp the
// identity, write the three binary files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sistema_file.h"
#include "records/records.h"

/// Compiles the documents in s.cartella and writes the binary files there.
/// `j` non-zero asks for the line profile too. Build errors stay in
/// s.codice_errore; when the compiler created no cells no file is written.
/// Returns the outcome of the identity stamping: 0, or 1250 or 1251 for a
/// slot already taken, and then no file is written; the caller reports it.
/// A failing file operation throws piattaforma::errore_file.
[[nodiscard]] int32_t memorizza_percorso(stato_compilazione& s, int32_t j);

/// The compile and the code placement, without stamping or writing. False
/// when the compiler created no cells: there is nothing to stamp or write.
bool compila_e_posiziona(stato_compilazione& s, int32_t j);

/// The binary files of a compiled build as the set writer takes them, in the
/// order the builder writes them: the line profile (when asked for), computed
/// and written in pieces and never held whole, then the table and the cells.
/// They read `s` when written: call after timbra_identita, and keep `s` as
/// it is until they are written.
std::vector<piattaforma::file_da_scrivere> file_binari(const stato_compilazione& s);

/// One binary file of a build, encoded in memory.
struct file_binario {
    std::string percorso;
    std::string dati;
};

/// The same files as file_binari, each gathered whole in memory.
std::vector<file_binario> codifica_binari(const stato_compilazione& s);
