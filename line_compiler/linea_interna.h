// What the pieces of the line half share while one document is compiled:
// the reader, the local cursors, and the small helpers of the handlers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "reader/grammatica.h"
#include "reader/lettore_campi.h"
#include "records/esito_voce.h"
#include "records/posizioni.h"
#include "records/records.h"

/// The line half's own state for one document.
struct contesto_linea {
    stato_compilazione& s;
    lettore_campi& lettore;
    int64_t cursore_pendenza = 0;       // next cell to receive a gradient
    int32_t pendenza_precedente = 0;    // gradient of the last gradient line
    int64_t cursore_profilo = 2;        // next row of the track plan
};

// Reading: each read keeps the build state's reading position up to date.
std::string leggi_campo(contesto_linea& c);  // a text field into s.campo
int32_t leggi_valore(contesto_linea& c);     // a 32-bit number

/// The handler of one keyword: it reads its own values after the key field.
struct gestore_linea {
    grammatica::voce quale;
    esito_voce (*esegui)(contesto_linea& c, const std::string& chiave);
};

/// True when `gestori` holds one handler for each row of `tabella`, in order.
constexpr bool allineati(std::span<const gestore_linea> gestori, std::span<const grammatica::parola_chiave> tabella) {
    if (gestori.size() != tabella.size()) return false;
    for (size_t i = 0; i < gestori.size(); ++i)
        if (gestori[i].quale != tabella[i].quale) return false;
    return true;
}

/// Runs, in table order, the handler of every row whose keyword the key
/// field holds, until one of them does not say prosegui.
esito_voce smista(contesto_linea& c, std::span<const grammatica::parola_chiave> tabella,
                  std::span<const gestore_linea> gestori, const std::string& chiave);

// The general section (steps 5 and 6 of the reading); false: ended with a code.
bool leggi_sezione_generale(contesto_linea& c);

// Gradients and the track plan.
esito_voce riga_pendenza(contesto_linea& c, const std::string& chiave);
esito_voce riga_curva(contesto_linea& c, const std::string& chiave);
void inizia_profilo(contesto_linea& c);
void completa_pendenze(contesto_linea& c);
void completa_profilo(contesto_linea& c);

// Mountain sides and boards.
esito_voce riga_montagna(contesto_linea& c, const std::string& chiave);
esito_voce riga_indicatori_v_max(contesto_linea& c, const std::string& chiave);
esito_voce riga_cartello_indicatore(contesto_linea& c, const std::string& chiave);
