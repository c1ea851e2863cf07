/*
 * Holds in memory the files a build run writes until scrivi_insieme hands them to the wrapped disk
 * as one set. Existence checks look at held files first, then the disk, and reads go to the disk,
 * throwing for a name still held. Writes check the place on the disk at once and then hold the
 * file, a later write of a name replacing the earlier one.
 */
#include "driver/file_della_build.h"

#include <algorithm>
#include <utility>

file_della_build::file_della_build(piattaforma::sistema_file& disco) : disco_(disco) {}

void file_della_build::scrivi_insieme() {
    std::vector<piattaforma::file_da_scrivere> insieme = std::move(tenuti_);
    // A moved-from vector is in a valid but unspecified state, so clear leaves it surely empty.
    tenuti_.clear();
    if (!insieme.empty()) disco_.sostituisci_insieme(insieme);
}

piattaforma::file_da_scrivere* file_della_build::tenuto(const std::string& percorso) {
    auto it = std::find_if(tenuti_.begin(), tenuti_.end(),
                           [&percorso](const piattaforma::file_da_scrivere& f) { return f.percorso == percorso; });
    return it == tenuti_.end() ? nullptr : &*it;
}

void file_della_build::cancella_tenuto(const std::string& percorso) {
    std::erase_if(tenuti_, [&percorso](const piattaforma::file_da_scrivere& t) { return t.percorso == percorso; });
}

void file_della_build::tieni(piattaforma::file_da_scrivere f) {
    // Dropping the earlier entry keeps one held file per name and puts the newest at the end.
    cancella_tenuto(f.percorso);
    tenuti_.push_back(std::move(f));
}

bool file_della_build::esiste(const std::string& percorso) {
    return tenuto(percorso) != nullptr || disco_.esiste(percorso);
}

std::string file_della_build::leggi(const std::string& percorso) {
    // A held file is not on the disk yet, so the disk would give an older or missing content.
    if (tenuto(percorso) != nullptr)
        throw piattaforma::errore_file("leggere", percorso, "file non ancora scritto: va nella cartella a fine build");
    return disco_.leggi(percorso);
}

void file_della_build::crea_se_manca(const std::string& percorso) {
    disco_.verifica_posto(percorso);
    // Held empty only when neither held nor on disk, so existing content is never replaced.
    if (tenuto(percorso) == nullptr && !disco_.esiste(percorso)) tieni(piattaforma::file_con(percorso, ""));
}

// A held file goes; so does a stale file of that name on the disk.
void file_della_build::cancella(const std::string& percorso) {
    cancella_tenuto(percorso);
    disco_.cancella(percorso);
}

void file_della_build::scrivi_nuovo(const std::string& percorso, std::string_view dati) {
    disco_.verifica_posto(percorso);
    tieni(piattaforma::file_con(percorso, std::string(dati)));
}

void file_della_build::verifica_posto(const std::string& percorso) { disco_.verifica_posto(percorso); }

void file_della_build::sostituisci_insieme(const std::vector<piattaforma::file_da_scrivere>& file) {
    // Every place is checked before any file is held, so one failing check holds none of the set.
    for (const piattaforma::file_da_scrivere& f : file) disco_.verifica_posto(f.percorso);
    for (const piattaforma::file_da_scrivere& f : file) tieni(f);
}

std::string file_della_build::blocca_cartella(const std::string& cartella) { return disco_.blocca_cartella(cartella); }
