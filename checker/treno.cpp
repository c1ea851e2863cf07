// The train description, as train_compiler/compila_treno.cpp reads it: the
// search for [generale], the keyword dispatch, the general values and the
// closing steps.
#include "checker/controllo_interno.h"

#include "records/codici_errore.h"

namespace verifica {

void controllo::treno(const std::string& testo_treno) {
    // When a saved cell array is present, it is moved into celle_ together with its indicator
    // before the train is read.
    if (celle_alla_fermata_) {
        celle_ = std::move(*celle_alla_fermata_);
        prossima_indicazione_ = indicazione_alla_fermata_;
    }
    inizia(doc::treno, testo_treno);
    try {
        bool trovata = false, ignorato = false;
        int32_t prima_voce = 0, colonna_prima_voce = 0;  // the first record the compiler passes over
        // First phase: lines are consumed up to the [generale] header, which ends the search; only
        // the first non-blank line before it is warned about.
        while (!lettore_->alla_fine()) {
            const std::string f = testo();
            if (ha(f, grammatica::inizio_documento)) {
                trovata = true;
                break;
            }
            // Keeps the position of the first train keyword so the missing-header error can point
            // at it; when there is none, the position stays 0, 0.
            if (prima_voce == 0 && e_chiave_treno(f)) prima_voce = riga_campo_, colonna_prima_voce = colonna_campo_;
            if (!senza_blank(f).empty() && !ignorato) {
                ignorato = true;
                avviso("testo_ignorato", "il testo prima di [generale] non è letto");
            }
        }
        if (!trovata) {
            segnala(gravita::errore, "generale_mancante",
                    "manca la sezione [generale]: il compilatore non legge alcuna voce del treno, né velocità né "
                    "stazioni né segnali, e il treno resta con velocità 0 ovunque; scrivi [generale] prima delle "
                    "voci",
                    prima_voce, colonna_prima_voce);
            // Returns before the closing steps and the station check, so a document without the
            // header gets only this error.
            return;
        }
        sezione_ = grammatica::inizio_documento;
        riga_valori_ = riga_campo_;
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            bool alla_fine = false;
            int saltati = 0;
            // Up to two consecutive comment lines are each replaced by the next line; with three
            // in a row, saltati reaches 2 while f still holds the third comment, which is warned
            // about and then run as an entry.
            for (; saltati < 2 && contiene(f, grammatica::segno_commento); ++saltati) {
                if (lettore_->alla_fine()) {
                    alla_fine = true;
                    break;
                }
                f = testo();
            }
            if (alla_fine) break;
            // The line just read is the document's last: it is never run, matching the compiler,
            // which leaves the last field unread.
            if (lettore_->alla_fine()) {
                if (e_chiave_treno(f))
                    avviso("ultima_voce_ignorata", "l'ultimo campo del documento non è mai letto: chiudi con [fine]");
                break;
            }
            if (saltati == 2 && contiene(f, grammatica::segno_commento))
                avviso("terzo_commento", "al più due commenti di fila sono saltati: questo terzo è letto come voce");
            esegui_treno(f);
        }
    } catch (const fine_documento&) {
    }
    // Also reached when a fine_documento ends the reading early; chiusura_treno does nothing if it
    // already ran during the reading.
    chiusura_treno();
    rallentamenti_piu_veloci();
    passo_dei_codici();
    if (stazioni_ == 0)
        segnala(gravita::avviso, "nessuna_stazione", "la descrizione del treno non ha alcuna stazione", 0, 0);
}

// Every keyword the key field holds runs, in the grammar's order, on the
// same key field.
void controllo::esegui_treno(const std::string& f) {
    campo_chiave(f);
    // A section header that is not also a train keyword only switches the section.
    if (e_intestazione(f) && !e_chiave_treno(f)) {
        sezione(f);
        return;
    }
    bool letta = false;
    // Every matching keyword runs on the same key field; only the first match opens the entry,
    // counts it and checks its free text against the canonical form.
    for (const grammatica::parola_chiave& r : grammatica::treno) {
        if (!grammatica::corrisponde(r, f)) continue;
        if (!letta) {
            inizia_voce(f);
            voci_treno_riconosciute_ += 1;
            testo_libero(f, forma_canonica(grammatica::treno, f));
        }
        letta = true;
        fuori_sezione(r.sezione);
        switch (r.quale) {
        case grammatica::voce::massa_frenata: numero("massa frenata"); break;
        case grammatica::voce::vetture: numero("numero delle vetture"); break;
        case grammatica::voce::velocita: profilo_treno(true); break;
        case grammatica::voce::aderenza: profilo_treno(false); break;
        case grammatica::voce::orologio: orologio(); break;
        case grammatica::voce::sabbia: numero("sabbia", larghezza::b16); break;
        case grammatica::voce::segnale: segnale(); break;
        case grammatica::voce::rallentamento: rallentamento(); break;
        case grammatica::voce::abbattimento: abbattimento(); break;
        case grammatica::voce::stazione: stazione(); break;
        default: break;
        }
    }
    // A line that no keyword matches is reported as unknown.
    if (letta)
        chiudi_voce();
    else
        sconosciuta(f, false);
}

void controllo::orologio() {
    const int32_t ore = numero("ore dell'orologio", larghezza::b16, false, true);
    const int32_t minuti = numero("minuti dell'orologio", larghezza::b16, false, true);
    const int32_t secondi = numero("secondi dell'orologio", larghezza::b16, false, true);
    // n prints without padding, so a clock of 24, 5 and 0 is reported as 24:5:0.
    if (ore < 0 || ore > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59)
        avviso_voce("orario_non_valido", "l'orologio " + n(ore) + ":" + n(minuti) + ":" + n(secondi) +
                                             " non è un'ora del giorno");
}

// The closing steps, once: after the last line, or at the first position
// beyond the cells, where the compiler stops reading the train and closes.
void controllo::chiusura_treno() {
    // The flag is set before the two steps, so any later call, including one reached while they
    // run, returns at once; while the cells are not known, nothing is closed.
    if (treno_chiuso_ || !celle_note()) return;
    treno_chiuso_ = true;
    aderenza_oltre_le_celle(true);
    usa_velocita(true);  // the cells left take the last speed
}

}  // namespace verifica
