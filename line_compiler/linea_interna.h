// What the pieces of the line half share while one document is compiled:
// the reader, the local cursors, and the small helpers of the handlers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/posizioni.h"
#include "records/records.h"
#include "reader/lettore_campi.h"

/// The line half's own state for one document.
struct contesto_linea {
    stato_compilazione& s;
    lettore_campi& lettore;
    std::string percorso;               // the document, deleted when the reading ends
    int64_t cursore_pendenza = 0;       // next cell to receive a gradient
    int32_t pendenza_precedente = 0;    // gradient of the last gradient line
    int64_t cursore_profilo = 2;        // next row of the track plan
};

/// How a handler leaves the main section.
enum class esito_riga {
    prosegui,      // go on with the next field
    fuori_linea,   // code 15: stop reading, complete gradient and plan, hand over
    termina,       // a code that ends the compiler; the document is deleted
};

// Reading: each read keeps the build state's reading position up to date.
std::string leggi_campo(contesto_linea& c);  // a text field into s.campo
int32_t leggi_valore(contesto_linea& c);     // a 32-bit number

/// The range check of a main-section position: p + 100 <= 50 x ultima_cella.
/// When it fails, records code 15 at p and returns false.
bool posizione_in_linea(contesto_linea& c, int32_t p);

/// Ends the compiler with a code: the document is deleted, the code recorded.
esito_riga termina_con_codice(contesto_linea& c, int32_t codice);
esito_riga termina_con_codice(contesto_linea& c, int32_t codice, int32_t posizione);

// The general section (steps 5 and 6 of the reading); false: ended with a code.
bool leggi_sezione_generale(contesto_linea& c);

// Gradients and the track plan.
esito_riga riga_pendenza(contesto_linea& c);
esito_riga riga_curva(contesto_linea& c, const std::string& chiave);
void inizia_profilo(contesto_linea& c);
void completa_pendenze(contesto_linea& c);
void completa_profilo(contesto_linea& c);

// Mountain sides and boards.
esito_riga riga_montagna(contesto_linea& c);
esito_riga riga_indicatori_v_max(contesto_linea& c);
esito_riga riga_cartello_indicatore(contesto_linea& c);
