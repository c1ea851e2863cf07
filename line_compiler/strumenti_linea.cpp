// Small helpers of the line half: reading with its position, the range check
// and the endings on a code.
#include "records/codici_errore.h"
#include "records/regole.h"
#include "linea_interna.h"
#include "platform/sistema_file.h"

std::string leggi_campo(contesto_linea& c) {
    c.s.campo = c.lettore.leggi_testo();
    c.s.riga_in_lettura = c.lettore.riga();
    return c.s.campo;
}

int32_t leggi_valore(contesto_linea& c) {
    int32_t v = c.lettore.leggi_numero();
    c.s.riga_in_lettura = c.lettore.riga();
    return v;
}

bool posizione_in_linea(contesto_linea& c, int32_t p) {
    if (entro_il_margine(p, margine_oggetti, c.s.ultima_cella)) return true;
    segna_errore(c.s, codice::oltre_fine, p);
    return false;
}

esito_riga termina_con_codice(contesto_linea& c, int32_t codice) {
    c.s.file->cancella(c.percorso);
    segna_errore(c.s, codice);
    return esito_riga::termina;
}

esito_riga termina_con_codice(contesto_linea& c, int32_t codice, int32_t posizione) {
    c.s.file->cancella(c.percorso);
    segna_errore(c.s, codice, posizione);
    return esito_riga::termina;
}
