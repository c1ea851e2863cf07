/*
 * A sistema_file that stands between the build chain and the real disk. Documents given to
 * presenta_documento live only in a map, and only paths allowed by consenti_uscita are passed on
 * to the wrapped disk. Each operation first asks whether the path is a document name or an allowed
 * output and throws errore_file through rifiuta for anything else, so both lists must be filled
 * before the chain runs. Writes that reach the disk are recorded in scritti_ in the order they
 * succeed.
 */
#include "file_di_compilazione.h"

#include <utility>

file_di_compilazione::file_di_compilazione(piattaforma::sistema_file& disco) : disco_(disco) {}

void file_di_compilazione::presenta_documento(const std::string& nome, std::string contenuto) {
    nomi_documenti_.insert(nome);
    documenti_[nome] = std::move(contenuto);
}

void file_di_compilazione::consenti_uscita(const std::string& percorso) { uscite_.insert(percorso); }

void file_di_compilazione::rifiuta(const std::string& operazione, const std::string& percorso) {
    throw piattaforma::errore_file(operazione, percorso, "non è un file di questa compilazione");
}

bool file_di_compilazione::esiste(const std::string& percorso) {
    // A document the chain has deleted keeps its name in nomi_documenti_ but not its entry in
    // documenti_, so it reports as missing here.
    if (e_documento(percorso)) return documenti_.count(percorso) != 0;
    if (e_uscita(percorso)) return disco_.esiste(percorso);
    // A real file of that name in the output folder is not one of the author's
    // documents: the compiler must not see it.
    return false;
}

std::string file_di_compilazione::leggi(const std::string& percorso) {
    auto it = documenti_.find(percorso);
    // Only documents are read: an allowed output is never read back from the disk, because this
    // method does not consult e_uscita.
    if (it != documenti_.end()) return it->second;
    // Tells a deleted document apart from a name that was never shown.
    if (e_documento(percorso)) throw piattaforma::errore_file("leggere", percorso, "documento già cancellato");
    rifiuta("leggere", percorso);
}

void file_di_compilazione::crea_se_manca(const std::string& percorso) {
    if (e_uscita(percorso)) {
        disco_.crea_se_manca(percorso);
        return;
    }
    if (e_documento(percorso)) {
        // try_emplace keeps the text of a document still present and brings a deleted one back as
        // empty.
        documenti_.try_emplace(percorso);
        return;
    }
    rifiuta("creare", percorso);
}

void file_di_compilazione::cancella(const std::string& percorso) {
    if (e_uscita(percorso)) {
        disco_.cancella(percorso);
        return;
    }
    // Deleting a document forgets the in-memory copy; the author's file stays.
    if (e_documento(percorso)) {
        documenti_.erase(percorso);
        return;
    }
    rifiuta("cancellare", percorso);
}

void file_di_compilazione::scrivi_nuovo(const std::string& percorso, std::string_view dati) {
    if (!e_uscita(percorso)) rifiuta("scrivere", percorso);
    disco_.scrivi_nuovo(percorso, dati);
    // Recorded only after the disk write returns, so a write that throws does not appear in
    // file_scritti.
    scritti_.push_back(percorso);
}

void file_di_compilazione::verifica_posto(const std::string& percorso) {
    if (!e_uscita(percorso)) rifiuta("creare", percorso);
    disco_.verifica_posto(percorso);
}

void file_di_compilazione::sostituisci_insieme(const std::vector<piattaforma::file_da_scrivere>& file) {
    // Every path is checked before the disk is asked to write, so one refused name leaves the
    // whole set unwritten.
    for (const piattaforma::file_da_scrivere& f : file)
        if (!e_uscita(f.percorso)) rifiuta("scrivere", f.percorso);
    disco_.sostituisci_insieme(file);
    // The paths are recorded only once the whole set has been written.
    for (const piattaforma::file_da_scrivere& f : file) scritti_.push_back(f.percorso);
}

std::string file_di_compilazione::blocca_cartella(const std::string& cartella) {
    // Passed straight to the disk with no document or output check.
    return disco_.blocca_cartella(cartella);
}
