// Placement rules that the compilers apply and the check explains: written
// once, here, so that the two never drift apart.
#pragma once

#include <array>
#include <cstdint>

#include "records/posizioni.h"

// ---- the line's extent ----

inline constexpr int32_t lunghezza_massima_linea = 1000000;  // a longer line is error 1
inline constexpr int32_t tratto_oltre_la_fine = 7000;        // the cells and the plan run this far past the end

/// The last cell of a line of `lunghezza` metres: round((lunghezza + 7000) / 50).
constexpr int64_t ultima_cella_di(int64_t lunghezza) {
    return dividi_arrotonda(lunghezza + tratto_oltre_la_fine, metri_per_cella);
}

/// The rows of the track plan of a line of `lunghezza` metres (row 0 to lunghezza + 7000).
constexpr int64_t righe_profilo_di(int64_t lunghezza) { return lunghezza + tratto_oltre_la_fine + 1; }

inline constexpr int64_t ultima_cella_massima = ultima_cella_di(lunghezza_massima_linea);
inline constexpr int64_t righe_massime_profilo = righe_profilo_di(lunghezza_massima_linea);

// ---- margins: how far before the last cell's start a position must stay ----

inline constexpr int64_t margine_oggetti = 100;   // every item of both documents but a station
inline constexpr int64_t margine_stazione = 800;  // a station

/// A position that leaves `margine` metres before the last cell: p + margine <= 50 x ultima_cella.
constexpr bool entro_il_margine(int64_t p, int64_t margine, int64_t ultima_cella) {
    return p + margine <= int64_t{metri_per_cella} * ultima_cella;
}

// ---- the per-cell profiles ----

inline constexpr int32_t codice_pendenza_zero = 100;  // a cell's gradient code: the gradient (per mille) plus this
inline constexpr int32_t km_h_per_codice = 5;        // a cell's speed code: the speed limit in steps of this

constexpr int64_t pendenza_di_codice(int64_t codice) { return codice - codice_pendenza_zero; }
constexpr int64_t velocita_di_codice(int64_t codice) { return codice * km_h_per_codice; }

// ---- the table ----

inline constexpr int32_t aggiunta_progressiva_segnata = 100;  // a breakpoint whose flag is 1 stores its value plus this

inline constexpr int prima_voce_indicazione = 80;  // board texts fill the table from here downward

// ---- the identity stamped in cell 1 and entry 85 ----

inline constexpr int cella_identita = 1;            // the cell that holds the identity
inline constexpr int16_t marcatore_celle = 5121;    // its valore_1 in every stamped build
inline constexpr int16_t marcatore_tabella = 610;   // numero_a of entry 85 in every stamped build

// ---- the code placement pass ----

inline constexpr int16_t valore_codice_posato = 180;   // the value of every code point the pass puts
inline constexpr int32_t velocita_con_codici_interni = 110;  // slowdowns below it get code points inside
inline constexpr int32_t passo_codici_interni = 8;     // one code point every 8 cells (400 m) inside
inline constexpr int32_t distanze_prima_dell_inizio[] = {5, 11, 18};  // cells before a slowdown's start
inline constexpr int32_t celle_prima_dell_avviso = 20;  // how far back from a warning board signals count
inline constexpr int32_t portata_dopo_la_fine = 12;     // how far after a slowdown's end a signal is sought

// ---- lineside boards and mountain sides ----

/// A maximum-speed board's speed pair as stored: round(vd / 5 + vs x 20),
/// before the compiler's 16-bit check.
constexpr int64_t velocita_impacchettate(int64_t vs, int64_t vd) { return dividi_arrotonda(vd + 100 * vs, 5); }

inline constexpr int32_t soglia_marcatori_montagna = 10;  // a type code above 10 asks for markers
inline constexpr int64_t distanza_montagne_contigue = 150;  // a range this close after the previous one...
inline constexpr int32_t tipo_montagna_contigua = 3;       // ...gets this type

// ---- signals ----

/// The signal's approach markers: 100, 200, 300 and 400 m before its cell.
inline constexpr int32_t preavvisi_di_segnale = 4;
constexpr int64_t cella_preavviso_di_segnale(int64_t segnale, int32_t k) { return segnale - 2 * int64_t{k}; }  // k from 1

inline constexpr int32_t sx_con_tempo = 2;     // only signals of this sx keep a time
inline constexpr int32_t tempo_minimo_segnale = 101;  // a time from 1 to 100 is raised to this

// ---- stations ----

inline constexpr int32_t passo_posizione_stazione = 50;   // a station's position: a multiple of it (else error 8)
inline constexpr int32_t passo_lunghezza_stazione = 100;  // its length: a multiple of it (else error 9)
inline constexpr int32_t lunghezza_con_opzione_e = 600;   // shorter stations lose opzione_e
inline constexpr int32_t distanza_minima_stazioni = 350;  // between one area's end and the next one's start
inline constexpr int32_t prima_categoria_senza_celle = 25;  // categories from it on mark no cell
inline constexpr int32_t prolungamento_opzione_d = 50;    // opzione_d lengthens the area's end by this
inline constexpr int32_t coda_categorie_5_6 = 150;        // categories 5 and 6: the area ends this far after p

