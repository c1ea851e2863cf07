/*
 * Gives bounds-checked access to the build's cells and table entries and records build errors.
 * Out-of-range indices throw guasto_esecuzione rather than touching memory outside the arrays. The
 * segna_errore forms copy the reader's document and line; the _senza_riga forms clear them.
 */
#include "records.h"

#include <string>

cella& cella_di(stato_compilazione& s, int64_t n) {
    // Before any cells exist, the message gives the range as 0 to -1.
    if (n < 0 || n >= static_cast<int64_t>(s.celle.size()))
        throw guasto_esecuzione("cella " + std::to_string(n) + " inesistente (celle da 0 a " +
                                std::to_string(static_cast<int64_t>(s.celle.size()) - 1) + ")");
    return s.celle[static_cast<size_t>(n)];
}

voce_stazione& voce_di(stato_compilazione& s, int64_t n) {
    if (n < 0 || n >= voci_tabella)
        throw guasto_esecuzione("voce " + std::to_string(n) + " della tabella inesistente");
    return s.tabella_stazioni[static_cast<size_t>(n)];
}

void segna_errore(stato_compilazione& s, int32_t codice) {
    s.codice_errore = codice;
    s.documento_errore = s.documento_in_lettura;
    s.riga_errore = s.riga_in_lettura;
    s.posizione_errore_nota = false;
}

void segna_errore(stato_compilazione& s, int32_t codice, int32_t posizione) {
    // The base form runs first, so the document, line and code are set before the position is
    // marked as known.
    segna_errore(s, codice);
    s.posizione_errore = posizione;
    s.posizione_errore_nota = true;
}

void segna_errore_senza_riga(stato_compilazione& s, int32_t codice, int32_t posizione) {
    s.codice_errore = codice;
    s.posizione_errore = posizione;
    s.documento_errore.clear();
    s.riga_errore = 0;
    s.posizione_errore_nota = true;
}

void segna_errore_senza_riga(stato_compilazione& s, int32_t codice) {
    // posizione_errore is left as it was, and the false flag tells that it belongs to an earlier
    // code.
    s.codice_errore = codice;
    s.documento_errore.clear();
    s.riga_errore = 0;
    s.posizione_errore_nota = false;
}
