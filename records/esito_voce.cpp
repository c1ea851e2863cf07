/*
 * Turns a detected problem into the outcome the reading acts on: code 15 only stops the reading,
 * while every other code deletes the document being read and ends the compile.
 */
#include "records/esito_voce.h"

#include "platform/sistema_file.h"
#include "records/codici_errore.h"

esito_voce oltre_le_celle(stato_compilazione& s, int32_t posizione) {
    segna_errore(s, codice::oltre_fine, posizione);
    return esito_voce::fine_lettura;
}

esito_voce termina_con_codice(stato_compilazione& s, int32_t codice) {
    s.file->cancella(s.documento_in_lettura);
    segna_errore(s, codice);
    return esito_voce::termina;
}

esito_voce termina_con_codice(stato_compilazione& s, int32_t codice, int32_t posizione) {
    s.file->cancella(s.documento_in_lettura);
    segna_errore(s, codice, posizione);
    return esito_voce::termina;
}
