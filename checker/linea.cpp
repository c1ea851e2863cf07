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
            if (ha(f, grammatica::inizio_documento)) {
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
        sezione_ = grammatica::inizio_documento;
        riga_valori_ = riga_campo_;
        bool principale = false;
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            if (lettore_->alla_fine()) break;
            for (int volta = 0; volta < 10; ++volta)
                if (contiene(f, grammatica::segno_commento)) f = testo();
            chiavi_generali(f);
            const size_t primo = f.find_first_not_of(' ');
            if (contiene(f, grammatica::apre_sezione) && contiene(f, grammatica::chiude_sezione) &&
                (primo == std::string::npos || !f.substr(primo).starts_with(grammatica::segno_commento))) {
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
            for (; commenti < 2 && contiene(f, grammatica::segno_commento); ++commenti) {
                f = testo();
                if (lettore_->alla_fine()) {
                    alla_fine = true;
                    break;
                }
            }
            if (alla_fine) break;
            if (commenti == 2 && contiene(f, grammatica::segno_commento))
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

// Every main-section keyword the key field holds runs, in the grammar's
// order, on the same key field; a curve only when the plan is made.
void controllo::smista_linea(const std::string& f) {
    campo_chiave(f);
    if (e_intestazione(f) && !e_chiave_linea(f)) {
        sezione(f);
        return;
    }
    std::array<const grammatica::parola_chiave*, std::size(grammatica::linea_principale)> righe{};
    size_t quante = 0;
    bool senza_profilo = false;
    for (const grammatica::parola_chiave& r : grammatica::linea_principale) {
        if (!grammatica::corrisponde(r, f)) continue;
        if (r.solo_con_profilo && !profilo_)
            senza_profilo = true;
        else
            righe[quante++] = &r;
    }
    if (quante == 0) {
        if (senza_profilo) {
            riga_senza_voce_ = riga_campo_;  // without the plan a curve line is not read at all
            voci_linea_riconosciute_ += 1;
            return;
        }
        sconosciuta(f, false);
        return;
    }
    inizia_voce(f);
    voci_linea_riconosciute_ += 1;
    testo_libero(f, forma_canonica(grammatica::linea_principale, f));
    for (size_t k = 0; k < quante; ++k) {
        fuori_sezione(righe[k]->sezione);
        switch (righe[k]->quale) {
        case grammatica::voce::pendenza: pendenza(); break;
        case grammatica::voce::curva: curva(f); break;
        case grammatica::voce::montagna: montagna(); break;
        case grammatica::voce::indicatori_v_max: cartello_v_max(); break;
        case grammatica::voce::cartello_indicatore: cartello_indicatore(); break;
        default: break;
        }
    }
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
