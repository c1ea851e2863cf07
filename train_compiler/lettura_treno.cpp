/*
 * Reads fields of the train description through its own reader, and after every read copies the
 * reader's current line into the compilation state's riga_in_lettura, so an error raised while
 * handling a value names that line.
 */
#include <utility>

#include "treno_interno.h"

namespace treno {

lettura_treno::lettura_treno(stato_compilazione& stato, std::string testo)
    : s(stato), lettore_(std::move(testo)) {}

std::string lettura_treno::testo() {
    std::string campo = lettore_.leggi_testo();
    // Taken after the read, so it is the line the reader stands at once the field is consumed.
    s.riga_in_lettura = lettore_.riga();
    return campo;
}

int32_t lettura_treno::numero() {
    int32_t v = lettore_.leggi_numero();
    s.riga_in_lettura = lettore_.riga();
    return v;
}

int16_t lettura_treno::numero_16() {
    int16_t v = lettore_.leggi_numero_16();
    s.riga_in_lettura = lettore_.riga();
    return v;
}

uint8_t lettura_treno::numero_8() {
    uint8_t v = lettore_.leggi_numero_8();
    s.riga_in_lettura = lettore_.riga();
    return v;
}

}  // namespace treno
