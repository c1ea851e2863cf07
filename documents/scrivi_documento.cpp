/*
 * Builds 1001-entry line tables closed by a sentinel, turns each table into CR LF text while
 * walking s.indice, and replaces a file with that text in one write.
 */
#include "scrivi_documento.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sistema_file.h"

namespace {

constexpr std::string_view fine_riga = "\r\n";

}  // namespace

tabella_documento tabella_vuota() { return tabella_documento(voci_documento); }

tabella_documento tabella_con_righe(std::span<const std::string_view> righe) {
    // The marker needs an entry of its own, at index 1000 at the latest.
    if (righe.size() >= static_cast<size_t>(voci_documento))
        throw std::length_error("documento di " + std::to_string(righe.size()) +
                                " righe: non resta una voce per la fine del file");
    tabella_documento tabella = tabella_vuota();
    for (size_t n = 0; n < righe.size(); ++n) tabella[n] = righe[n];
    tabella[righe.size()] = fine_del_file;
    return tabella;
}

std::string testo_documento(stato_compilazione& s, const tabella_documento& tabella) {
    std::string testo;
    // At most 1001 entries are read, even from a longer table.
    const auto voci = static_cast<int32_t>(std::min<size_t>(tabella.size(), voci_documento));
    for (s.indice = 0; s.indice < voci; ++s.indice) {
        const std::string& voce = tabella[static_cast<size_t>(s.indice)];
        // The sentinel is found by content, so a line whose text equals it ends the file there.
        if (voce == fine_del_file) break;
        testo += voce;
        testo += fine_riga;
    }
    return testo;
}

void scrivi_documento(stato_compilazione& s, const tabella_documento& tabella,
                      const std::string& percorso) {
    // Checked before any text is built, so without file access nothing is written.
    if (s.file == nullptr) throw std::logic_error("nessun accesso ai file per scrivere '" + percorso + "'");
    // The whole file is built first, then written in one go into a new file.
    piattaforma::sostituisci_file(*s.file, percorso, testo_documento(s, tabella));
}
