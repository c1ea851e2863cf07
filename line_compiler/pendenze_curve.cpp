// Gradients into the cells and curves into the per-metre track plan.
#include "records/codici_errore.h"
#include "linea_interna.h"

namespace {

constexpr int64_t cursore_profilo_massimo = 1000000;

// A gradient code for the cell at the fill cursor. A cell past the last one
// is not written (the cursor still advances); with no cells at all the
// access itself fails.
void scrivi_pendenza(contesto_linea& c) {
    const int64_t n = c.cursore_pendenza++;
    if (!c.s.celle.empty() && n >= static_cast<int64_t>(c.s.celle.size())) return;
    cella_di(c.s, n).codice_pendenza = static_cast<uint8_t>(int64_t{c.pendenza_precedente} + 100);
}

// Appends the point at the plan cursor: the last one-metre step, turned by
// k per metre (k = 0: a straight point).
void aggiungi_punto(contesto_linea& c, double k) { c.s.profilo_linea.aggiungi_punto(c.cursore_profilo, k); }

// Curvature per metre of the class digit in the key field; the lowest digit
// wins. 0 when the key holds none.
double curvatura_di(const std::string& chiave) {
    static constexpr struct {
        const char* cifra;
        double k;
    } classi[] = {{"1", 0.0001}, {"2", 0.0002}, {"3", 0.0004}, {"4", 0.001}, {"5", 0.002}, {"6", 0.003}};
    for (const auto& classe : classi)
        if (contiene_senza_maiuscole(chiave, classe.cifra)) return classe.k;
    return 0;
}

// Appends points with curvature k up to row `fino_a`, never past the plan's
// last row. False: the cursor passed 1000000 (code 103 recorded).
bool traccia_fino_a(contesto_linea& c, int64_t fino_a, double k) {
    while (c.cursore_profilo <= fino_a && c.cursore_profilo <= c.s.lunghezza_estesa) {
        aggiungi_punto(c, k);
        if (++c.cursore_profilo > cursore_profilo_massimo) {
            termina_con_codice(c, codice::curva_senza_classe);
            return false;
        }
    }
    return true;
}

}  // namespace

esito_riga riga_pendenza(contesto_linea& c) {
    const int32_t p = leggi_valore(c);
    const int32_t g = leggi_valore(c);
    if (!posizione_in_linea(c, p)) return esito_riga::fuori_linea;
    const int64_t n = dividi_arrotonda(p, 50);
    if (n > 0) {
        do scrivi_pendenza(c);
        while (c.cursore_pendenza < n);
    }
    c.pendenza_precedente = g;
    return esito_riga::prosegui;
}

void completa_pendenze(contesto_linea& c) {
    do scrivi_pendenza(c);
    while (c.cursore_pendenza < int64_t{c.s.ultima_cella} - 2);
}

esito_riga riga_curva(contesto_linea& c, const std::string& chiave) {
    const int32_t a = leggi_valore(c);
    const int32_t l = leggi_valore(c);
    if (!posizione_in_linea(c, a)) return esito_riga::fuori_linea;
    double k = curvatura_di(chiave);
    if (k == 0) return termina_con_codice(c, codice::curva_senza_classe);
    if (contiene_senza_maiuscole(chiave, "s")) k = -k;
    // Rows up to a keep the heading the plan had; rows after a turn by k.
    if (!traccia_fino_a(c, a, 0)) return esito_riga::termina;
    if (!traccia_fino_a(c, int64_t{a} + l, k)) return esito_riga::termina;
    return esito_riga::prosegui;
}

void inizia_profilo(contesto_linea& c) {
    // The line starts at the origin heading along +y.
    c.s.profilo_linea.inizia();
}

void completa_profilo(contesto_linea& c) {
    // The last two rows stay empty.
    while (c.cursore_profilo <= int64_t{c.s.lunghezza_estesa} - 2) {
        aggiungi_punto(c, 0);
        ++c.cursore_profilo;
    }
}
