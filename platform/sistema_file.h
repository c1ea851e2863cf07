// Files as the builder uses them: whole documents read at once, files
// written whole and put in place together. The disk is one implementation;
// tests and the fuzzer keep files in memory with the other.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace piattaforma {

/// A file operation that failed: names the file and the system's reason.
struct errore_file : std::runtime_error {
    errore_file(const std::string& operazione, const std::string& percorso, const std::string& motivo);
    std::string percorso;
};

/// Receives the bytes of one file a piece at a time, each piece with the
/// position of its first byte in the file. The pieces of a file cover it
/// exactly, each byte once, in any order.
using emetti_byte = std::function<void(uint64_t posizione, std::string_view pezzo)>;

/// One file to put in place: where, and what produces its bytes (it may be
/// called once only).
struct file_da_scrivere {
    std::string percorso;
    std::function<void(const emetti_byte&)> produci;
};

/// A file whose bytes are all at hand already.
file_da_scrivere file_con(std::string percorso, std::string dati);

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

    /// Throws errore_file when no file could be put at `percorso`: a
    /// directory or a file that may not be written stands there, or the
    /// system refuses the name. A symbolic link there is no obstacle: it is
    /// replaced, never followed. Nothing is changed.
    virtual void verifica_posto(const std::string& percorso) = 0;

    /// Replaces the files together (all in one folder): every place is
    /// checked first, every file is written whole under a temporary name
    /// beside its place, and only then are they put in place through the
    /// folder's journal (see insieme.h): at every instant each name holds a
    /// whole file, the earlier one or the new one. A failure before the
    /// journal leaves the earlier files byte for byte and no temporary file;
    /// a failure while placing puts the earlier set back, then throws.
    virtual void sostituisci_insieme(const std::vector<file_da_scrivere>& file) = 0;

    /// Makes this process the only one of its kind writing into `cartella`
    /// until it ends: waits a bounded time for another that holds it, then
    /// throws errore_file; a folder that cannot be locked is refused, never
    /// written unlocked. Under the lock it finishes what a dead run left
    /// there (its journal, its temporary files) and returns the line that
    /// says so ("" when there was nothing); a placement it cannot finish
    /// throws errore_file. Leaves no file behind.
    virtual std::string blocca_cartella(const std::string& cartella) = 0;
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
    void verifica_posto(const std::string&) override {}
    /// Every file's bytes first; then, file by file, create, delete and
    /// write anew through the operations above.
    void sostituisci_insieme(const std::vector<file_da_scrivere>& file) override;
    std::string blocca_cartella(const std::string&) override { return ""; }

    std::map<std::string, std::string> file;
};

/// Replaces one file with new content, as sostituisci_insieme does.
void sostituisci_file(sistema_file& fs, const std::string& percorso, std::string_view dati);

}  // namespace piattaforma
