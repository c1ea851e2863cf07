// The five source documents, written from built-in tables into the
// program's folder. Each writer replaces its file in full (the file holds
// only this run's lines afterwards), leaves s.indice on its table's end
// marker, and lets a file error reach the caller as piattaforma::errore_file.
#pragma once

#include "records/records.h"

void dati_linea(stato_compilazione& s);          // name_linea.txt: 170 lines
void dati_treno(stato_compilazione& s);          // name_train-.txt: 107 lines
void dati_note(stato_compilazione& s);           // name_train_note.txt: empty
void dati_rallentamenti(stato_compilazione& s);  // name_train_rallentamenti.txt: 36 empty lines
void dati_scheda(stato_compilazione& s);         // name_train_scheda_treno.txt: 36 lines
