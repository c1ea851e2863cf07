// mostra_scenario: shows a built scenario from the very files the simulator
// loads: a listing (or JSON), a page or a drawing, or what changed from
// another build of the same route.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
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
};

// Exit statuses.
inline constexpr int uscita_mostrato = 0;
inline constexpr int uscita_differenze = 1;  // --confronta found changes; --documenti could not rebuild them whole
inline constexpr int uscita_errore = 2;      // usage, or a file that cannot be shown or written

/// A usage error or a page that cannot be written.
struct errore_mostra : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Writes `dati` to `percorso` through a temporary file in the same folder,
/// renamed over it at the end: a failed write leaves no half-written page.
void scrivi_intero(const std::string& percorso, const std::string& dati);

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
