#include "codici_errore.h"

#include "records/regole.h"

// The meanings that name a rule's number say it as the rule has it.
static_assert(lunghezza_massima_linea == 1000000, "the meaning of code 1");
static_assert(distanza_minima_stazioni == 350, "the meaning of code 22");

const char* significato_errore(int32_t c) {
    switch (c) {
    case codice::nessuno: return "";
    case codice::lunghezza_eccessiva: return "lunghezza della linea oltre 1000000 m";
    case codice::progressiva_non_multipla: return "progressiva chilometrica non multipla di 50";
    case codice::ripetizione_inizio: return "inizio della ripetizione segnali non multiplo di 50";
    case codice::ripetizione_fine: return "fine della ripetizione segnali non multipla di 50";
    case codice::ripetizione_codici: return "ripetizione segnali senza numero di codici (4 o 9)";
    case codice::indicazione_occupata: return "cartello di indicazione su una cella occupata";
    case codice::abbattimento_occupato: return "punto di codice su una cella occupata";
    case codice::stazione_posizione: return "posizione della stazione non multipla di 50";
    case codice::stazione_lunghezza: return "lunghezza della stazione non multipla di 100";
    case codice::tabella_piena: return "tabella delle stazioni piena";
    case codice::codice_prima_segnale: return "nessuna cella libera per il codice prima del segnale";
    case codice::codice_prima_inizio: return "nessuna cella libera per il codice prima dell'inizio del rallentamento";
    case codice::codice_dentro_rallentamento: return "nessuna cella libera per il codice nel rallentamento";
    case codice::oltre_fine: return "posizione oltre la fine della linea";
    case codice::segnale_occupato: return "segnale su una cella occupata";
    case codice::avviso_occupato: return "cella dell'avviso di rallentamento occupata";
    case codice::inizio_occupato: return "cella di inizio rallentamento occupata";
    case codice::fine_occupata: return "cella di fine rallentamento occupata";
    case codice::gradino_occupato: return "cella di preavviso del rallentamento occupata";
    case codice::cartello_occupato: return "cartello di velocità massima su una cella occupata";
    case codice::stazioni_vicine: return "stazione a meno di 350 m dalla precedente";
    case codice::stazione_troppo_presto: return "fine della stazione entro i primi 100 m";
    case codice::guasto: return "errore in esecuzione durante la compilazione";
    case codice::linea_mancante: return "descrizione della linea inesistente";
    case codice::generale_mancante: return "sezione [generale] mancante";
    case codice::curva_senza_classe: return "curva senza classe o tracciato oltre 1000000 m";
    case codice::marcatore_occupato: return "marcatore di identità già presente";
    case codice::identita_occupata: return "codice di identità già presente";
    default: return "codice sconosciuto";
    }
}
