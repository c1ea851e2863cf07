#include "genera_scenario.h"

#include <exception>

#include "documents/documenti.h"
#include "records/codici_errore.h"
#include "driver/file_della_build.h"
#include "driver/memorizza_percorso.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

int32_t genera_scenario(stato_compilazione& s) {
    s.nome_scenario = nome_scenario_fisso;
    s.numero_treno = numero_treno_fisso;
    piattaforma::mostra_attesa();
    // The documents pass through the folder: a second run there waits. Under
    // the lock, a placement a dead run left is finished first.
    const std::string ripresa = s.file->blocca_cartella(s.cartella);
    if (!ripresa.empty()) piattaforma::segnala_guasto("genera_scenario: " + ripresa);
    // The two descriptions go to the folder, where the compiler reads them
    // back and deletes them. Every file the run leaves is held until the end
    // and goes in as one set.
    dati_linea(s);
    dati_treno(s);
    piattaforma::sistema_file* disco = s.file;
    file_della_build della_build(*disco);
    s.file = &della_build;
    int32_t identita = codice::nessuno;
    try {
        dati_note(s);
        dati_rallentamenti(s);
        dati_scheda(s);
        identita = memorizza_percorso(s, 1);
    } catch (...) {
        s.file = disco;
        throw;
    }
    s.file = disco;
    // An identity slot already taken ends the run with nothing of the set written.
    if (identita == codice::nessuno) della_build.scrivi_insieme();
    return identita;
}

void mostra_errore_identita(stato_compilazione& s, int32_t codice) {
    s.risposta = piattaforma::mostra_messaggio(" Errore n. " + std::to_string(codice));
}

std::string rapporto_errore_build(const stato_compilazione& s) {
    if (s.codice_errore == codice::nessuno) return "";
    return "errore " + std::to_string(s.codice_errore) + ": " + significato_errore(s.codice_errore) +
           " (posizione " + std::to_string(s.posizione_errore) + " m)";
}

int esegui_build(stato_compilazione& s, const std::function<std::string()>& cartella) {
    int32_t identita = codice::nessuno;
    try {
        s.cartella = cartella();
        identita = genera_scenario(s);
    } catch (const std::exception& e) {
        piattaforma::segnala_guasto(std::string("genera_scenario: ") + e.what());
        return 1;
    }
    if (identita != codice::nessuno) {
        mostra_errore_identita(s, identita);
        return 1;
    }
    const std::string rapporto = rapporto_errore_build(s);
    if (rapporto.empty()) return 0;
    piattaforma::segnala_guasto("genera_scenario: " + rapporto);
    return 1;
}
