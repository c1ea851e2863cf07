// The files of one builder run held back until the run is over, so that the
// six files it leaves (three documents, three binary files) go in as one set
// through the set writer: a run that fails or dies leaves the earlier build
// whole. Reads and deletions go to the disk: the two descriptions, which the
// compiler reads back and deletes, are written there directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sistema_file.h"

class file_della_build : public piattaforma::sistema_file {
public:
    /// `disco` receives the set at the end, and answers for every other name.
    explicit file_della_build(piattaforma::sistema_file& disco);

    /// Hands every file still held to the disk as one set.
    void scrivi_insieme();

    bool esiste(const std::string& percorso) override;
    std::string leggi(const std::string& percorso) override;
    void crea_se_manca(const std::string& percorso) override;
    void cancella(const std::string& percorso) override;
    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override;
    void verifica_posto(const std::string& percorso) override;
    /// Checks every place at once, as the disk would, then holds the files.
    void sostituisci_insieme(const std::vector<piattaforma::file_da_scrivere>& file) override;
    std::string blocca_cartella(const std::string& cartella) override;

private:
    piattaforma::file_da_scrivere* tenuto(const std::string& percorso);
    void tieni(piattaforma::file_da_scrivere f);
    void cancella_tenuto(const std::string& percorso);

    piattaforma::sistema_file& disco_;
    std::vector<piattaforma::file_da_scrivere> tenuti_;  // in the order of their writing
};
