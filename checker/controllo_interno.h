// Inside the strict check: the walk of both documents, one object that
// reads them field by field as the compiler does. Each file of checker/ is
// the twin of the compiler's file that does the same part: lettura.cpp of
// reader/lettore_campi.cpp, sezione_generale.cpp of
// line_compiler/sezione_generale.cpp, stazioni.cpp of
// train_compiler/stazioni.cpp, and so on; celle.cpp keeps the cells as the
// placement rules (records/regole.h) leave them.
#pragma once

#include <array>
#include <iterator>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/controllo_documenti.h"
#include "reader/grammatica.h"
#include "reader/lettore_campi.h"
#include "records/records.h"
#include "records/regole.h"

namespace verifica {

using doc = documento_controllato;

// The placement rules and their constants (the extension past the end, the
// margins, the table's entries, ...) are the compilers', in records/regole.h;
// the fields' widths and ranges are the grammar's, in reader/grammatica.h.

/// The longest station name stored whole (its length is kept in 16 bits).
inline constexpr size_t byte_massimi_nome = static_cast<size_t>(std::end(grammatica::campi::stazione)[-1].massimo);

// Plausibility: values that fit their fields but that no route means.
inline constexpr int64_t velocita_plausibile = 300;  // km/h: no train of this kind runs faster
inline constexpr int64_t pendenza_plausibile = 60;   // per mille, up or down

// ---- text (testo.cpp) and keywords (parole_chiave.cpp) ----

/// A-Z and the rest of ASCII in lower case.
std::string minuscole(std::string_view t);
/// The text without the spaces and tabs around it.
std::string_view senza_blank(std::string_view t);
/// A valid UTF-8 sequence of two or more bytes at i: its length, else 0.
size_t sequenza_utf8(std::string_view t, size_t i);
/// A number in digits.
std::string n(int64_t v);
/// Document text quoted in a finding. The findings are UTF-8 text on every
/// system, like the tools' other output: a document is single-byte (Latin-1)
/// text, so a byte above 127 is shown as its Latin-1 letter ("\xE8" as "è",
/// the degree sign "\xB0" as "°"); a valid UTF-8 sequence (a document saved
/// as UTF-8) is kept as it stands, so that it reads as the author wrote it.
std::string apici(std::string_view t);

/// A field that is a section header: "[...]" between blanks.
bool e_intestazione(std::string_view campo);
/// The form closest to `campo` when it is close enough to be a misspelling.
std::optional<std::string> piu_vicina(std::string_view campo, std::span<const std::string_view> forme);
/// The key anywhere in the field, A-Z matching a-z.
bool ha(std::string_view campo, std::string_view chiave);
/// A field that the line's (train's) compiler takes for one of its keywords
/// (reader/grammatica.h; a curve whether or not the plan is made).
bool e_chiave_linea(std::string_view f);
bool e_chiave_treno(std::string_view f);
/// A key field written as one of the spellings of these rows (any case,
/// blanks around it aside).
bool forma_canonica(std::span<const grammatica::parola_chiave> righe, std::string_view f);
/// Every spelling of the document's keywords, for the closest to a misspelling.
std::span<const std::string_view> forme_linea();
std::span<const std::string_view> forme_treno();

enum class larghezza { b32, b16, b8 };

/// Raised when a read passes the end of a document: its walk stops there.
struct fine_documento {};

struct occupante {
    uint8_t tipo = cella_vuota;
    doc documento = doc::linea;
    int32_t riga = 0;
    const char* cosa = "";
    int16_t valore_1 = 0;  // what the code placement pass reads: a slowdown's speed, a code point's value
};

/// A slowdown line, for the findings about what the code placement pass does with it.
struct rallentamento_nelle_celle {
    int32_t riga = 0, colonna = 0;
    int64_t inizio = 0, fine = 0;
    bool fine_propria = true;
};

/// A breakpoint line of the general section.
struct progressiva_vista {
    terna_progressiva terna;
    int32_t riga = 0, colonna = 0;
};

struct stazione_vista {
    int64_t fine_area = 0;
    int64_t posizione = 0;
};

class controllo {
public:
    explicit controllo(bool profilo) : profilo_(profilo) {}

    void linea(const std::string& testo);
    void treno(const std::string& testo);
    void coppia(const std::string& linea, const std::string& treno);

