/*
 * Keeps files as path-to-content entries in a std::map for tests, and builds whole-content files
 * and single-file replacements on top of sostituisci_insieme. Replacing a set first collects every
 * file's bytes from its producer, then creates, deletes and rewrites each file in order, so the
 * map changes only after every producer has run.
 */
#include "sistema_file.h"

#include <utility>

namespace piattaforma {

errore_file::errore_file(const std::string& operazione, const std::string& percorso_file,
                         const std::string& motivo)
    : std::runtime_error("impossibile " + operazione + " '" + percorso_file + "': " + motivo),
      percorso(percorso_file) {}

bool file_in_memoria::esiste(const std::string& percorso) { return file.count(percorso) != 0; }

std::string file_in_memoria::leggi(const std::string& percorso) {
    auto it = file.find(percorso);
    if (it == file.end()) throw errore_file("leggere", percorso, "file inesistente");
    return it->second;
}

// try_emplace adds an empty string only when the path is absent and leaves an existing content as
// it is.
void file_in_memoria::crea_se_manca(const std::string& percorso) { file.try_emplace(percorso); }

void file_in_memoria::cancella(const std::string& percorso) { file.erase(percorso); }

void file_in_memoria::scrivi_nuovo(const std::string& percorso, std::string_view dati) {
    file[percorso] = std::string(dati);
}

file_da_scrivere file_con(std::string percorso, std::string dati) {
    // The producer hands the whole content over as one piece at position 0; the lambda owns the
    // moved string.
    return {std::move(percorso), [d = std::move(dati)](const emetti_byte& emetti) { emetti(0, d); }};
}

void file_in_memoria::sostituisci_insieme(const std::vector<file_da_scrivere>& nuovi) {
    std::vector<std::string> contenuti;
    for (const file_da_scrivere& f : nuovi) {
        std::string& contenuto = contenuti.emplace_back();
        f.produci([&contenuto](uint64_t posizione, std::string_view pezzo) {
            // Pieces may come in any order, so the string grows to the piece's end first: "cd" at
            // 2 on an empty string gives "\0\0cd", and "ab" at 0 then fills the start.
            if (contenuto.size() < posizione + pezzo.size()) contenuto.resize(posizione + pezzo.size());
            contenuto.replace(posizione, pezzo.size(), pezzo);
        });
    }
    // A producer that throws stops the method here, before any entry of the map has changed.
    for (size_t i = 0; i < nuovi.size(); ++i) {
        crea_se_manca(nuovi[i].percorso);
        cancella(nuovi[i].percorso);
        scrivi_nuovo(nuovi[i].percorso, contenuti[i]);
    }
}

void sostituisci_file(sistema_file& fs, const std::string& percorso, std::string_view dati) {
    fs.sostituisci_insieme({file_con(percorso, std::string(dati))});
}

}  // namespace piattaforma