constexpr bool categoria_5_6(int64_t c) { return c == 5 || c == 6; }
constexpr bool categoria_7_8(int64_t c) { return c == 7 || c == 8; }

/// A station's area, from `inizio` to `fine` metres.
struct area_stazione {
    int64_t inizio;
    int64_t fine;
};

/// The area of a station at p of `lunghezza` metres by category: categories 5
/// and 6 from p - lunghezza to p + 150, 7 and 8 from p - lunghezza to
/// p + lunghezza, any other p -/+ lunghezza / 2, its end 50 m further with
/// opzione_d.
constexpr area_stazione area_di_stazione(int64_t p, int64_t lunghezza, int64_t categoria, bool opzione_d) {
    if (categoria_5_6(categoria)) return {p - lunghezza, p + coda_categorie_5_6};
    if (categoria_7_8(categoria)) return {p - lunghezza, p + lunghezza};
    return {p - lunghezza / 2, p + lunghezza / 2 + (opzione_d ? prolungamento_opzione_d : 0)};
}

/// The stopping cell of a station whose area ends at `fine_area` metres (a
/// multiple of 50): the last cell of the area. The four cells before it take
/// the approach markers 81 (nearest) to 84, for every category but 5 and 6.
/// Neither goes into a cell before `prima_cella_di_stazione`.
inline constexpr int32_t preavvisi_di_fermata = 4;
inline constexpr int32_t primo_preavviso_di_fermata = 81;
inline constexpr int64_t prima_cella_di_stazione = 2;
constexpr int64_t cella_di_fermata(int64_t fine_area) { return fine_area / metri_per_cella - 1; }
constexpr int64_t cella_preavviso_di_fermata(int64_t fermata, int32_t k) { return fermata - k; }  // k from 1

// ---- slowdowns ----

inline constexpr int64_t soglia_avviso_rallentamento = 1500;    // slowdowns beyond it have a warning board
inline constexpr int64_t distanza_avviso_rallentamento = 1200;  // the board stands this far before the start

/// The cells a slowdown from x for l metres marks.
struct celle_rallentamento {
    bool con_avviso;  // a warning board (and, with f_ta not 0, the approach steps)
    int64_t inizio;
    int64_t fine;
    int64_t avviso;
    int64_t gradino;  // the first approach step; the other three are the cells before it
};

constexpr celle_rallentamento celle_di_rallentamento(int64_t x, int64_t l) {
    return {x > soglia_avviso_rallentamento, cella_con_uno(x), cella_con_uno(x + l),
            cella_con_uno(x - distanza_avviso_rallentamento), cella_senza_uno(x - distanza_avviso_rallentamento)};
}

/// The end cell is marked first and the start after it: the end survives
/// only in a cell after the start (a short, empty or negative length loses it).
constexpr bool fine_dopo_l_inizio(const celle_rallentamento& c) { return c.fine > c.inizio; }

// ---- kilometric progressive breakpoints ----

/// One breakpoint as written: position, value and the flag (1 adds 100).
struct terna_progressiva {
    int32_t posizione = 0;
    int32_t valore = 0;
    int32_t segnale = 0;
    bool operator==(const terna_progressiva&) const = default;
};

/// Entries 81, 82, 83 from the triples {tre, due, uno}, before the flag
/// adds its 100. Positions summing to anything but 0: by position, greatest
/// first (when the two smaller are equal, "uno" before "due" before "tre"),
/// all zero when the greatest is shared. Positions summing to 0: by value,
/// the last rule whose value is positive deciding; all zero when none is.
constexpr std::array<terna_progressiva, 3> ordina_progressive(const std::array<terna_progressiva, 3>& tdu) {
    const terna_progressiva &t = tdu[0], &d = tdu[1], &u = tdu[2];
    if (int64_t{t.posizione} + d.posizione + u.posizione != 0) {
        if (t.posizione > d.posizione && t.posizione > u.posizione)
            return d.posizione > u.posizione ? std::array{t, d, u} : std::array{t, u, d};
        if (d.posizione > t.posizione && d.posizione > u.posizione)
            return t.posizione > u.posizione ? std::array{d, t, u} : std::array{d, u, t};
        if (u.posizione > t.posizione && u.posizione > d.posizione)
            return t.posizione > d.posizione ? std::array{u, t, d} : std::array{u, d, t};
        return {};
    }
    std::array<terna_progressiva, 3> esito{};
    if (t.valore > 0) esito = {t, d, u};
    if (d.valore > 0) esito = {d, t, u};
    if (u.valore > 0) esito = {u, d, t};
    return esito;
}
