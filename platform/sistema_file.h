// Files as the builder uses them: whole documents read at once, whole files
// written at once. The disk is one implementation; tests and the fuzzer keep
// files in memory with the other.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace piattaforma {

/// A file operation that failed: names the file and the system's reason.
struct errore_file : std::runtime_error {
    errore_file(const std::string& operazione, const std::string& percorso, const std::string& motivo);
    std::string percorso;
};

class sistema_file {
public:
    virtual ~sistema_file() = default;
    /// Directory lookup: a regular file of that name exists.
    virtual bool esiste(const std::string& percorso) = 0;
    /// The whole content of a file.
    virtual std::string leggi(const std::string& percorso) = 0;
    /// Opens for binary access, creating an empty file when none exists, and
    /// closes again: an existing file is left as it is.
    virtual void crea_se_manca(const std::string& percorso) = 0;
    /// Deletes a file; a file that is already gone is no failure.
    virtual void cancella(const std::string& percorso) = 0;
    /// Creates a new file and writes all of its bytes in one go.
    virtual void scrivi_nuovo(const std::string& percorso, std::string_view dati) = 0;
};

/// The real file system.
sistema_file& disco();

/// Files kept in a map, for tests and fuzzing.
class file_in_memoria : public sistema_file {
public:
    bool esiste(const std::string& percorso) override;
    std::string leggi(const std::string& percorso) override;
    void crea_se_manca(const std::string& percorso) override;
    void cancella(const std::string& percorso) override;
    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override;

    std::map<std::string, std::string> file;
};

/// Replaces a file with new content: create if missing, close, delete,
/// open anew, write everything, close. The file then holds exactly `dati`.
void sostituisci_file(sistema_file& fs, const std::string& percorso, std::string_view dati);

}  // namespace piattaforma
