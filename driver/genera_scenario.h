// The build driver: the whole control flow of one run.
#pragma once

#include <functional>
#include <string>

#include "records/records.h"

/// The fixed scenario identity.
inline constexpr const char* nome_scenario_fisso = "Verzana_Lopri";
inline constexpr const char* numero_treno_fisso = "670";

/// Sets the identity, shows "Attendere", writes the five documents into
/// s.cartella (through s.file) and builds the scenario there. A failing file
/// operation throws piattaforma::errore_file; build errors stay in s.
/// Returns the outcome of the identity stamping (memorizza_percorso): when it
/// is not 0, no file of the set is written.
[[nodiscard]] int32_t genera_scenario(stato_compilazione& s);

/// The program's only message for an identity slot already taken:
/// " Errore n. " and the code, in the box (on Linux, a line on standard
/// error); the box's answer goes to s.risposta.
void mostra_errore_identita(stato_compilazione& s, int32_t codice);

/// The line that reports a build error left in s ("" when there is none).
std::string rapporto_errore_build(const stato_compilazione& s);

/// One whole run as the program makes it: the folder from `cartella`, then
/// genera_scenario. A failure is reported in one line through the platform,
/// and so is a build error; an identity slot already taken is shown by
/// mostra_errore_identita instead, and nothing is written. Returns the exit
/// status: 0 only for a clean build.
int esegui_build(stato_compilazione& s, const std::function<std::string()>& cartella);
