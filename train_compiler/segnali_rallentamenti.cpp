// Signal, slowdown and code cut lines: trackside objects in the cells. Each
// is placed only in a free cell (empty or mountain marker).
#include "records/codici_errore.h"
#include "records/regole.h"
#include "treno_interno.h"

using namespace treno;

namespace {

bool libera(stato_compilazione& s, int64_t n) { return cella_libera(cella_di(s, n)); }

/// Marks one slowdown cell (start, end or warning) with its speed and, when
/// d_v is not 0, d_v.
void segna_cella_rallentamento(cella& c, uint8_t tipo, int32_t v, int32_t d_v) {
    c.tipo_cella = tipo;
    c.valore_1 = bassi_16(v);
    if (d_v != 0) c.valore_2 = bassi_16(d_v);
}

/// The four approach steps before the warning board: cell h gets step 1,
/// h - 3 step 4. `occupato` keeps whether one of them is taken.
bool segna_gradini(stato_compilazione& s, int64_t h, int32_t d_v) {
    s.occupato = 0;
    for (int64_t j = 1; j <= 4; ++j)
        if (!libera(s, h - (j - 1))) s.occupato = 1;
    if (s.occupato != 0) return false;
    for (int64_t j = 1; j <= 4; ++j) {
        cella& c = cella_di(s, h - (j - 1));
        c.tipo_cella = cella_gradino_rallentamento;
        c.valore_1 = bassi_16(j);
        if (d_v != 0) c.valore_2 = bassi_16(j);
    }
    return true;
}

/// Calls a storing procedure and tells whether it set a code itself. A code
/// left by the line half (15) is not this line's error: it stays unless the
/// procedure sets another one.
template <typename Procedura>
bool errore_da(stato_compilazione& s, Procedura procedura) {
    const int32_t precedente = s.codice_errore;
    s.codice_errore = codice::nessuno;
    procedura();
    if (s.codice_errore > 0) return true;
    s.codice_errore = precedente;
    return false;
}

}  // namespace

void memo_segnale(stato_compilazione& s, int32_t posizione, int32_t& sx, int32_t& s1, int32_t& s2,
                  int32_t& s3, int32_t& rapp, int32_t& dx, int32_t& d1, int32_t& d2, int32_t& d3,
                  int32_t& tempo) {
    const int64_t i = cella_con_uno(posizione);
    cella& c = cella_di(s, i);
    if (!cella_libera(c)) {
        segna_errore(s, codice::segnale_occupato);
        return;
    }
    c.tipo_cella = cella_segnale;
    c.valore_4 = bassi_16(int64_t{rapp} * 10 + int64_t{sx} * 3 + dx);
    c.valore_1 = bassi_16(int64_t{s1} * 10 + d1);
    c.valore_2 = bassi_16(int64_t{s2} * 10 + d2);
    c.valore_3 = bassi_16(int64_t{s3} * 10 + d3);
    if (tempo >= 1 && tempo < tempo_minimo_segnale) tempo = tempo_minimo_segnale;
    c.tempo_segnale = sx == sx_con_tempo ? bassi_8(tempo) : 0;
    // Approach markers 100, 200, 300 and 400 m before the signal's cell.
    for (s.contatore_b = 1; s.contatore_b <= preavvisi_di_segnale; ++s.contatore_b)
        cella_di(s, cella_preavviso_di_segnale(i, s.contatore_b)).preavviso =
            bassi_8((int64_t{sx} * 3 + dx) * 10 + s.contatore_b);
}

void memo_rallentamento(stato_compilazione& s, int32_t x, int32_t& v, int32_t& l, int32_t& f_tt, int32_t f_ta,
                        int32_t& d_v) {
    const celle_rallentamento celle = celle_di_rallentamento(x, l);
    const bool con_avviso = celle.con_avviso;
    const int64_t inizio = celle.inizio, fine = celle.fine, avviso = celle.avviso, h = celle.gradino;
    if (!con_avviso) f_ta = 0;  // no warning board, so no approach steps either

    // The first taken cell, in this order, gives its code before anything is written.
    int32_t occupata = codice::nessuno;
    if (con_avviso && !libera(s, avviso)) occupata = codice::avviso_occupato;
    else if (!libera(s, inizio)) occupata = codice::inizio_occupato;
    else if (!libera(s, fine)) occupata = codice::fine_occupata;
    if (occupata != codice::nessuno) {
        segna_errore(s, occupata);
        return;
    }

    segna_cella_rallentamento(cella_di(s, fine), cella_fine_rallentamento, v, d_v);
    segna_cella_rallentamento(cella_di(s, inizio), cella_inizio_rallentamento, v, d_v);
    if (con_avviso) segna_cella_rallentamento(cella_di(s, avviso), cella_avviso_rallentamento, v, d_v);
    cella_di(s, inizio).valore_3 = bassi_16(f_tt);
    cella_di(s, fine).valore_3 = bassi_16(f_tt);

    // A taken approach step leaves start, end and warning as written.
    if (f_ta != 0 && !segna_gradini(s, h, d_v)) segna_errore(s, codice::gradino_occupato);
}

namespace treno {

esito_voce voce_segnale(lettura_treno& l) {
    int32_t posizione = l.numero();
    int32_t sx = l.numero(), s1 = l.numero(), s2 = l.numero(), s3 = l.numero(), rapp = l.numero();
    int32_t dx = l.numero(), d1 = l.numero(), d2 = l.numero(), d3 = l.numero(), tempo = l.numero();
    if (!entro_le_celle(l.s, posizione, margine_oggetti)) return oltre_le_celle(l.s, posizione);
    if (errore_da(l.s, [&] { memo_segnale(l.s, posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo); }))
        return termina_con_codice(l.s, l.s.codice_errore, posizione);
    return esito_voce::prosegui;
}

esito_voce voce_rallentamento(lettura_treno& l) {
    int32_t x = l.numero(), v = l.numero(), lunghezza = l.numero();
    int32_t f_tt = l.numero(), f_ta = l.numero(), d_v = l.numero();
    if (!entro_le_celle(l.s, x, margine_oggetti)) return oltre_le_celle(l.s, x);
    if (errore_da(l.s, [&] { memo_rallentamento(l.s, x, v, lunghezza, f_tt, f_ta, d_v); }))
        return termina_con_codice(l.s, l.s.codice_errore, x);
    return esito_voce::prosegui;
}

esito_voce voce_abbattimento(lettura_treno& l) {
    int32_t posizione = l.numero();
    int32_t valore = l.numero();
    if (!entro_le_celle(l.s, posizione, margine_oggetti)) return oltre_le_celle(l.s, posizione);
    // No + 1 here: the code point stands one cell before a signal at the same position.
    cella& c = cella_di(l.s, cella_senza_uno(posizione));
    if (!cella_libera(c)) return termina_con_codice(l.s, codice::abbattimento_occupato, posizione);
    if (valore > 0) {
        c.tipo_cella = cella_codice_con_valore;
        c.valore_1 = bassi_16(valore);
    } else {
        c.tipo_cella = cella_codice_senza_valore;  // valore_1 stays as it was
    }
    return esito_voce::prosegui;
}

}  // namespace treno
