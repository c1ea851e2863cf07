// Gradients and curves, as line_compiler/pendenze_curve.cpp reads them.
#include "checker/controllo_interno.h"

#include <algorithm>

#include "records/codici_errore.h"

namespace verifica {

// Reads the gradient's position and value in that order. A valid position is rounded onto its
// cell. The value gets at most one of two warnings: the range warning comes first, and the
// implausibility warning applies only to values inside the range.
void controllo::pendenza() {
    const int32_t p = posizione_campo("posizione della pendenza");
    const int32_t g = numero("pendenza");
    if (posizione_valida(p, margine_oggetti)) arrotondata(p, cella_senza_uno(p));
    fuori_ordine(p, pendenza_precedente_, "pendenza");
    // The test works in 64 bits, so adding 100 cannot overflow. For example, g = -101 gives -1 and
    // g = 156 gives 256, and both are out of range. The stored value shown in the warning comes
    // from truncating g plus codice_pendenza_zero to a byte and mapping that code back.
    if (g + int64_t{100} < 0 || g + int64_t{100} > 255)
        avviso("fuori_intervallo", "pendenza " + n(g) + " fuori da -100..155: è memorizzata come " +
                                       n(pendenza_di_codice(static_cast<uint8_t>(int64_t{g} + codice_pendenza_zero))));
    else if (g > pendenza_plausibile || g < -pendenza_plausibile)
        avviso("pendenza_implausibile", "pendenza " + n(g) + " ‰: più ripida di ogni linea a aderenza naturale (al "
                                        "massimo " + n(pendenza_plausibile) + " ‰ in salita o in discesa)");
}

// Reads the curve's start and length. It then checks, in order, that the start is valid, that the
// key carries a class digit, how far the traced plan reaches and whether the curve overlaps an
// earlier one.
void controllo::curva(const std::string& chiave) {
    const int32_t a = posizione_campo("inizio della curva");
    const int32_t l = numero("lunghezza della curva");
    // An invalid start ends the check here, so neither the class nor fine_curva_ is looked at.
    if (!posizione_valida(a, margine_oggetti)) return;
    bool classe = false;
    // classe becomes true as soon as the key contains any of the class digits.
    for (const std::string_view cifra : grammatica::cifre_classe_curva) classe = classe || ha(chiave, cifra);
    if (!classe) errore_voce(codice::curva_senza_classe, "la curva " + apici(chiave_voce_) + " non ha la classe (da 1 a 6)");
    // The plan is traced to the curve's far end, at most to its last row;
    // a point at row 1000000 or beyond ends the compile.
    else if (std::min(std::max(int64_t{a}, int64_t{a} + l), righe_profilo_di(lunghezza_) - 1) >=
             cursore_profilo_massimo)
        errore_voce(codice::curva_senza_classe, "la curva porta il tracciato fino a " +
                                                    n(std::max(int64_t{a}, int64_t{a} + l)) +
                                                    " m: il tracciato si ferma prima di 1000000 m");
    // fine_curva_ is the furthest end reached by earlier curves. For example, a curve at 100 m
    // with length 200 m sets it to 300, so a next curve starting at 250 m gets this warning.
    if (a < fine_curva_)
        avviso_voce("curve_sovrapposte", "la curva da " + n(a) + " m comincia prima della fine della precedente (" +
                                             n(fine_curva_) + " m): il tracciato la accorcia");
    // Keeping the maximum means a short or negative-length curve never pulls the end back. In the
    // example above, a 20 m curve at 250 m ends at 270, and fine_curva_ stays at 300.
    fine_curva_ = std::max(fine_curva_, int64_t{a} + l);
}

}  // namespace verifica
