// Small helpers of the line half: reading with its position and the dispatch
// of a key field.
#include "linea_interna.h"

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

esito_voce smista(contesto_linea& c, std::span<const grammatica::parola_chiave> tabella,
                  std::span<const gestore_linea> gestori, const std::string& chiave) {
    for (size_t i = 0; i < tabella.size(); ++i) {
        if (!grammatica::corrisponde(tabella[i], chiave)) continue;
        if (tabella[i].solo_con_profilo && c.s.genera_profilo == 0) continue;
        const esito_voce e = gestori[i].esegui(c, chiave);
        if (e != esito_voce::prosegui) return e;
    }
    return esito_voce::prosegui;
}
