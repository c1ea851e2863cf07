// Standard output and error of the console tools.
#pragma once

#include <string>
#include <string_view>

namespace piattaforma {

/// Makes standard output and error carry the program's UTF-8 text with LF
/// line ends on every system. On Windows a console is written through its
/// wide-character output, so that every letter shows whatever the console's
/// code page; a redirected output gets the bytes as they stand, the same as
/// on Linux (the C runtime's LF to CR LF translation is turned off).
/// Elsewhere nothing to do. It also sends the program's message and failure
/// reports (see piattaforma.h) to standard error, as lines, rather than to a
/// box: a console tool reports where its user reads.
void prepara_console();

/// Whether prepara_console has run in this process.
bool messaggi_sulla_console();

/// The text as a terminal may show it: every byte below 0x20 but tab and line
/// feed, and 0x7F, becomes \xNN (ESC is \x1b), so that bytes from a document
/// cannot drive the terminal. Other bytes stay as they are.
std::string stampabile(std::string_view testo);

/// Writes UTF-8 text to standard error as prepara_console set it up.
void scrivi_errore(std::string_view testo);

/// The tool has a console of its own, which closes when it ends: it was
/// started from the file manager, by a double click or by dropping files on
/// it, not from a prompt. On Windows: this process alone is attached to the
/// console, and standard input and output are that console. Elsewhere: the
/// process leads the session of the terminal on its standard input and
/// output (a terminal opened to run it). The variable
/// SCENARIO_PROVA_CONSOLE_PROPRIA=1 makes it true, for the tests.
bool console_propria();

/// With a console of its own, asks "Premi Invio per chiudere" and waits for
/// a line (or the end) of standard input before the console goes. Returns
/// `stato`, the exit status.
int prima_di_chiudere(int stato);

}  // namespace piattaforma

namespace piattaforma {

/// Opens a file with the program the desktop associates with it (a page in
/// the default browser), without waiting for it. False when none could be
/// started. The variable SCENARIO_PROVA_APRI=FILE makes it append the path
/// as a line to FILE instead, for the tests.
bool apri_con_il_predefinito(const std::string& percorso);

}  // namespace piattaforma
