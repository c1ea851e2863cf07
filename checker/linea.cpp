// The line description, as line_compiler/compila_linea.cpp reads it: the
// search for [generale], the general section, the main section's dispatch and
// what the compiler does after the reading.
#include "checker/controllo_interno.h"

#include "records/codici_errore.h"

namespace verifica {

void controllo::linea(const std::string& testo_linea) {
    inizia(doc::linea, testo_linea);
    try {
        bool trovata = false, ignorato = false;
        for (;;) {
            const std::string f = testo();
            if (lettore_->alla_fine()) break;
            if (ha(f, "[generale]")) {
                trovata = true;
                break;
            }
            if (!senza_blank(f).empty() && !ignorato) {
                ignorato = true;
                avviso("testo_ignorato", "il testo prima di [generale] non è letto");
            }
        }
        if (!trovata) {
            // The compiler names the line it stood on at the end.
            segnala(gravita::errore, n(codice::generale_mancante),
                    "manca la sezione [generale]: la linea non è compilata", riga_campo_, 0);
            return;
        }
        sezione_ = "[generale]";
        riga_valori_ = riga_campo_;
        bool principale = false;
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            if (lettore_->alla_fine()) break;
            for (int volta = 0; volta < 10; ++volta)
                if (contiene(f, "-")) f = testo();
            chiavi_generali(f);
            const size_t primo = f.find_first_not_of(' ');
            if (contiene(f, "[") && contiene(f, "]") && (primo == std::string::npos || f[primo] != '-')) {
                if (e_intestazione(f)) sezione(f);
                principale = true;
                break;
            }
        }
        progressive_ordinate();
        fine_sezione_generale();
        if (!principale) {
            fine_linea();
            return;
        }
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            if (lettore_->alla_fine()) {
                if (e_chiave_linea(f))
                    avviso("ultima_voce_ignorata", "l'ultimo campo del documento non è mai letto: chiudi con [fine]");
                break;
            }
            int commenti = 0;
            bool alla_fine = false;
            for (; commenti < 2 && contiene(f, "-"); ++commenti) {
                f = testo();
                if (lettore_->alla_fine()) {
                    alla_fine = true;
                    break;
                }
            }
            if (alla_fine) break;
            if (commenti == 2 && contiene(f, "-"))
                avviso("terzo_commento", "al più due commenti di fila sono saltati: questo terzo è letto come voce");
            smista_linea(f);
        }
        fine_linea();
    } catch (const fine_documento&) {
        // A read past the end stops the compiler, unless it stopped reading
        // the line before, at a position beyond the cells.
        if (riga_fuori_linea_ != 0) fine_linea();
    }
}

void controllo::smista_linea(const std::string& f) {
    campo_chiave(f);
    if (e_intestazione(f) && !e_chiave_linea(f)) {
        sezione(f);
        return;
    }
    const bool p = ha(f, "pendenza"), c = ha(f, "curva"), m = ha(f, "montagna"), v = ha(f, "indicatori_v"),
               i = ha(f, "cartello") && ha(f, "indicat");
    if (!(p || (c && profilo_) || m || v || i)) {
        if (c) {
            riga_senza_voce_ = riga_campo_;  // without the plan a curve line is not read at all
            voci_linea_riconosciute_ += 1;
            return;
        }
        sconosciuta(f, false);
        return;
    }
    inizia_voce(f);
    voci_linea_riconosciute_ += 1;
    const std::string t = minuscole(senza_blank(f));
    bool canonica = t == "pendenza" || t == "montagna" || t == "indicatori_vmax" || t == "cartello_indicatore" ||
                    (t.size() == 7 && t.rfind("curva", 0) == 0 && (t[5] == 's' || t[5] == 'd') && t[6] >= '1' &&
                     t[6] <= '6');
    testo_libero(f, canonica);
    if (p) fuori_sezione("[pendenze]"), pendenza();
    if (c && profilo_) fuori_sezione("[curve]"), curva(f);
    if (m) fuori_sezione("[montagne]"), montagna();
    if (v) fuori_sezione("[cartelli]"), cartello_v_max();
    if (i) fuori_sezione("[indicazioni]"), cartello_indicatore();
    chiudi_voce();
}

// After the main section the compiler fills the gradients to the last cell:
// a line without cells fails there, at the line where the reading stopped.
void controllo::fine_linea() {
    if (celle_note() || senza_celle_segnalata_) return;
    senza_celle_segnalata_ = true;
    segnala(gravita::errore, n(codice::guasto),
            "la linea non ha celle, perché la sezione [generale] non ne dà la lunghezza ('lunghezza percorso'): il "
            "compilatore si ferma quando riempie le pendenze",
            riga_fuori_linea_ != 0 ? riga_fuori_linea_ : riga_campo_, 0);
}

}  // namespace verifica
