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
void genera_scenario(stato_compilazione& s);

/// The line that reports a build error left in s ("" when there is none).
std::string rapporto_errore_build(const stato_compilazione& s);

/// One whole run as the program makes it: the folder from `cartella`, then
/// genera_scenario. A failure is reported in one line through the platform,
/// and so is a build error. Returns the exit status: 0 only for a clean build.
int esegui_build(stato_compilazione& s, const std::function<std::string()>& cartella);
