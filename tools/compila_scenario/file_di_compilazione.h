// The files as the authors' compiler shows them to the build chain: the two
// documents live in memory under the names the compiler looks for, and only
// the three binary files reach the disk. So the compiler's deletions act on
// the in-memory copies, the author's files are never touched, and nothing
// but the binary files is written into the output folder.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sistema_file.h"

class file_di_compilazione : public piattaforma::sistema_file {
public:
    /// `disco` receives the writes of the binary files.
    explicit file_di_compilazione(piattaforma::sistema_file& disco);

    /// Shows `contenuto` to the compiler as the document named `nome`.
    void presenta_documento(const std::string& nome, std::string contenuto);
    /// Lets the chain create, delete and write this one file on the disk.
    void consenti_uscita(const std::string& percorso);
    /// The files written on the disk, in the order of their writing.
    const std::vector<std::string>& file_scritti() const { return scritti_; }

    bool esiste(const std::string& percorso) override;
    std::string leggi(const std::string& percorso) override;
    void crea_se_manca(const std::string& percorso) override;
    void cancella(const std::string& percorso) override;
    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override;
    void verifica_posto(const std::string& percorso) override;
    void sostituisci_insieme(const std::vector<piattaforma::file_da_scrivere>& file) override;
    std::string blocca_cartella(const std::string& cartella) override;

private:
    bool e_documento(const std::string& percorso) const { return nomi_documenti_.count(percorso) != 0; }
    bool e_uscita(const std::string& percorso) const { return uscite_.count(percorso) != 0; }
    // Any other name: the chain has no business with it, and the disk is not touched.
    [[noreturn]] static void rifiuta(const std::string& operazione, const std::string& percorso);

    piattaforma::sistema_file& disco_;
    std::set<std::string> nomi_documenti_;       // every document ever shown, deleted ones too
    std::map<std::string, std::string> documenti_;  // the documents not deleted yet
    std::set<std::string> uscite_;
    std::vector<std::string> scritti_;
};
