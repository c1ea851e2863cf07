// The train description, as train_compiler/compila_treno.cpp reads it: the
// search for [generale], the keyword dispatch, the general values and the
// closing steps.
#include "checker/controllo_interno.h"

#include "records/codici_errore.h"

namespace verifica {

void controllo::treno(const std::string& testo_treno) {
    inizia(doc::treno, testo_treno);
    try {
        bool trovata = false, ignorato = false;
        int32_t prima_voce = 0, colonna_prima_voce = 0;  // the first record the compiler passes over
        while (!lettore_->alla_fine()) {
            const std::string f = testo();
            if (ha(f, "[generale]")) {
                trovata = true;
                break;
            }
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
            return;
        }
        sezione_ = "[generale]";
        riga_valori_ = riga_campo_;
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            bool alla_fine = false;
            int saltati = 0;
            for (; saltati < 2 && f.find('-') != std::string::npos; ++saltati) {
                if (lettore_->alla_fine()) {
                    alla_fine = true;
                    break;
                }
                f = testo();
            }
            if (alla_fine) break;
            if (lettore_->alla_fine()) {
                if (e_chiave_treno(f))
                    avviso("ultima_voce_ignorata", "l'ultimo campo del documento non è mai letto: chiudi con [fine]");
                break;
            }
            if (saltati == 2 && f.find('-') != std::string::npos)
                avviso("terzo_commento", "al più due commenti di fila sono saltati: questo terzo è letto come voce");
            esegui_treno(f);
        }
    } catch (const fine_documento&) {
    }
    chiusura_treno();
    rallentamenti_piu_veloci();
    passo_dei_codici();
    if (stazioni_ == 0)
        segnala(gravita::avviso, "nessuna_stazione", "la descrizione del treno non ha alcuna stazione", 0, 0);
}

void controllo::esegui_treno(const std::string& f) {
    campo_chiave(f);
    if (e_intestazione(f) && !e_chiave_treno(f)) {
        sezione(f);
        return;
    }
    const bool massa = ha(f, "frenata") && ha(f, "massa");
    bool letta = false;
    auto inizio_voce = [&](const char* sezione) {
        if (!letta) {
            inizia_voce(f);
            voci_treno_riconosciute_ += 1;
            const std::string t = minuscole(senza_blank(f));
            bool canonica = false;
            for (const auto& k : chiavi_treno) canonica = canonica || t == k.forma;
            testo_libero(f, canonica);
        }
        letta = true;
        fuori_sezione(sezione);
    };
    if (massa) inizio_voce("[generale]"), numero("massa frenata");
    if (ha(f, "vetture")) inizio_voce("[generale]"), numero("numero delle vetture");
    if (ha(f, "velocit")) inizio_voce("[vel_limite]"), profilo_treno(true);
    if (ha(f, "aderenza")) inizio_voce("[aderenze]"), profilo_treno(false);
    if (ha(f, "orologio")) inizio_voce("[generale]"), orologio();
    if (ha(f, "sabbia")) inizio_voce("[generale]"), numero("sabbia", larghezza::b16);
    if (ha(f, "segnale")) inizio_voce("[segnali]"), segnale();
    if (ha(f, "rallentamento")) inizio_voce("[rallentamenti]"), rallentamento();
    if (ha(f, "abbattimento")) inizio_voce("[codici]"), abbattimento();
    if (ha(f, "stazione")) inizio_voce("[stazioni]"), stazione();
    if (letta)
        chiudi_voce();
    else
        sconosciuta(f, false);
}

void controllo::orologio() {
    const int32_t ore = numero("ore dell'orologio", larghezza::b16, false, true);
    const int32_t minuti = numero("minuti dell'orologio", larghezza::b16, false, true);
    const int32_t secondi = numero("secondi dell'orologio", larghezza::b16, false, true);
    if (ore < 0 || ore > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59)
        avviso_voce("orario_non_valido", "l'orologio " + n(ore) + ":" + n(minuti) + ":" + n(secondi) +
                                             " non è un'ora del giorno");
}

// The closing steps, once: after the last line, or at the first position
// beyond the cells, where the compiler stops reading the train and closes.
void controllo::chiusura_treno() {
    if (treno_chiuso_ || !celle_note()) return;
    treno_chiuso_ = true;
    aderenza_oltre_le_celle(true);
    usa_velocita(true);  // the cells left take the last speed
}

}  // namespace verifica
