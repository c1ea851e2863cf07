#include "compila_treno.h"

#include <iterator>

#include "reader/grammatica.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "platform/sistema_file.h"
#include "treno_interno.h"

namespace treno {
namespace {

// ---- general values: entries 84 and 86 ----

esito_voce voce_massa_frenata(lettura_treno& l) {
    voce_di(l.s, voce_generale).inizio_m = l.numero();
    return esito_voce::prosegui;
}

esito_voce voce_vetture(lettura_treno& l) {
    voce_di(l.s, voce_generale).posizione_m = l.numero();
    return esito_voce::prosegui;
}

esito_voce voce_orologio(lettura_treno& l) {
    voce_stazione& treno = voce_di(l.s, voce_treno);
    treno.numero_c = l.numero_16();  // hours
    treno.numero_d = l.numero_16();  // minutes
    treno.numero_e = l.numero_16();  // seconds
    return esito_voce::prosegui;
}

esito_voce voce_sabbia(lettura_treno& l) {
    voce_di(l.s, voce_treno).numero_a = l.numero_16();
    return esito_voce::prosegui;
}

// ---- the handlers of the grammar's keywords ----

/// The handler of one keyword: it reads its own values after the key field.
struct gestore_treno {
    grammatica::voce quale;
    esito_voce (*esegui)(lettura_treno&);
};

constexpr gestore_treno gestori[] = {
    {grammatica::voce::massa_frenata, voce_massa_frenata},
    {grammatica::voce::vetture, voce_vetture},
    {grammatica::voce::velocita, voce_velocita},
    {grammatica::voce::aderenza, voce_aderenza},
    {grammatica::voce::orologio, voce_orologio},
    {grammatica::voce::sabbia, voce_sabbia},
    {grammatica::voce::segnale, voce_segnale},
    {grammatica::voce::rallentamento, voce_rallentamento},
    {grammatica::voce::abbattimento, voce_abbattimento},
    {grammatica::voce::stazione, voce_stazione_treno},
};

constexpr bool allineati() {
    if (std::size(gestori) != std::size(grammatica::treno)) return false;
    for (size_t i = 0; i < std::size(gestori); ++i)
        if (gestori[i].quale != grammatica::treno[i].quale) return false;
    return true;
}
static_assert(allineati(), "one handler for each keyword of the train description, in the grammar's order");

/// Runs, in table order, the handler of every row whose keyword the key
/// field holds, until one of them does not say prosegui.
esito_voce smista(lettura_treno& l, const std::string& chiave) {
    for (size_t i = 0; i < std::size(grammatica::treno); ++i) {
        if (!grammatica::corrisponde(grammatica::treno[i], chiave)) continue;
        const esito_voce e = gestori[i].esegui(l);
        if (e != esito_voce::prosegui) return e;
    }
    return esito_voce::prosegui;
}

// ---- the reading loop ----

/// Passes over every field up to and including the first "[generale]".
void cerca_generale(lettura_treno& l) {
    while (!l.alla_fine()) {
        l.s.campo = l.testo();
        if (contiene_senza_maiuscole(l.s.campo, grammatica::inizio_documento)) return;
    }
}

/// Reads the next key field into campo, passing over at most two comment
/// fields ("-" anywhere) in a row. False when the read brought the end: the
/// last field of the document is never acted on.
bool leggi_chiave(lettura_treno& l) {
    l.s.campo = l.testo();
    for (int saltati = 0; saltati < 2 && contiene(l.s.campo, grammatica::segno_commento); ++saltati) {
        if (l.alla_fine()) return false;
        l.s.campo = l.testo();
    }
    return !l.alla_fine();
}

esito_voce leggi_voci(lettura_treno& l) {
    while (!l.alla_fine()) {
        if (!leggi_chiave(l)) break;
        // The handlers read only values: the key stays in campo.
        const std::string chiave = l.s.campo;
        const esito_voce esito = smista(l, chiave);
        if (esito != esito_voce::prosegui) return esito;
    }
    return esito_voce::fine_lettura;
}

/// Every kilometric progressive position and value must be a multiple of 50.
bool progressive_multiple_di_50(stato_compilazione& s) {
    for (int n = voce_progressiva_tre; n < voce_progressiva_tre + 3; ++n) {
        const voce_stazione& v = voce_di(s, n);
        if (v.inizio_m % metri_per_cella != 0 || v.fine_m % metri_per_cella != 0) return false;
    }
    return true;
}

void passi_di_chiusura(lettura_treno& l) {
    l.s.file->cancella(percorso_treno_txt(l.s));
    l.s.riga_in_lettura = 0;  // what follows names no line of the document
    completa_profili(l);
    if (!progressive_multiple_di_50(l.s))
        segna_errore_senza_riga(l.s, codice::progressiva_non_multipla);
}

}  // namespace
}  // namespace treno

void compila_treno(stato_compilazione& s) {
    s.documento_in_lettura = percorso_treno_txt(s);
    s.riga_in_lettura = 0;
    treno::lettura_treno l(s, s.file->leggi(s.documento_in_lettura));
    treno::cerca_generale(l);
    if (treno::leggi_voci(l) != esito_voce::termina) treno::passi_di_chiusura(l);
    s.documento_in_lettura.clear();
    s.riga_in_lettura = 0;
}