    std::vector<diagnostica> esito;

private:
    // ---- one document's reading ----
    void inizia(doc d, const std::string& testo);
    void segnala(gravita g, std::string codice, std::string messaggio, int32_t riga, int32_t colonna);
    void avviso(std::string codice, std::string messaggio) {
        segnala(gravita::avviso, std::move(codice), std::move(messaggio), riga_campo_, colonna_campo_);
    }
    void errore(int32_t codice, std::string messaggio) {
        segnala(gravita::errore, n(codice), std::move(messaggio), riga_campo_, colonna_campo_);
    }
    void avviso_voce(std::string codice, std::string messaggio) {
        segnala(gravita::avviso, std::move(codice), std::move(messaggio), riga_voce_, colonna_voce_);
    }
    // A build error found once some of the record's fields are read: the
    // compiler names the line of the last field it read, which is the
    // record's own unless the record took fields from later lines.
    void errore_voce(int32_t codice, std::string messaggio) {
        errore_alla_lettura(codice, std::move(messaggio), riga_voce_, colonna_voce_);
    }
    void errore_alla_lettura(int32_t codice, std::string messaggio, int32_t riga, int32_t colonna) {
        if (riga == riga_campo_ || riga == 0)
            segnala(gravita::errore, n(codice), std::move(messaggio), riga, colonna);
        else
            segnala(gravita::errore, n(codice), std::move(messaggio) + " (la voce della riga " + n(riga) + ")",
                    riga_campo_, 0);
    }
    // The identity slots are tested after the build: the record's own line.
    void errore_identita(int32_t codice, std::string messaggio) {
        segnala(gravita::errore, n(codice), std::move(messaggio), riga_voce_, colonna_voce_);
    }
    void segna_posizione();
    void prima_lettura();
    std::string testo();
    int32_t numero(const char* cosa, larghezza w = larghezza::b32, bool vuoto_ammesso = false,
                   bool spazi_ammessi = false);
    int32_t posizione_campo(const char* cosa) {
        const int32_t p = numero(cosa);
        riga_posizione_ = riga_campo_;
        colonna_posizione_ = colonna_campo_;
        posizione_voce_ = p;
        return p;
    }
    void avviso_posizione(std::string codice, std::string messaggio) {
        segnala(gravita::avviso, std::move(codice), std::move(messaggio), riga_posizione_, colonna_posizione_);
    }
    void controlla_numero(std::string_view grezzo, const char* cosa, bool vuoto_ammesso);
    void dopo_il_numero(bool spazi_ammessi);
    bool dentro_la_voce() const { return riga_campo_ == riga_voce_; }

    // ---- records ----
    void inizia_voce(const std::string& chiave);
    void chiudi_voce();
    void campo_chiave(const std::string& f);
    void sezione(const std::string& f);
    void sconosciuta(const std::string& f, bool generale);
    void fuori_sezione(std::string_view attesa);
    void testo_libero(const std::string& f, bool canonica);
    void testo_mostrato(std::string_view t, const char* cosa);

    // ---- the line document ----
    void chiavi_generali(const std::string& f);
    void smista_linea(const std::string& f);
    void lunghezza();
    void progressiva(int quale);
    void ripetizione(const std::string& chiave);
    void progressive_ordinate();
    void fine_sezione_generale();
    void fine_linea();
    bool cella_assente(const char* cosa);
    void pendenza();
    void curva(const std::string& chiave);
    void montagna();
    void cartello_v_max();
    void cartello_indicatore();

    // ---- the train document ----
    void esegui_treno(const std::string& f);
    void profilo_treno(bool velocita);
    void orologio();
    bool posizione_valida_silenziosa(int64_t p, int64_t margine) const;
    void usa_velocita(bool alla_chiusura);
    void segnale();
    void rallentamento();
    void abbattimento();
    void stazione();

    // ---- positions and cells ----
    bool celle_note() const { return !celle_.empty(); }
    bool posizione_valida(int64_t p, int64_t margine);
    void arrotondata(int64_t p, int64_t cella);
    bool occupa(int64_t cella, uint8_t tipo, const char* cosa, int32_t codice_occupata);
    bool libera(int64_t cella, const char* cosa, int32_t codice_occupata);
    std::string gia_occupata(const char* cosa, int64_t cella) const;
    void cella_identita(int64_t cella, int64_t valore_1, int64_t valore_2, const char* cosa);
    void fuori_ordine(int64_t p, int64_t& precedente, const char* cosa);
    void troncato(int64_t v, int64_t bit, const std::string& cosa);
    const char* sostituita_dalla_fermata(const occupante& o, int32_t& codice_se_prima) const;
    void fermata(int64_t cella);
    void passo_dei_codici();
    void errore_nominato(std::string codice, std::string messaggio) {
        segnala(gravita::errore, std::move(codice), std::move(messaggio), riga_voce_, colonna_voce_);
    }

