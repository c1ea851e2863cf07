// The set writer's placement, the same on every system: the new files, whole
// under temporary names, go in through the journal, and a placement that a
// dead run left is finished or undone from it. Each system supplies the few
// operations on one folder that it needs (posix.cpp, windows.cpp).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "giornale.h"

namespace piattaforma {

/// Operations inside one folder. Names are bare file names in it; every
/// failure throws errore_file naming the file and the system's reason.
class operazioni_cartella {
public:
    virtual ~operazioni_cartella() = default;
    /// The full name of `nome` in the folder, for messages.
    virtual std::string percorso(const std::string& nome) const = 0;
    /// Anything stands under that name (a symbolic link is not followed).
    virtual bool esiste(const std::string& nome) = 0;
    /// Puts `da` in place of `a` in one step: `a` never names nothing.
    virtual void rinomina(const std::string& da, const std::string& a) = 0;
    /// A second name for the file (or link) `esistente`; false where the
    /// file system has no hard links (FAT, exFAT).
    virtual bool collega(const std::string& esistente, const std::string& nuovo) = 0;
    /// A copy of the file `esistente` under the new name `nuovo`.
    virtual void copia(const std::string& esistente, const std::string& nuovo) = 0;
    /// Removes a name; a name already gone is no failure.
    virtual void cancella(const std::string& nome) = 0;
    /// The whole content of a file, nothing when there is none.
    virtual std::optional<std::string> leggi(const std::string& nome) = 0;
    /// A new file with these bytes, written whole (and to the disk, when the
    /// writer syncs).
    virtual void scrivi(const std::string& nome, std::string_view dati) = 0;
    /// The names in the folder.
    virtual std::vector<std::string> nomi() = 0;
    /// Makes the folder's names durable, when the writer syncs.
    virtual void sincronizza_cartella() = 0;
};

/// A new file whole under its temporary name, and the name it takes.
struct file_pronto {
    std::string posto;
    std::string nuovo;
};

/// Puts the files in place together. Every name holds at every instant a
/// whole file, the earlier one or the new one. Before the journal is in, a
/// failure removes the temporaries and leaves the earlier files untouched;
/// after it, a failure puts the earlier set back and then throws. A run that
/// dies after the journal is in is finished by the next, through ripristina.
void metti_insieme(operazioni_cartella& c, const std::vector<file_pronto>& file);

/// Finishes (or undoes, as the journal says) a placement that a dead run left,
/// then removes the set writer's leftover files. Returns the one line to tell
/// the user, or "" when there was no journal. Throws errore_file when the
/// journal cannot be read or finished: the folder is then left as it was.
std::string ripristina(operazioni_cartella& c);

/// Tests only: called before each step of a placement with the step
/// ("collega", "giornale", "rinomina", "cancella") and the file's place; what
/// it throws is the step's failure. An empty function removes it.
void imposta_guasto_di_prova(std::function<void(std::string_view passo, const std::string& posto)> guasto);

}  // namespace piattaforma
