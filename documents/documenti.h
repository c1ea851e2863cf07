// The five source documents, written from built-in tables into the
// program's folder.
#pragma once

#include "driver/records/records.h"

void dati_linea(stato_compilazione& s);          // name_linea.txt
void dati_treno(stato_compilazione& s);          // name_train-.txt
void dati_note(stato_compilazione& s);           // name_train_note.txt
void dati_rallentamenti(stato_compilazione& s);  // name_train_rallentamenti.txt
void dati_scheda(stato_compilazione& s);         // name_train_scheda_treno.txt
