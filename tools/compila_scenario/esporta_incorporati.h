// compila_scenario --esporta-incorporati CARTELLA: the builder's own line and
// train descriptions, the very bytes its writers make, as two documents an
// author can edit and compile.
#pragma once

#include <iosfwd>
#include <string>

/// The file names the two documents take in the folder.
inline constexpr const char* documento_linea_esportato = "linea.txt";
inline constexpr const char* documento_treno_esportato = "treno.txt";

/// The built-in line and train descriptions, byte for byte.
struct documenti_incorporati {
    std::string linea, treno;
};
documenti_incorporati testi_incorporati();

/// Writes them into `cartella`, together, never over a file already there.
/// Returns the exit status (0 written, 2 not: the folder is missing, a
/// document is already there, or the files could not be written).
int esporta_incorporati(const std::string& cartella, std::ostream& out, std::ostream& err);
