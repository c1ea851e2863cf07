// Build error codes, kept in codice_errore (0: none) with a position in
// posizione_errore. A later code overwrites an earlier one.
#pragma once

#include <cstdint>
#include <span>

namespace codice {
inline constexpr int32_t nessuno = 0;
inline constexpr int32_t lunghezza_eccessiva = 1;            // line length above 1000000
inline constexpr int32_t progressiva_non_multipla = 2;       // progressive position/value not a multiple of 50
inline constexpr int32_t ripetizione_inizio = 3;             // signal repetition start not a multiple of 50
inline constexpr int32_t ripetizione_fine = 4;               // signal repetition end not a multiple of 50
inline constexpr int32_t ripetizione_codici = 5;             // repetition key holds neither "4" nor "9"
inline constexpr int32_t indicazione_occupata = 6;           // indication board on a taken cell
inline constexpr int32_t abbattimento_occupato = 7;          // code point on a taken cell
inline constexpr int32_t stazione_posizione = 8;             // station position not a multiple of 50
inline constexpr int32_t stazione_lunghezza = 9;             // station length not a multiple of 100
inline constexpr int32_t tabella_piena = 10;                 // station table full
inline constexpr int32_t codice_prima_segnale = 11;          // no room for a code point before a signal
inline constexpr int32_t codice_prima_inizio = 12;           // no free cell before a slowdown start
inline constexpr int32_t codice_dentro_rallentamento = 13;   // no free cell inside a slow slowdown
inline constexpr int32_t oltre_fine = 15;                    // position beyond the end of the cells
inline constexpr int32_t segnale_occupato = 16;
inline constexpr int32_t avviso_occupato = 17;
inline constexpr int32_t inizio_occupato = 18;
inline constexpr int32_t fine_occupata = 19;
inline constexpr int32_t gradino_occupato = 20;
inline constexpr int32_t cartello_occupato = 21;             // maximum-speed board on a taken cell
inline constexpr int32_t stazioni_vicine = 22;               // station less than 350 m after the previous
inline constexpr int32_t stazione_troppo_presto = 24;        // station end at 100 m or less
inline constexpr int32_t guasto = 25;                        // run-time failure inside the compiler
inline constexpr int32_t linea_mancante = 101;               // line document does not exist
inline constexpr int32_t generale_mancante = 102;            // no "[generale]" before the end
inline constexpr int32_t curva_senza_classe = 103;           // curve key without class digit, or plan too long
inline constexpr int32_t marcatore_occupato = 1250;          // identity marker slot taken
inline constexpr int32_t identita_occupata = 1251;           // identity code slot taken
}  // namespace codice

/// A short meaning of a code, in the words an author reads ("" for 0,
/// "codice sconosciuto" for a number that is no code).
const char* significato_errore(int32_t codice);

/// Every code (0 aside) with its meaning: the table the reference explains.
struct codice_con_significato {
    int32_t codice;
    const char* significato;
};
std::span<const codice_con_significato> codici_con_significato();
