// Mountain sides and lineside boards, as line_compiler/montagne_cartelli.cpp
// reads them.
#include "checker/controllo_interno.h"

#include "records/codici_errore.h"

namespace verifica {

// All three fields are read before any check, so the reader stays in step even when the record is
// discarded. Because the counter is incremented before the comparison, at most voci_montagna - 1
// sides are accepted.
void controllo::montagna() {
    const int32_t inizio = posizione_campo("inizio del lato di montagna");
    const int32_t fine = numero("fine del lato di montagna");
    numero("tipo del lato di montagna");
    const bool valida = posizione_valida(inizio, margine_oggetti);
    if (!valida && !cella_assente_) return;
    if (++montagne_ >= voci_montagna) {
        errore_voce(codice::guasto, "più di " + n(voci_montagna - 1) + " lati di montagna");
        return;
    }
    // The range marks the cells from its start to the one before its end,
    // those past the last cell aside; it has no cell before cell 0.
    const int64_t prima = cella_senza_uno(inizio), ultima = cella_senza_uno(int64_t{fine} - metri_per_cella);
    // An empty range, with the end no more than one cell past the start, reports nothing.
    if (prima > ultima) return;
    if (!valida) {
        cella_assente("il lato di montagna");
    } else if (prima < 0) {
        errore_voce(codice::guasto, "il lato di montagna da " + n(inizio) + " m comincia nella cella " + n(prima) +
                                        ", prima della cella 0: la cella " + n(prima) + " non esiste");
    }
}

// Nine fields are read: a position and eight values. Only values 5 to 7 may be empty without a
// warning.
void controllo::cartello_v_max() {
    int32_t v[9];
    v[0] = posizione_campo("posizione del cartello");
    for (int k = 1; k < 9; ++k) v[k] = numero("valore del cartello", larghezza::b32, k >= 5 && k <= 7);
    if (!posizione_valida(v[0], margine_oggetti)) {
        cella_assente("il cartello di velocità massima");
        return;
    }
    const int64_t cella = cella_con_uno(v[0]);
    arrotondata(v[0], cella);
    // Value k is packed with value k + 4, and each of the three packed pairs must fit in 16 bits.
    for (int k = 1; k <= 3; ++k) {
        const int64_t somma = velocita_impacchettate(v[k], v[k + 4]);
        if (somma < std::numeric_limits<int16_t>::min() || somma > std::numeric_limits<int16_t>::max())
            errore_voce(codice::guasto, "velocità del cartello oltre i 16 bit");
    }
    for (int k : {1, 2, 3, 5, 6, 7})
        if (v[k] > velocita_plausibile) {
            // One warning per board, however many speeds are too high. Example: 800 gives the hint
            // "forse 80?" when 80 is within velocita_plausibile.
            avviso_voce("cartello_implausibile", "cartello con la velocità " + n(v[k]) + " km/h: più di quanto "
                                                 "corra ogni treno (al massimo " + n(velocita_plausibile) + " km/h)" +
                                                 (v[k] % 10 == 0 && v[k] / 10 <= velocita_plausibile
                                                      ? "; forse " + n(v[k] / 10) + "?"
                                                      : ""));
            break;
        }
    const int64_t valore_1 = velocita_impacchettate(v[1], v[5]);
    const int64_t valore_2 = velocita_impacchettate(v[2], v[6]);
    // The identity and truncation checks run only when occupa accepts the cell.
    if (occupa(cella, cella_cartello_v_max, "il cartello di velocità massima", codice::cartello_occupato)) {
        cella_identita(cella, valore_1, valore_2, "il cartello di velocità massima");
        troncato(int64_t{v[4]} * 10 + v[8], 16, "strisces × 10 + strisced del cartello");
    }
}

void controllo::cartello_indicatore() {
    const int32_t p = posizione_campo("posizione del cartello");
    // The text is read before the position is judged, so the reader stays aligned even for a board
    // that is then dropped.
    const std::string t = testo();
    if (dentro_la_voce()) testo_mostrato(t, "il testo del cartello");
    if (!posizione_valida(p, margine_oggetti)) {
        cella_assente("il cartello di indicazione");
        return;
    }
    const int64_t cella = cella_con_uno(p);
    arrotondata(p, cella);
    if (!occupa(cella, cella_indicazione, "il cartello di indicazione", codice::indicazione_occupata)) return;
    // prossima_indicazione_ counts down from the top of the table. A negative value means the
    // table is full, and the record is still checked after that report.
    if (prossima_indicazione_ < 0) errore_voce(codice::guasto, "troppi cartelli di indicazione: la tabella è piena");
    cella_identita(cella, prossima_indicazione_, 0, "il cartello di indicazione");
    prossima_indicazione_ -= 1;
}

}  // namespace verifica
