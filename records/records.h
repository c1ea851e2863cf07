// The records that the whole build shares: one track cell, one table entry,
// and the build state that owns them all.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/profilo.h"

namespace piattaforma {
class sistema_file;
}

/// One track cell: the 50 m of line from n x 50 m.
struct cella {
    uint8_t tipo_cella = 0;  // what stands in the cell, see tipo_cella_*
    int16_t valore_1 = 0;
    int16_t valore_2 = 0;
    int16_t valore_3 = 0;
    int16_t valore_4 = 0;
    uint8_t tempo_segnale = 0;
    uint8_t preavviso = 0;
    uint8_t tipo_montagna = 0;
    uint8_t codice_velocita = 0;  // speed limit / 5
    uint8_t codice_pendenza = 0;  // gradient + 100
    uint8_t codice_aderenza = 0;

    bool operator==(const cella&) const = default;
};

// Cell codes (tipo_cella).
inline constexpr uint8_t cella_vuota = 0;
inline constexpr uint8_t cella_segnale = 1;
inline constexpr uint8_t cella_fine_rallentamento = 2;
inline constexpr uint8_t cella_inizio_rallentamento = 3;
inline constexpr uint8_t cella_avviso_rallentamento = 4;
inline constexpr uint8_t cella_gradino_rallentamento = 5;
inline constexpr uint8_t cella_cartello_v_max = 6;
inline constexpr uint8_t cella_stazione = 10;
inline constexpr uint8_t cella_montagna = 11;
inline constexpr uint8_t cella_codice_con_valore = 12;
inline constexpr uint8_t cella_codice_senza_valore = 13;
inline constexpr uint8_t cella_indicazione = 14;

/// A cell is free when it is empty or holds only a mountain-side marker.
inline bool cella_libera(const cella& c) {
    return c.tipo_cella == cella_vuota || c.tipo_cella == cella_montagna;
}

/// One entry of the 87-entry table: a station, a board text or header data.
struct voce_stazione {
    uint8_t tipo_voce = 0;
    int32_t inizio_m = 0;
    int32_t fine_m = 0;
    int32_t posizione_m = 0;
    uint8_t opzione_a = 0;
    std::string nome_voce;
    int16_t numero_a = 0;
    int16_t numero_b = 0;
    int16_t numero_c = 0;
    int16_t numero_d = 0;
    int16_t numero_e = 0;
    uint8_t opzione_b = 0;
    uint8_t opzione_c = 0;
    uint8_t opzione_d = 0;
    uint8_t opzione_e = 0;
    int32_t tempo_s = 0;

    bool operator==(const voce_stazione&) const = default;
};

inline constexpr int voci_tabella = 87;        // entries 0 to 86
inline constexpr int voce_progressiva_tre = 81;  // 81..83: kilometric progressive breakpoints
inline constexpr int voce_generale = 84;       // braked mass, line length, cars
inline constexpr int voce_scenario = 85;       // backgrounds, scenario name, identity
inline constexpr int voce_treno = 86;          // signal repetition, train number, clock


inline constexpr int voci_montagna = 81;  // slots 0 to 80, ranges stored from 1

/// The build state: one per run, owns every compiled array.
struct stato_compilazione {
    piano_profilo profilo_linea;              // rows 0..lunghezza_estesa; empty until created
    std::vector<cella> celle;                 // cells 0..ultima_cella; empty until created
    std::array<voce_stazione, voci_tabella> tabella_stazioni{};
    std::array<int32_t, voci_montagna> inizi_montagna{};
    std::array<int32_t, voci_montagna> fini_montagna{};
    int32_t numero_montagne = 0;
    int32_t genera_profilo = 0;
    int32_t contatore = 0;
    int32_t indice_c = 0;
    int32_t occupato = 0;
    int32_t indice = 0;
    int32_t indice_b = 0;
    int32_t contatore_b = 0;
    std::string numero_treno;
    std::string nome_scenario;
    std::string campo;
    int32_t lunghezza_estesa = 0;
    int32_t ultima_cella = 0;
    int32_t risposta = 0;
    int32_t codice_errore = 0;
    int32_t posizione_errore = 0;

    // Where the build runs: the program's folder and the files it holds.
    std::string cartella;
    piattaforma::sistema_file* file = nullptr;

    // Handed from the line half of the compiler to the train half: the next
    // free indication-board entry, the limit on stations.
    int32_t prossima_indicazione = 80;

    // Where the reader stood: the document being read and the line of the
    // field last read. Copied into documento_errore / riga_errore whenever a
    // compiler sets a code, so that an author can be told where to look.
    std::string documento_in_lettura;
    int32_t riga_in_lettura = 0;
    std::string documento_errore;
    int32_t riga_errore = 0;  // 0: the code names no line
    // False when the code was recorded without a position of its own:
    // posizione_errore then still holds an earlier value.
    bool posizione_errore_nota = false;
    // For code 25: the failure's own words.
    std::string motivo_guasto;

    int32_t codici_posati = 0;  // code points the placement pass added
};

/// A run-time failure inside the compiler (an element that does not exist,
/// a number too wide for its field, a read past the end). The compiler's one
/// handler turns it into code 25.
struct guasto_esecuzione : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Cell n, or a guasto_esecuzione when there is no such cell (or no cells yet).
cella& cella_di(stato_compilazione& s, int64_t n);

/// Table entry n (0..86), or a guasto_esecuzione.
voce_stazione& voce_di(stato_compilazione& s, int64_t n);

/// Records a build error with the reader's current document and line.
void segna_errore(stato_compilazione& s, int32_t codice);
void segna_errore(stato_compilazione& s, int32_t codice, int32_t posizione);

/// Records a build error found after the reading: it names no document line.
void segna_errore_senza_riga(stato_compilazione& s, int32_t codice, int32_t posizione);
/// The same, with no position of its own: posizione_errore stays as it was.
void segna_errore_senza_riga(stato_compilazione& s, int32_t codice);

/// The smaller of two values.
inline int32_t minimo(int32_t x, int32_t y) { return x > y ? y : x; }
