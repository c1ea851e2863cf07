// The writing procedure the five document writers share: a table of lines
// closed by an end marker, written as single-byte lines ending in CR LF into
// a freshly created file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

/// Entries 0 to 1000 of a document table.
inline constexpr int voci_documento = 1001;

/// The sentinel that closes a table. It is compared against, never written.
inline constexpr std::string_view fine_del_file = "riferimento fine del file";

/// A document table: one text per line of the document.
using tabella_documento = std::vector<std::string>;

/// A table of 1001 empty entries.
tabella_documento tabella_vuota();

/// A table with `righe` in entries 0 to N-1 and the end marker in entry N.
/// Throws std::length_error when the lines leave no room for the marker.
tabella_documento tabella_con_righe(std::span<const std::string_view> righe);

/// The file's bytes: each entry from 0 up to the end marker, followed by
/// CR LF. `s.indice` walks the entries and is left on the marker's index;
/// a table without a marker stops after its last entry.
std::string testo_documento(stato_compilazione& s, const tabella_documento& tabella);

/// Replaces the file at `percorso` (through s.file) with the table's text.
/// File errors are not caught: they reach the caller as piattaforma::errore_file.
void scrivi_documento(stato_compilazione& s, const tabella_documento& tabella,
                      const std::string& percorso);
