#include "genera_scenario.h"

#include <exception>

#include "documents/documenti.h"
#include "records/codici_errore.h"
#include "driver/memorizza_percorso.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

void genera_scenario(stato_compilazione& s) {
    s.nome_scenario = nome_scenario_fisso;
    s.numero_treno = numero_treno_fisso;
    piattaforma::mostra_attesa();
    // The documents pass through the folder: a second run there waits.
    s.file->blocca_cartella(s.cartella);
    dati_linea(s);
    dati_treno(s);
    dati_note(s);
    dati_rallentamenti(s);
    dati_scheda(s);
    memorizza_percorso(s, 1);
}

std::string rapporto_errore_build(const stato_compilazione& s) {
    if (s.codice_errore == codice::nessuno) return "";
    return "errore " + std::to_string(s.codice_errore) + ": " + significato_errore(s.codice_errore) +
           " (posizione " + std::to_string(s.posizione_errore) + " m)";
}

int esegui_build(stato_compilazione& s, const std::function<std::string()>& cartella) {
    try {
        s.cartella = cartella();
        genera_scenario(s);
    } catch (const std::exception& e) {
        piattaforma::segnala_guasto(std::string("genera_scenario: ") + e.what());
        return 1;
    }
    const std::string rapporto = rapporto_errore_build(s);
    if (rapporto.empty()) return 0;
    piattaforma::segnala_guasto("genera_scenario: " + rapporto);
    return 1;
}
