/*
 * Maps each build error code to a short meaning for the author. The constant table lists every
 * code once, in rising order, and is the single source for both the public listing and the lookup
 * by number. The two static_asserts tie the numbers written inside two meanings to the rule
 * constants, so changing either constant stops the build until the text that quotes it is updated.
 */
#include "codici_errore.h"

#include "records/regole.h"

// The meanings that name a rule's number say it as the rule has it.
static_assert(lunghezza_massima_linea == 1000000, "the meaning of code 1");
// Codes 1 and 22 are the only meanings that quote a rule value; the others quote none or quote
// fixed figures such as 50 and 100.
static_assert(distanza_minima_stazioni == 350, "the meaning of code 22");

namespace {

// Every code with its meaning, in rising order.
constexpr codice_con_significato codici[] = {
    {codice::lunghezza_eccessiva, "lunghezza della linea oltre 1000000 m"},
    {codice::progressiva_non_multipla, "progressiva chilometrica non multipla di 50"},
    {codice::ripetizione_inizio, "inizio della ripetizione segnali non multiplo di 50"},
    {codice::ripetizione_fine, "fine della ripetizione segnali non multipla di 50"},
    {codice::ripetizione_codici, "ripetizione segnali senza numero di codici (4 o 9)"},
    {codice::indicazione_occupata, "cartello di indicazione su una cella occupata"},
    {codice::abbattimento_occupato, "punto di codice su una cella occupata"},
    {codice::stazione_posizione, "posizione della stazione non multipla di 50"},
    {codice::stazione_lunghezza, "lunghezza della stazione non multipla di 100"},
    {codice::tabella_piena, "tabella delle stazioni piena"},
    {codice::codice_prima_segnale, "nessuna cella libera per il codice prima del segnale"},
    {codice::codice_prima_inizio, "nessuna cella libera per il codice prima dell'inizio del rallentamento"},
    {codice::codice_dentro_rallentamento, "nessuna cella libera per il codice nel rallentamento"},
    {codice::oltre_fine, "posizione oltre la fine della linea"},
    {codice::segnale_occupato, "segnale su una cella occupata"},
    {codice::avviso_occupato, "cella dell'avviso di rallentamento occupata"},
    {codice::inizio_occupato, "cella di inizio rallentamento occupata"},
    {codice::fine_occupata, "cella di fine rallentamento occupata"},
    {codice::gradino_occupato, "cella di preavviso del rallentamento occupata"},
    {codice::cartello_occupato, "cartello di velocità massima su una cella occupata"},
    {codice::stazioni_vicine, "stazione a meno di 350 m dalla precedente"},
    {codice::stazione_troppo_presto, "fine della stazione entro i primi 100 m"},
    {codice::guasto, "errore in esecuzione durante la compilazione"},
    {codice::linea_mancante, "descrizione della linea inesistente"},
    {codice::generale_mancante, "sezione [generale] mancante"},
    {codice::curva_senza_classe, "curva senza classe o tracciato oltre 1000000 m"},
    {codice::marcatore_occupato, "marcatore di identità già presente"},
    {codice::identita_occupata, "codice di identità già presente"},
};

}  // namespace

// The span refers to the static array, so it stays valid for the whole run and keeps the table's
// rising order.
std::span<const codice_con_significato> codici_con_significato() { return codici; }

// A linear search over the table; the first entry with an equal code wins.
const char* significato_errore(int32_t c) {
    // Code 0 is not in the table, so it is answered before the search and gives an empty meaning.
    if (c == codice::nessuno) return "";
    for (const codice_con_significato& voce : codici)
        if (voce.codice == c) return voce.significato;
    // Reached by any number between or beyond the codes: 14, for example, falls between 13 and 15
    // and gets this text.
    return "codice sconosciuto";
}
