// The few operations the builder needs from the system it runs on. One
// implementation per system (posix.cpp, windows.cpp); nothing else in the
// program knows which one it is linked with.
#pragma once

#include <string>

namespace piattaforma {

/// The separator the file-name rule puts between folder and name.
extern const char* const separatore;

/// The folder that holds the running executable, without a trailing separator
/// (a root folder keeps its own).
std::string cartella_programma();

/// Shows "Attendere" before the long work starts.
void mostra_attesa();

/// Shows the program's only message (a modal box with one OK button, or a
/// line on standard error) and returns the answer of the box.
int mostra_messaggio(const std::string& testo);

/// Reports a failure outside the compiler: a file that cannot be written,
/// an unexpected fault. The caller then ends the process.
void segnala_guasto(const std::string& testo);

/// Ends the process at once: no clean-up code of the program runs.
[[noreturn]] void termina(int stato);

}  // namespace piattaforma
