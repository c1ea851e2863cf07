// The description of a scenario as a listing for a person, and as one JSON
// document for scripts: the same content, ordered by position.
#pragma once

#include <string>

#include "descrizione.h"

/// One item as a line of the listing, without its km.
std::string riga_oggetto(const oggetto_linea& o);

/// The listing, lines ending in '\n'.
std::string elenco_testo(const descrizione_scenario& d);

/// The same as one JSON document.
json elenco_json(const descrizione_scenario& d);
