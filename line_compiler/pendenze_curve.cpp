// Gradients into the cells and curves into the per-metre track plan.
#include <algorithm>
#include <iterator>

#include "records/codici_errore.h"
#include "records/regole.h"
#include "linea_interna.h"

namespace {

// A gradient code for the cell at the fill cursor. A cell past the last one
// is not written (the cursor still advances); with no cells at all the
// access itself fails.
void scrivi_pendenza(contesto_linea& c) {
    const int64_t n = c.cursore_pendenza++;
    if (!c.s.celle.empty() && n >= static_cast<int64_t>(c.s.celle.size())) return;
    cella_di(c.s, n).codice_pendenza = static_cast<uint8_t>(int64_t{c.pendenza_precedente} + codice_pendenza_zero);
}

// Appends the points from the plan cursor up to row `fine` (excluded), each
// the last one-metre step turned by k per metre (k = 0: a straight), and
// moves the cursor there.
void aggiungi_punti(contesto_linea& c, int64_t fine, double k) {
    c.s.profilo_linea.aggiungi_punti(c.cursore_profilo, fine, k);
    c.cursore_profilo = fine;
}

// Curvature per metre of the class digit in the key field; the lowest digit
// wins. 0 when the key holds none.
double curvatura_di(const std::string& chiave) {
    static_assert(std::size(grammatica::cifre_classe_curva) == std::size(curvatura_classi));
    for (size_t i = 0; i < std::size(grammatica::cifre_classe_curva); ++i)
        if (contiene_senza_maiuscole(chiave, grammatica::cifre_classe_curva[i])) return curvatura_classi[i];
    return 0;
}

// Appends points with curvature k up to row `fino_a`, never past the plan's
// last row. False: the cursor passed 1000000 (code 103 recorded).
bool traccia_fino_a(contesto_linea& c, int64_t fino_a, double k) {
    const int64_t ultima = std::min<int64_t>(fino_a, c.s.lunghezza_estesa);
    if (c.cursore_profilo > ultima) return true;
    // The point that takes the cursor past 1000000 is the last one traced.
    const int64_t fine = std::max(std::min(ultima, cursore_profilo_massimo), c.cursore_profilo) + 1;
    aggiungi_punti(c, fine, k);
    if (c.cursore_profilo > cursore_profilo_massimo) {
        termina_con_codice(c.s, codice::curva_senza_classe);
        return false;
    }
    return true;
}

}  // namespace

esito_voce riga_pendenza(contesto_linea& c, const std::string&) {
    const int32_t p = leggi_valore(c);
    const int32_t g = leggi_valore(c);
    if (!entro_le_celle(c.s, p, margine_oggetti)) return oltre_le_celle(c.s, p);
    const int64_t n = dividi_arrotonda(p, 50);
    if (n > 0) {
        do scrivi_pendenza(c);
        while (c.cursore_pendenza < n);
    }
    c.pendenza_precedente = g;
    return esito_voce::prosegui;
}

void completa_pendenze(contesto_linea& c) {
    do scrivi_pendenza(c);
    while (c.cursore_pendenza < int64_t{c.s.ultima_cella} - 2);
}

esito_voce riga_curva(contesto_linea& c, const std::string& chiave) {
    const int32_t a = leggi_valore(c);
    const int32_t l = leggi_valore(c);
    if (!entro_le_celle(c.s, a, margine_oggetti)) return oltre_le_celle(c.s, a);
    double k = curvatura_di(chiave);
    if (k == 0) return termina_con_codice(c.s, codice::curva_senza_classe);
    if (contiene_senza_maiuscole(chiave, grammatica::curva_a_sinistra)) k = -k;
    // Rows up to a keep the heading the plan had; rows after a turn by k.
    if (!traccia_fino_a(c, a, 0)) return esito_voce::termina;
    if (!traccia_fino_a(c, int64_t{a} + l, k)) return esito_voce::termina;
    return esito_voce::prosegui;
}

void inizia_profilo(contesto_linea& c) {
    // The line starts at the origin heading along +y.
    c.s.profilo_linea.inizia();
}

void completa_profilo(contesto_linea& c) {
    // The last two rows stay empty.
    const int64_t fine = int64_t{c.s.lunghezza_estesa} - 1;
    if (c.cursore_profilo < fine) aggiungi_punti(c, fine, 0);
}
