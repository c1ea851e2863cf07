// compila_scenario: compiles an author's own line and train descriptions
// with the builder's chain (memorizza_percorso) and tells the outcome in
// words an author can act on, or as one JSON object for scripts.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "checker/controllo_documenti.h"
#include "driver/memorizza_percorso.h"
#include "platform/sistema_file.h"
#include "records/records.h"

struct opzioni_compilazione {
    std::string linea;  // the author's line description
    std::string treno;  // the author's train description
    std::optional<std::string> cartella;  // none: "." or, started from the desktop, the line document's folder
    std::optional<std::string> nome;      // none: from the documents' names, else "Verzana_Lopri"
    std::optional<std::string> numero;    // none: from the train document's name, else "670"
    bool accanto_ai_documenti = false;    // started from the desktop: no -o writes beside the line document
    bool converti_utf8 = false;           // a UTF-8 document is converted to Windows-1252 when it fits
    bool profilo = true;
    bool json = false;
    bool controlla = false;     // check and compile in memory, write nothing
    bool rigoroso = false;      // a warning counts as an error
    bool scrivi_sempre = false; // write what was compiled even after a build error
};

// Exit statuses.
inline constexpr int uscita_compilato = 0;
inline constexpr int uscita_errore_build = 1;  // also 1250/1251, errors of the check, warnings with --rigoroso
inline constexpr int uscita_uso = 2;           // usage, unusable input, files that cannot be written

/// The tool's own named error, beside the check's: the build ended without
/// an error code but created no cells, so there is nothing to write.
inline constexpr const char* codice_nessuna_cella = "nessuna_cella";

/// The tool's own named findings, beside the check's.
inline constexpr const char* codice_utf16 = "utf16_convertito";        // a UTF-16 document, converted
inline constexpr const char* codice_utf8 = "utf8_convertito";          // a UTF-8 document, converted on request
inline constexpr const char* codice_ordine_inverso = "documenti_in_ordine_inverso";  // compiled swapped
inline constexpr const char* codice_nomi_incorporati = "nomi_incorporati";  // would take the builder's files
/// Every named finding of the tool itself, errors first.
inline constexpr const char* codici_dello_strumento[] = {codice_nessuna_cella, codice_utf16, codice_utf8,
                                                         codice_ordine_inverso, codice_nomi_incorporati};

/// The scenario name and train number taken from the documents' file names
/// by the builder's rule: NOME_linea.txt, NOME_NUMERO-.txt. Either may be
/// empty when the names do not follow it.
struct identita_dai_nomi {
    std::string nome;
    std::string numero;
};
identita_dai_nomi identita_da_documenti(const std::string& linea, const std::string& treno);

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

/// A document as read, and what was done to its encoding ("" for nothing).
struct documento_letto {
    std::string testo;
    std::string nota;           // the warning that tells the conversion
    const char* codice = "";    // its name: codice_utf16 or codice_utf8
};

/// The document brought to single-byte text: UTF-16 always, UTF-8 with
/// `converti_utf8`, when every character has a byte in Windows-1252.
/// Throws errore_di_uso naming the first character that has none.
documento_letto leggi_e_converti(const std::string& percorso, const std::string& quale, bool converti_utf8);

/// Where a finding comes from: a prediction of the check, the compile's own
/// outcome (its error, the identity stamping's, or no cells at all), or the
/// tool itself (how it read the documents, which names it chose).
enum class origine_voce { controllo, compilazione, strumento };

/// The word of `origine` in the JSON: "controllo", "compilazione", "strumento".
const char* nome_origine(origine_voce origine);

/// One finding as the author reads it: the document as the author named it
/// ("" for none), line and column (0: none), and for a build error its code
/// and, when the compiler knows it, its position.
struct voce_rapporto {
    std::string documento;
    int32_t riga = 0;
    int32_t colonna = 0;
    gravita livello = gravita::avviso;
    std::string codice;      // a build code in digits, or a short stable name
    std::string messaggio;
    bool con_posizione = false;
    int32_t posizione = 0;
    origine_voce origine = origine_voce::controllo;
};

/// Everything a run found: the check's findings merged with the build's own
/// error, in document order (line document, train document, then the
/// errors that name no document).
struct esito_compilazione {
    std::vector<voce_rapporto> voci;
    int32_t codice_errore = 0;           // the build's code (1250/1251 included)
    int indice_build = -1;               // the build's own error in voci; -1: none
    bool celle = false;                  // the compiler created cells
    int errori = 0;
    int avvisi = 0;

    const voce_rapporto* errore_build() const { return indice_build < 0 ? nullptr : &voci[static_cast<size_t>(indice_build)]; }
};

/// Merges the check's findings with the build error left in `s` and the
/// identity error `identita` (1250, 1251 or 0), and the tool's own `note`;
/// each entry says which of the three it is.
esito_compilazione unisci(const stato_compilazione& s, const opzioni_compilazione& o,
                          const std::vector<diagnostica>& controllo, int32_t identita,
                          const std::vector<voce_rapporto>& note = {});

/// One finding in words: `FILE:LINE:COLUMN: avviso: ... [name]` or
/// `FILE:LINE:COLUMN: errore N: ... (posizione P m)`.
std::string riga_di(const voce_rapporto& v);

/// The one-line summary of an error-free compile.
std::string riga_di_riassunto(const conteggi_scenario& c, int avvisi, bool scritto);

/// Where the files went, for the summary: "; scritti in 'CARTELLA': A, B, C".
std::string dove_scritti(const std::string& cartella, const std::vector<std::string>& scritti);

/// The outcome as one JSON object on one line.
std::string rapporto_json(const stato_compilazione& s, const esito_compilazione& e, const std::string& rapporto,
                          const std::vector<std::string>& file_scritti);

/// Puts the compiled binary files in place together, through the builder's
/// set writer; returns their paths. A failure throws piattaforma::errore_file
/// and leaves the earlier files as they were.
std::vector<std::string> scrivi_binari(const std::vector<piattaforma::file_da_scrivere>& binari);

/// The whole run once the options are known: checks, reads, compiles,
/// writes and reports. Returns the exit status.
int compila_scenario(stato_compilazione& s, const opzioni_compilazione& o, std::ostream& out, std::ostream& err);
