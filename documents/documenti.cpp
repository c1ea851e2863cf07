/*
 * The five writers declared in documenti.h, each defined here with an empty body.
 */
#include "documenti.h"

void dati_linea(stato_compilazione&) {}
void dati_treno(stato_compilazione&) {}
void dati_note(stato_compilazione&) {}
void dati_rallentamenti(stato_compilazione&) {}
void dati_scheda(stato_compilazione&) {}