    bool profilo_;
    doc documento_ = doc::linea;
    std::optional<lettore_campi> lettore_;
    int32_t riga_campo_ = 0, colonna_campo_ = 0;
    int32_t riga_voce_ = 0, colonna_voce_ = 0;
    int32_t riga_posizione_ = 0, colonna_posizione_ = 0;  // the position field of the record
    int64_t posizione_voce_ = 0;                          // its value, in metres
    size_t campo_precedente_ = 0, inizio_riga_precedente_ = 0;  // where the field before began, and its line
    int32_t prima_riga_presa_ = 0;  // the first later line a record took fields from
    int32_t riga_valori_ = 0;  // line of the last field a record read
    int32_t riga_senza_voce_ = 0;  // a line whose key is not acted on: its other fields are silent
    int32_t riga_campi_in_piu_ = 0;
    std::string chiave_voce_;
    bool voce_aperta_ = false;
    bool voce_lunga_ = false;  // a record took fields from a later line
    std::string sezione_;

    // What the line document set up.
    int64_t lunghezza_ = -1;
    // The line length was not a number (read as 0): the findings that follow
    // only from that are not reported, and the first position it leaves
    // outside the cells names it.
    bool lunghezza_illeggibile_ = false;
    int32_t riga_lunghezza_ = 0;
    bool fuori_per_la_lunghezza_ = false;
    // The line document's first position beyond the cells: where the
    // compiler stops reading it (0: none yet).
    int32_t riga_fuori_linea_ = 0;
    // A position of the line document that passed the range test of a line
    // without cells: the handler's first cell does not exist.
    bool cella_assente_ = false;
    // The cells and the next board entry at the line's first position beyond
    // the cells, as the train finds them.
    std::optional<std::vector<occupante>> celle_alla_fermata_;
    int32_t indicazione_alla_fermata_ = 0;
    bool senza_celle_segnalata_ = false;
    // The last field read was written as a whole number (or left empty).
    bool numero_scritto_ = true;
    // Where a unit after a number was reported: the word read as the next
    // field and the extra fields at the line's end follow from it.
    int32_t riga_unita_ = 0, colonna_unita_ = 0;
    std::array<std::optional<progressiva_vista>, 3> progressive_{};  // "tre", "due", "uno"
    std::vector<occupante> celle_;
    int32_t prossima_indicazione_ = prima_voce_indicazione;
    int32_t montagne_ = 0;
    int64_t pendenza_precedente_ = std::numeric_limits<int64_t>::min();
    int64_t fine_curva_ = std::numeric_limits<int64_t>::min();
    int64_t velocita_precedente_ = std::numeric_limits<int64_t>::min();
    struct velocita_da_usare {
        int32_t valore = 0;
        int32_t riga = 0, colonna = 0;
        bool segnalata = false;
    };
    velocita_da_usare velocita_attesa_;  // the speed the next cells will take
    // The speed lines (position, km/h) and the slowdowns, for the slowdowns
    // faster than the line where they stand, told at the document's end.
    std::vector<std::pair<int64_t, int64_t>> limiti_;
    struct rallentamento_visto {
        int64_t x = 0, v = 0;
        int32_t riga = 0, colonna = 0;
    };
    std::vector<rallentamento_visto> rallentamenti_;
    void rallentamenti_piu_veloci();
    int64_t cursore_velocita_ = 0;
    int64_t cursore_aderenza_ = 0;
    bool aderenza_segnalata_ = false;
    int32_t riga_ultima_aderenza_ = 0, colonna_ultima_aderenza_ = 0;
    bool treno_chiuso_ = false;
    void chiusura_treno();
    void aderenza_oltre_le_celle(bool alla_chiusura);
    int64_t aderenza_precedente_ = std::numeric_limits<int64_t>::min();
    int32_t contatore_stazioni_ = 1;
    std::optional<stazione_vista> stazione_precedente_;
    int64_t orario_precedente_ = 0;
    int32_t stazioni_ = 0;
    std::vector<rallentamento_nelle_celle> rallentamenti_nelle_celle_;

    // For the two documents together.
    int voci_linea_riconosciute_ = 0, voci_treno_in_linea_ = 0;
    int voci_treno_riconosciute_ = 0, voci_linea_in_treno_ = 0;
};

}  // namespace verifica
