// mostra_scenario: shows a built scenario from the very files the simulator
// loads: a listing (or JSON), a page or a drawing, or what changed from
// another build of the same route.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

struct opzioni_mostra {
    std::string cartella;
    std::string nome = "Verzana_Lopri";
    std::string numero = "670";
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

/// Writes `dati` to `percorso` through a temporary file in the same folder,
/// renamed over it at the end: a failed write leaves no half-written page.
void scrivi_intero(const std::string& percorso, const std::string& dati);

/// The whole run once the options are known; returns the exit status.
int mostra_scenario(const opzioni_mostra& o, std::ostream& out, std::ostream& err);
