// The command line of the authors' tools, in Italian: one setup that both
// compila_scenario and mostra_scenario use for the help's headings, the
// usage errors and the help and version flags.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace riga_di_comando {

/// A required positional argument and how to name it when it is missing
/// ("manca il documento della linea (LINEA)").
struct obbligatorio {
    std::string nome;         // as declared: "LINEA"
    std::string descrizione;  // "il documento della linea"
};

/// Italian headings, the help flag, a footer and the usage-error text.
/// `obbligatori` names the required positionals for the "missing" message;
/// `versione`, when not empty, adds --versione/--version.
void prepara(CLI::App& app, std::vector<obbligatorio> obbligatori, const std::string& versione = "",
             const std::string& piede = "");

/// One usage error in Italian (without the program name).
std::string in_italiano(const CLI::Error& e, const std::vector<obbligatorio>& obbligatori);

/// Parses argv; returns -1 to go on, else the exit status to end with:
/// 0 after help or version, `stato_uso` after a usage error (printed).
int analizza(CLI::App& app, int argc, char** argv, int stato_uso);

}  // namespace riga_di_comando
