// A station line: its entry of the table from entry 1 upward, its area, and
// for the categories that stop trains the stopping cell and approach cells.
#include <limits>
#include <string>

#include "records/codici_errore.h"
#include "records/regole.h"
#include "treno_interno.h"

namespace treno {

namespace {

int32_t in_32_bit(int64_t v, const char* cosa) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw guasto_esecuzione(std::string(cosa) + " della stazione oltre i 32 bit");
    return static_cast<int32_t>(v);
}

/// Fields 4 to 17: the stored values, the time of day and the name.
void leggi_valori(lettura_treno& l, voce_stazione& v) {
    v.opzione_a = l.numero_8();
    v.opzione_e = l.numero_8();
    v.opzione_d = l.numero_8();
    v.numero_a = l.numero_16();
    v.numero_b = l.numero_16();
    v.opzione_b = l.numero_8();
    v.numero_c = l.numero_16();
    v.numero_d = l.numero_16();
    v.numero_e = l.numero_16();
    v.opzione_c = l.numero_8();
    int64_t ore = l.numero();
    int64_t minuti = l.numero();
    int64_t secondi = l.numero();
    v.tempo_s = in_32_bit((ore * 60 + minuti) * 60 + secondi, "orario");
    v.nome_voce = l.testo();
}

/// The area by category; categories 5 to 8 never use opzione_d.
void calcola_area(voce_stazione& v, int64_t lunghezza) {
    const area_stazione area = area_di_stazione(v.posizione_m, lunghezza, v.tipo_voce, v.opzione_d != 0);
    if (categoria_5_6(v.tipo_voce) || categoria_7_8(v.tipo_voce)) v.opzione_d = 0;
    v.inizio_m = in_32_bit(area.inizio, "inizio area");
    v.fine_m = in_32_bit(area.fine, "fine area");
}

/// Approach markers 81 to 84 on the four cells before the stopping cell
/// (none for categories 5 and 6, none on cells 0 and 1), then the stopping
/// cell itself, which replaces whatever the cell held. False when the area
/// ends at 100 m or less: there is no stopping cell to mark.
bool segna_celle(lettura_treno& l, const voce_stazione& v, int32_t voce) {
    const int64_t f = cella_di_fermata(v.fine_m);
    if (!categoria_5_6(v.tipo_voce))
        for (int32_t k = 1; k <= preavvisi_di_fermata; ++k) {
            const int64_t c = cella_preavviso_di_fermata(f, k);
            if (c >= prima_cella_di_stazione)
                cella_di(l.s, c).preavviso = static_cast<uint8_t>(primo_preavviso_di_fermata - 1 + k);
        }
    if (f < prima_cella_di_stazione) return false;
    cella& fermata = cella_di(l.s, f);
    fermata.tipo_cella = cella_stazione;
    fermata.valore_1 = bassi_16(voce);
    return true;
}

bool troppo_vicina(stato_compilazione& s, int32_t voce, const voce_stazione& v) {
    return voce > 1 && int64_t{v.inizio_m} - distanza_minima_stazioni < voce_di(s, voce - 1).fine_m;
}

}  // namespace

esito_voce voce_stazione_treno(lettura_treno& l) {
    stato_compilazione& s = l.s;
    const int32_t e = l.contatore_stazioni;
    // The entries above the next free board entry hold board texts: a station
    // never overwrites one (only possible when the line filled entry 1 or more).
    if (e > s.prossima_indicazione) return termina_con_codice(l.s, codice::tabella_piena);

    voce_stazione& v = voce_di(s, e);
    const int32_t posizione = l.numero();
    v.posizione_m = posizione;
    if (!entro_le_celle(s, posizione, margine_stazione)) return oltre_le_celle(l.s, posizione);
    if (posizione % passo_posizione_stazione != 0) return termina_con_codice(l.s, codice::stazione_posizione, posizione);

    v.tipo_voce = l.numero_8();
    const int32_t lunghezza = l.numero();
    if (lunghezza % passo_lunghezza_stazione != 0) return termina_con_codice(l.s, codice::stazione_lunghezza, posizione);

    leggi_valori(l, v);
    calcola_area(v, lunghezza);
    if (lunghezza < lunghezza_con_opzione_e) v.opzione_e = 0;
    if (e == 1) {
        // The first station: after the area, so that its end is still extended.
        v.opzione_d = 0;
        v.opzione_e = 0;
    }
    if (v.tipo_voce < prima_categoria_senza_celle && !segna_celle(l, v, e))
        return termina_con_codice(l.s, codice::stazione_troppo_presto);
    if (troppo_vicina(s, e, v)) return termina_con_codice(l.s, codice::stazioni_vicine, posizione);

    l.contatore_stazioni = e + 1;
    if (e + 1 >= s.prossima_indicazione) return termina_con_codice(l.s, codice::tabella_piena);
    return esito_voce::prosegui;
}

}  // namespace treno
