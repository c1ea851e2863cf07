// Inside the train half of the compiler: the reading state, what a handler
// tells the reading loop, the handlers themselves and the small arithmetic
// they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/lettore_campi.h"
#include "records/esito_voce.h"
#include "records/posizioni.h"
#include "records/records.h"

namespace treno {

/// The reader of the train document and what it keeps while reading.
class lettura_treno {
public:
    lettura_treno(stato_compilazione& s, std::string testo);

    // Each read records the line of the field in s.riga_in_lettura.
    std::string testo();
    int32_t numero();
    int16_t numero_16();
    uint8_t numero_8();
    bool alla_fine() const { return lettore_.alla_fine(); }

    stato_compilazione& s;

    // Profiles: the next cell to fill and the value of the last line of each kind.
    int32_t cursore_velocita = 0;
    int32_t cursore_aderenza = 0;
    int32_t velocita_precedente = 0;
    int32_t aderenza_precedente = 0;

    // The entry that the next station takes.
    int32_t contatore_stazioni = 1;

private:
    lettore_campi lettore_;
};

// Handlers of the keyword table; each reads its own values.
esito_voce voce_velocita(lettura_treno& l);
esito_voce voce_aderenza(lettura_treno& l);
esito_voce voce_stazione_treno(lettura_treno& l);
esito_voce voce_segnale(lettura_treno& l);
esito_voce voce_rallentamento(lettura_treno& l);
esito_voce voce_abbattimento(lettura_treno& l);

/// Fills both profiles from their cursors up to the fourth-last cell (at
/// least the one cell at each cursor) with the value of the last line.
void completa_profili(lettura_treno& l);

// ---- shared arithmetic and tests ----

/// A computed value kept in a 16-bit or 8-bit field: its low bits.
inline int16_t bassi_16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
inline uint8_t bassi_8(int64_t v) { return static_cast<uint8_t>(v); }

}  // namespace treno

/// Places a signal in cell nearest(posizione / 50 + 1) and its four approach
/// markers; code 16 when that cell is taken. A `tempo` from 1 to 100 comes
/// back raised to 101.
void memo_segnale(stato_compilazione& s, int32_t posizione, int32_t& sx, int32_t& s1, int32_t& s2,
                  int32_t& s3, int32_t& rapp, int32_t& dx, int32_t& d1, int32_t& d2, int32_t& d3,
                  int32_t& tempo);

/// Marks a slowdown's start, end, warning (x above 1500) and, when f_ta is
/// not 0, its four approach steps; codes 17 to 20 for a taken cell.
void memo_rallentamento(stato_compilazione& s, int32_t x, int32_t& v, int32_t& l, int32_t& f_tt, int32_t f_ta,
                        int32_t& d_v);
