// What a built scenario holds, in an author's terms: the items along the
// line by position, the runs of the per-cell values, the header entries and
// the identity codes. Built from the decoded records; the listing, the JSON
// document, the drawing and the comparison all read this one description.
//
// Every item in a cell carries its cell's metre range and the positions a
// document line can have written to land there; speeds are in km/h and
// gradients in per mille wherever the stored value gives them; curves are
// recovered from the track plan. Values whose meaning only the simulator
// gives (a station's stored options, the slowdown's f_tt, the mountain type,
// the adhesion) are shown as they are stored, under their record field names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "curve.h"
#include "file_scenario.h"

using json = nlohmann::ordered_json;

/// The kinds of items along the line.
enum class genere_oggetto {
    stazione,
    segnale,
    cartello_v_max,
    indicazione,
    codice,
    rallentamento,  // one slowdown cell: start, end, warning board or approach step
    curva,          // a curve recovered from the track plan
};

const char* nome_genere(genere_oggetto g);

/// One item along the line.
struct oggetto_linea {
    genere_oggetto genere;
    int64_t metri = 0;   // where it stands: a station's position, else its cell's first metre
    int64_t cella = -1;  // the cell it marks; -1 for a station that marks none
    std::string chiave;  // what identifies it between two builds of one route
    std::string titolo;  // a station's name, a board's text, a slowdown cell's role
    json campi;          // its values, decoded and raw (an object)
};

/// A stretch of cells with the same value of one per-cell field.
struct tratto {
    int64_t prima_cella = 0;
    int64_t ultima_cella = 0;
    int32_t codice = 0;  // the stored code
};

/// One slowdown: its start cell and the first end cell after it.
struct rallentamento {
    int64_t cella_inizio = 0;
    std::optional<int64_t> cella_fine;
    std::optional<int64_t> cella_avviso;
    int16_t velocita = 0;
    std::vector<int64_t> codici;  // cells of the code points the placement pass put for it
};

/// The identity codes as stored, and what the stored names give.
struct identita {
    std::string nome;    // entry 85
    std::string numero;  // entry 86
    std::string testo;   // the identity text the codes are computed from
    int32_t semplice_calcolato = 0;
    int32_t pesato_calcolato = 0;
    std::optional<int16_t> marcatore_celle, semplice_celle;  // cell 1; none without a cell 1
    int16_t marcatore_tabella = 0;
    int32_t pesato_tabella = 0;
    bool codici_validi = false;  // the stored codes are the ones the names give
    // The name and train number the files were asked for (--nome, --treno).
    std::string nome_chiesto, numero_chiesto;
    bool nomi_coincidono() const { return nome == nome_chiesto && numero == numero_chiesto; }
};

struct descrizione_scenario {
    nomi_scenario nomi;
    int32_t lunghezza_linea = 0;  // entry 84
    int64_t ultima_cella = 0;
    bool con_profilo = false;
    // The track plan's own length from row 0 to the row of the line's
    // length (or its last point, when it ends before): longer than the line
    // where curves stretch each step. None without the plan or its points.
    std::optional<double> lunghezza_tracciato;
    int64_t riga_tracciato = 0;  // the row it is measured to
    std::vector<oggetto_linea> oggetti;  // by position, then cell
    std::vector<rallentamento> rallentamenti;
    std::vector<tratto> pendenze, velocita, aderenze, montagne;  // montagne: tipo_montagna != 0 only
    std::vector<int64_t> marcatori_montagna;  // cells of type 11
    // The curves recovered from the plan (also items, of kind curva); when
    // the plan is not one a build traces, the closest curves and how many
    // rows they trace otherwise.
    std::vector<curva_rilevata> curve;
    int64_t righe_curve_diverse = 0;
    // Board texts (entry, text) that no cell names any more: a later item,
    // such as a station's stopping cell, took the board's cell.
    std::vector<std::pair<int, std::string>> testi_senza_cella;
    json intestazione;                        // entries 81 to 86, by field
    identita id;
};

/// Metres as kilometres: "km 6,350", with the listing's decimal comma; with
/// `separatore` '+', "km 6+350", the railway's way of telling a position
/// along the line, which the rebuilt documents' comments use.
std::string km(int64_t metri, char separatore = ',');

/// Single-byte text (Latin-1, as the simulator's files hold it) to UTF-8.
std::string in_utf8(const std::string& testo);

/// The positions (m) a document line can give for cell n: by the rule of
/// boards, signals and slowdown cells (round(p / 50 + 1)) when `con_uno`,
/// else by that of code cuts (round(p / 50)).
std::pair<int64_t, int64_t> posizioni_della_cella(int64_t n, bool con_uno);

/// The two speeds (left, right; km/h) a board's packed value comes from,
/// when it comes from exactly one pair of multiples of 5 below 500 km/h.
std::optional<std::pair<int, int>> velocita_cartello(int16_t impacchettata);

/// s + t + t + ... (n additions), each rounded as a loop that adds t to s n
/// times rounds it, to the very bits; in steps of whole runs where s keeps
/// its exponent, rather than one addition at a time. A not-a-number t is the
/// result whole, sign included, whatever s is.
double somma_ripetuta(double s, double t, int64_t n);

/// The track plan's length, fed its rows in order from row 0: the sum, in
/// row order, of the distance sqrt(dx * dx + dy * dy) of each row from the
/// one before, from row 0 up to row `fino_a` or to the last row before one
/// without both coordinates. Where a coordinate is not a number, so is the
/// length, with the sign of the last such step (of dx's, when dx and dy both
/// are), as the listing has always printed it. Identical steps (a straight stretch steps by the
/// same dx and dy until a coordinate crosses a power of two) are summed a run
/// at a time, to the bits the one-by-one sum gives.
class misura_tracciato {
public:
    explicit misura_tracciato(int64_t fino_a);
    /// The next `n` rows, from row `prima`.
    void righe(int64_t prima, const riga_profilo* righe, size_t n);
    /// The length, once every row wanted was fed; none when row 0 was not
    /// fed, has no point, or `fino_a` is below 1.
    std::optional<double> lunghezza();
    /// The last row the length reaches.
    int64_t ultima_riga() const { return ultima_; }

private:
    void somma_passi();

    int64_t fino_a_;
    bool misura_, misurato_ = false;
    double x_ = 0, y_ = 0;    // the last row summed
    double dx_ = 0, dy_ = 0;  // the step repeated in the run not yet summed
    int64_t uguali_ = 0;      // how many times
    double somma_ = 0;
    int64_t ultima_ = 0;
};

/// The description of a decoded scenario.
descrizione_scenario descrivi(const scenario& s);
