// The three binary scenario files, little-endian, no header, no gaps:
//
// Track cells (name_train.dat): ultima_cella + 1 records of 15 bytes:
//   tipo_cella u8, valore_1..valore_4 i16, tempo_segnale u8, preavviso u8,
//   tipo_montagna u8, codice_velocita u8, codice_pendenza u8, codice_aderenza u8.
// Scenario table (name_train.sim): 87 entries of 34 + n bytes:
//   tipo_voce u8, inizio_m i32, fine_m i32, posizione_m i32, opzione_a u8,
//   n u16, n bytes of nome_voce, numero_a..numero_e i16, opzione_b..opzione_e u8,
//   tempo_s i32.
// Line profile (name_linea.dat): column 0 of rows 0..lunghezza_estesa, then
//   column 1; each element a u16 tag (0 empty, 2 i16, 5 IEEE 754 double)
//   followed by its payload (none, 2 bytes, 8 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

inline constexpr size_t byte_cella = 15;     // 1 + 4 x 2 + 6 x 1
inline constexpr size_t byte_voce_fissi = 34;  // every entry field but the text
inline constexpr size_t byte_massimi_testo = UINT16_MAX;  // an entry's text: a 16-bit length prefix
inline constexpr size_t byte_massimi_elemento_profilo = 2 + 8;  // a tagged double, the largest plan element

std::string codifica_celle(const std::vector<cella>& celle);
std::string codifica_tabella(const std::array<voce_stazione, voci_tabella>& tabella);
std::string codifica_profilo(const std::vector<riga_profilo>& profilo);

/// The line profile of a plan, its rows computed as they are written, handed
/// to `emetti` in pieces, each with its position in the file: both columns
/// are written at once, each from a buffer of about byte_blocco_profilo
/// bytes. A piece is at most byte_blocco_profilo bytes and ends on a multiple
/// of it, unless it ends a column. The pieces cover the file exactly once.
void scrivi_profilo(const piano_profilo& piano, const std::function<void(uint64_t, std::string_view)>& emetti);
inline constexpr size_t byte_blocco_profilo = 64 * 1024;
/// The same bytes, whole.
std::string codifica_profilo(const piano_profilo& piano);

/// A file that is not what its decoder expects: truncated, too long, or with
/// an unknown tag. The message says where.
struct formato_non_valido : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<cella> decodifica_celle(std::string_view dati);
std::array<voce_stazione, voci_tabella> decodifica_tabella(std::string_view dati);
/// The profile file holds no row count: the two columns must have the same
/// number of elements.
std::vector<riga_profilo> decodifica_profilo(std::string_view dati);
