// mostra_scenario: shows a built scenario from the very files the simulator
// loads: a listing (or JSON), a page or a drawing, or what changed from
// another build of the same route.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct opzioni_mostra {
    std::string cartella;
    // The scenario's name and train number; when either is missing, the
    // folder's only scenario that fits the other is shown.
    std::optional<std::string> nome, numero;
    bool profilo = true;
    bool json = false;
    std::optional<std::string> html, svg, confronta;
    std::optional<std::string> documenti;  // the folder to write the rebuilt documents into
    /// Started from the desktop: with nothing else asked, the page is written
    /// beside the scenario's files and opened in the default browser.
    bool dal_desktop = false;
};

/// CARTELLA may name one of the scenario's files: its folder and the names
/// come from it (NOME_NUMERO.sim or .dat; NOME_linea.dat with the one
/// NOME_*.sim beside it). A folder leaves the options as they are.
void da_un_file(opzioni_mostra& o);

// Exit statuses.
inline constexpr int uscita_mostrato = 0;
inline constexpr int uscita_differenze = 1;  // --confronta found changes; --documenti could not rebuild them whole
inline constexpr int uscita_errore = 2;      // usage, or a file that cannot be shown or written

/// A usage error or a page that cannot be written.
struct errore_mostra : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A page or drawing ready to go to its target: written whole under a
/// temporary name in the target's folder, or, for a target that is not a
/// regular file (a device, a FIFO, a symbolic link), that target opened to be
/// written into.
struct uscita_pronta {
    std::string percorso;
    std::string temporaneo;  // "" when the target is written into
    std::string dati;        // what is still to write into the target
    intptr_t fd = -1;        // the opened target (a descriptor or a handle)
    bool standard_output = false;  // the target is the program's standard output
};

/// Everything that can fail before the target is touched; throws errore_mostra.
uscita_pronta prepara_uscita(const std::string& percorso, const std::string& dati);
/// Puts the prepared file in place of its target (or writes into it).
void consegna_uscita(uscita_pronta& u);
/// Removes what prepara_uscita made.
void scarta_uscita(uscita_pronta& u) noexcept;

/// Writes every (target, bytes) pair, together or not at all: each is made
/// whole first, and only then put in place. "-" is standard output. Returns
/// whether any went to standard output.
bool scrivi_uscite(const std::vector<std::pair<std::string, std::string>>& uscite, std::ostream& out);

/// One scenario a folder holds: a NOME_NUMERO.sim or a NOME_NUMERO.dat (a
/// scenario with one of its files missing is found, and then refused by name).
struct scenario_trovato {
    std::string nome, numero;
    bool operator==(const scenario_trovato&) const = default;
};

/// The scenarios in `cartella`, by name then number. A table file's name is
/// split at its last "_": the train number holds no "_".
std::vector<scenario_trovato> scenari_in_cartella(const std::string& cartella);

/// The whole run once the options are known; returns the exit status.
int mostra_scenario(const opzioni_mostra& o, std::ostream& out, std::ostream& err);
