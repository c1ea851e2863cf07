// What changed between two builds of the same route: item by item at its
// km (added, removed, moved, changed fields), the per-cell runs, the header
// entries and identity, and the rows of the track plan that differ.
#pragma once

#include <string>
#include <vector>

#include "descrizione.h"

struct modifica {
    std::string cosa;    // "aggiunto", "rimosso", "spostato", "modificato"
    std::string genere;  // an item's kind, or "pendenza", "velocita", "intestazione", ...
    int64_t metri = 0;   // where it stands now (where it stood, when removed)
    std::string descrizione;  // one line for the listing
    json dettagli;            // the same for scripts
};

struct intervallo_righe {
    int64_t prima = 0;
    int64_t ultima = 0;
};

struct confronto {
    std::vector<modifica> modifiche;        // by position
    std::vector<intervallo_righe> righe_profilo;  // plan rows that differ (or exist in one build only)
    bool profili_confrontati = false;
    bool uguali() const { return modifiche.empty() && righe_profilo.empty(); }
};

/// The changes from `prima` to `dopo`.
confronto confronta(const descrizione_scenario& prima, const scenario& sp, const descrizione_scenario& dopo,
                    const scenario& sd);

std::string confronto_testo(const confronto& c);
json confronto_json(const confronto& c);
