// The speed-limit and adhesion profiles: a line "from position P onward the
// value is X" fills the cells before P's cell with the value of the line
// before it. Every cell up to the fourth-last ends up with a value.
#include <string>

#include "records/regole.h"
#include "treno_interno.h"

namespace treno {

namespace {

/// The speed limit in ticks of 5 km/h, which must fit the 8-bit cell field.
uint8_t codice_di_velocita(int32_t velocita) {
    int64_t codice = dividi_arrotonda(velocita, km_h_per_codice);
    if (codice < 0 || codice > 255)
        throw guasto_esecuzione("velocita " + std::to_string(velocita) + ": il quinto non sta in 8 bit");
    return static_cast<uint8_t>(codice);
}

/// The profile loops run at least once: a line whose cell does not lie
/// beyond the cursor still fills the one cell at the cursor.
void riempi_velocita_fino_a(lettura_treno& l, int64_t n) {
    do {
        if (l.cursore_velocita >= l.s.ultima_cella) return;
        cella_di(l.s, l.cursore_velocita).codice_velocita = codice_di_velocita(l.velocita_precedente);
        ++l.cursore_velocita;
    } while (l.cursore_velocita < n);
}

// No stop at the last cell here: a cursor pushed past it fails at the access.
void riempi_aderenza_fino_a(lettura_treno& l, int64_t n) {
    do {
        cella_di(l.s, l.cursore_aderenza).codice_aderenza = bassi_8(l.aderenza_precedente);
        ++l.cursore_aderenza;
    } while (l.cursore_aderenza < n);
}

}  // namespace

esito_voce voce_velocita(lettura_treno& l) {
    int32_t posizione = l.numero();
    int32_t velocita = l.numero();
    if (!entro_le_celle(l.s, posizione, margine_oggetti)) return oltre_le_celle(l.s, posizione);
    int64_t n = cella_senza_uno(posizione);
    if (n > 0) riempi_velocita_fino_a(l, n);
    l.velocita_precedente = velocita;
    return esito_voce::prosegui;
}

esito_voce voce_aderenza(lettura_treno& l) {
    int32_t posizione = l.numero();
    int32_t aderenza = l.numero();
    if (!entro_le_celle(l.s, posizione, margine_oggetti)) return oltre_le_celle(l.s, posizione);
    int64_t n = cella_senza_uno(posizione);
    if (n > 0) riempi_aderenza_fino_a(l, n);
    l.aderenza_precedente = aderenza;
    return esito_voce::prosegui;
}

void completa_profili(lettura_treno& l) {
    // The last line's values reach the cell ultima_cella - 3; the last three
    // cells keep 0 unless a cursor already stands beyond that bound.
    const int64_t limite = int64_t{l.s.ultima_cella} - 2;
    do {
        cella_di(l.s, l.cursore_velocita).codice_velocita = codice_di_velocita(l.velocita_precedente);
        ++l.cursore_velocita;
    } while (l.cursore_velocita < limite);
    do {
        cella_di(l.s, l.cursore_aderenza).codice_aderenza = bassi_8(l.aderenza_precedente);
        ++l.cursore_aderenza;
    } while (l.cursore_aderenza < limite);
}

}  // namespace treno
