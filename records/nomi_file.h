// The file-name rule: folder, separator, scenario name, then for the
// per-train files "_" and the train number, then the suffix. Plain
// concatenation, nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records.h"

/// What each file's name ends with, after the scenario name (and, for the
/// per-train files, "_" and the train number); all in lower case.
inline constexpr std::string_view suffisso_linea_txt = "_linea.txt";
inline constexpr std::string_view suffisso_treno_txt = "-.txt";
inline constexpr std::string_view suffisso_scheda_treno = "_scheda_treno.txt";
inline constexpr std::string_view suffisso_rallentamenti = "_rallentamenti.txt";
inline constexpr std::string_view suffisso_note = "_note.txt";
inline constexpr std::string_view suffisso_profilo_linea = "_linea.dat";
inline constexpr std::string_view suffisso_tabella = ".sim";
inline constexpr std::string_view suffisso_celle = ".dat";

/// Names of the files of one scenario, in the program's folder.
std::string percorso_linea_txt(const stato_compilazione& s);       // name_linea.txt
std::string percorso_treno_txt(const stato_compilazione& s);       // name_train-.txt
std::string percorso_scheda_treno(const stato_compilazione& s);    // name_train_scheda_treno.txt
std::string percorso_rallentamenti(const stato_compilazione& s);   // name_train_rallentamenti.txt
std::string percorso_note(const stato_compilazione& s);            // name_train_note.txt
std::string percorso_profilo_linea(const stato_compilazione& s);   // name_linea.dat
std::string percorso_tabella(const stato_compilazione& s);         // name_train.sim
std::string percorso_celle(const stato_compilazione& s);           // name_train.dat

/// The binary files of one build.
enum class binario { profilo_linea, tabella, celle };

/// The binary files a build writes, in the order it writes them: the line
/// profile (only `con_profilo`), the table, the cells.
std::vector<binario> binari_della_build(bool con_profilo);

/// The path of one binary file of the scenario in `s`.
std::string percorso_binario(const stato_compilazione& s, binario b);

/// The paths of binari_della_build, in its order.
std::vector<std::string> percorsi_binari(const stato_compilazione& s, bool con_profilo);
