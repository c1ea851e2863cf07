// Standard output and error of the console tools.
#pragma once

#include <string>
#include <string_view>

namespace piattaforma {

/// Makes standard output and error carry the program's bytes as they stand:
/// the tools print UTF-8 and end lines with LF on every system. On Windows
/// the console is told to show UTF-8 (its code page is given back at exit)
/// and the C runtime's LF to CR LF translation is turned off, so that a
/// redirected output has the same bytes as on Linux. Elsewhere nothing to do.
/// It also sends the program's message and failure reports (see
/// piattaforma.h) to standard error, as lines, rather than to a box: a
/// console tool reports where its user reads.
void prepara_console();

/// Whether prepara_console has run in this process.
bool messaggi_sulla_console();

/// The text as a terminal may show it: every byte below 0x20 but tab and line
/// feed, and 0x7F, becomes \xNN (ESC is \x1b), so that bytes from a document
/// cannot drive the terminal. Other bytes stay as they are.
std::string stampabile(std::string_view testo);

}  // namespace piattaforma
