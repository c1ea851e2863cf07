// compila_scenario: compiles an author's own line and train descriptions
// with the builder's chain (memorizza_percorso) and tells the outcome in
// words an author can act on, or as one JSON object for scripts.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records.h"

struct opzioni_compilazione {
    std::string linea;  // the author's line description
    std::string treno;  // the author's train description
    std::string cartella = ".";
    std::string nome = "Verzana_Lopri";
    std::string numero = "670";
    bool profilo = true;
    bool json = false;
};

// Exit statuses.
inline constexpr int uscita_compilato = 0;
inline constexpr int uscita_errore_build = 1;  // also " Errore n. 1250/1251"
inline constexpr int uscita_uso = 2;           // usage, unusable input, files that cannot be written

/// Documents larger than this are refused: a real one is a few kilobytes.
inline constexpr uintmax_t byte_massimi_documento = 64u * 1024u * 1024u;

/// A usage error or an input the tool cannot use; the message says which.
struct errore_di_uso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What the summary counts in the compiled records.
struct conteggi_scenario {
    int64_t celle = 0;
    int64_t stazioni = 0;       // entries the stations filled, from 1 up to the board texts
    int64_t segnali = 0;        // cells holding a signal
    int64_t codici_posati = 0;  // code points the placement pass added
};

conteggi_scenario conta(const stato_compilazione& s);

/// Reads a whole document of the author's; `quale` is "della linea" or
/// "del treno". Throws errore_di_uso when it is missing, a folder, not a
/// regular file, too large, unreadable, empty, or holds NUL bytes.
std::string leggi_documento_autore(const std::string& percorso, const std::string& quale);

/// The binary files the chain writes for the identity and folder in `s`.
std::vector<std::string> percorsi_uscita(const stato_compilazione& s, bool profilo);

/// The line that reports the build error left in `s`, naming the author's
/// document and line where the reader stood.
std::string riga_di_errore(const stato_compilazione& s, const opzioni_compilazione& o);

/// The one-line summary of an error-free compile.
std::string riga_di_riassunto(const conteggi_scenario& c);

/// The outcome as one JSON object on one line.
std::string rapporto_json(const stato_compilazione& s, const opzioni_compilazione& o,
                          const std::vector<std::string>& file_scritti);

/// The whole run once the options are known: checks, reads, compiles,
/// writes and reports. Returns the exit status. An identity error (1250,
/// 1251) ends the process inside the chain with " Errore n. " and the number.
int compila_scenario(stato_compilazione& s, const opzioni_compilazione& o, std::ostream& out, std::ostream& err);
