#include "sistema_file.h"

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

void file_in_memoria::crea_se_manca(const std::string& percorso) { file.try_emplace(percorso); }

void file_in_memoria::cancella(const std::string& percorso) { file.erase(percorso); }

void file_in_memoria::scrivi_nuovo(const std::string& percorso, std::string_view dati) {
    file[percorso] = std::string(dati);
}

void sostituisci_file(sistema_file& fs, const std::string& percorso, std::string_view dati) {
    fs.crea_se_manca(percorso);
    fs.cancella(percorso);
    fs.scrivi_nuovo(percorso, dati);
}

}  // namespace piattaforma
