// Signals, slowdowns and code points, as
// train_compiler/segnali_rallentamenti.cpp places them.
#include "checker/controllo_interno.h"

#include "records/codici_errore.h"

namespace verifica {

// Reads the position and then ten values. From the labels below, v[1] is sx, v[2]..v[5] are s1,
// s2, s3 and rapp, v[6]..v[9] are dx, d1, d2 and d3, and v[10] is the time.
void controllo::segnale() {
    int32_t v[11];
    v[0] = posizione_campo("posizione del segnale");
    // All ten values are read before the position is tested, so the fields are consumed even when
    // the function returns early.
    for (int k = 1; k < 11; ++k) v[k] = numero("valore del segnale");
    const int32_t p = v[0];
    if (!posizione_valida(p, margine_oggetti)) return;
    const int64_t cella = cella_con_uno(p);
    arrotondata(p, cella);
    // A negative warning cell means the signal's warnings would fall before the start of the line.
    if (cella_preavviso_di_segnale(cella, preavvisi_di_segnale) < 0) {
        errore_voce(codice::guasto, "segnale a " + n(p) + " m: un segnale sta ad almeno 325 m dall'inizio della "
                                    "linea, perché i suoi preavvisi (fino a 400 m prima) cadano sulla linea");
        // The compiler has written the signal's cell before it fails.
        if (cella >= 0 && occupa(cella, cella_segnale, "il segnale", codice::segnale_occupato))
            cella_identita(cella, int64_t{v[2]} * 10 + v[7], int64_t{v[3]} * 10 + v[8], "il segnale");
        return;
    }
    // If the cell is already taken, occupa reports it and nothing more is checked for this signal.
    if (!occupa(cella, cella_segnale, "il segnale", codice::segnale_occupato)) return;
    // Each combined value must fit in 16 bits. For example, s1 = 7 and d1 = 3 give 73.
    troncato(int64_t{v[2]} * 10 + v[7], 16, "s1 × 10 + d1 del segnale");
    troncato(int64_t{v[3]} * 10 + v[8], 16, "s2 × 10 + d2 del segnale");
    troncato(int64_t{v[4]} * 10 + v[9], 16, "s3 × 10 + d3 del segnale");
    troncato(int64_t{v[5]} * 10 + int64_t{v[1]} * 3 + v[6], 16, "rapp × 10 + sx × 3 + dx del segnale");
    // The time is checked only for signals whose sx equals sx_con_tempo. Values from 1 up to just
    // below tempo_minimo_segnale are raised to that minimum before the 8-bit check, while 0 and
    // negative values are checked unchanged.
    if (v[1] == sx_con_tempo)
        troncato(v[10] >= 1 && v[10] < tempo_minimo_segnale ? tempo_minimo_segnale : v[10], 8, "il tempo del segnale");
    // Checks the two warning codes. For example, sx = 1 and dx = 2 give (3 + 2) × 10 + 1 = 51 and
    // 54, and each must fit in 8 bits.
    for (int64_t k : {1, 4})
        troncato((int64_t{v[1]} * 3 + v[6]) * 10 + k, 8,
                 "(sx × 3 + dx) × 10 + " + n(k) + " dei preavvisi del segnale");
}

void controllo::rallentamento() {
    const int32_t x = posizione_campo("posizione del rallentamento");
    const int32_t v = numero("velocità del rallentamento");
    const int32_t l = numero("lunghezza del rallentamento");
    const int32_t f_tt = numero("valore del rallentamento");
    const int32_t f_ta = numero("preavviso del rallentamento");
    const int32_t d_v = numero("valore del rallentamento");
    if (!posizione_valida(x, margine_oggetti)) return;
    // The slowdown is recorded before its cells are tested, so rallentamenti_piu_veloci compares
    // it with the speed limits even when its cells turn out to be occupied.
    rallentamenti_.push_back({x, v, riga_voce_, colonna_voce_});
    const celle_rallentamento celle = celle_di_rallentamento(x, l);
    const bool con_avviso = celle.con_avviso;
    const int64_t inizio = celle.inizio, fine = celle.fine, avviso_c = celle.avviso, h = celle.gradino;
    arrotondata(x, inizio);
    // Every cell is tested before any is marked, as the compiler does.
    if (con_avviso && !libera(avviso_c, "l'avviso del rallentamento", codice::avviso_occupato)) return;
    if (!libera(inizio, "l'inizio del rallentamento", codice::inizio_occupato)) return;
    if (!libera(fine, "la fine del rallentamento", codice::fine_occupata)) return;
    // The start is marked after the end: in the same cell it takes the end's place.
    if (fine != inizio) occupa(fine, cella_fine_rallentamento, "la fine del rallentamento", 0);
    occupa(inizio, cella_inizio_rallentamento, "l'inizio del rallentamento", 0);
    // The speed is stored in the start cell as 16 bits through an unsigned cast. For example,
    // 70000 is stored as 4464.
    celle_[static_cast<size_t>(inizio)].valore_1 = static_cast<int16_t>(static_cast<uint16_t>(v));
    if (con_avviso) occupa(avviso_c, cella_avviso_rallentamento, "l'avviso del rallentamento", 0);
    // The 16-bit checks run after the cells are marked, so an oversized value still leaves its
    // cells occupied.
    troncato(v, 16, "la velocità del rallentamento");
    troncato(f_tt, 16, "f_tt del rallentamento");
    troncato(d_v, 16, "d_v del rallentamento");
    rallentamenti_nelle_celle_.push_back({riga_voce_, colonna_voce_, inizio, fine, fine_dopo_l_inizio(celle)});
    // lento uses the same 16-bit value that was stored in the cell, compared with 110.
    if (!fine_dopo_l_inizio(celle)) {
        const bool lento = static_cast<int16_t>(static_cast<uint16_t>(v)) < 110;
        segnala(gravita::errore, "rallentamento_senza_fine",
                "il rallentamento lungo " + n(l) + " m ha " +
                    (fine == inizio ? "inizio e fine nella stessa cella " + n(inizio) +
                                          ": l'inizio prende il posto della fine"
                                    : "la fine nella cella " + n(fine) + ", prima dell'inizio nella cella " +
                                          n(inizio)) +
                    ", e resta senza fine" +
                    (lento ? "; il passo dei codici, che cerca la fine dopo l'inizio, posa punti di codice ogni "
                             "400 m oltre il rallentamento"
                           : "") +
                    "; da 50 m in su la fine ha sempre una cella sua",
                riga_voce_, colonna_voce_);
    }
    // Without the warning sign, f_ta is mentioned only when it is nonzero.
    if (!con_avviso)
        avviso_voce("rallentamento_senza_avviso",
                    "il rallentamento a " + n(x) + " m (non oltre 1500 m) non ha il cartello di avviso né i gradini "
                    "di preavviso" + (f_ta != 0 ? ": il suo f_ta " + n(f_ta) + " è ignorato" : ""));
    cella_identita(inizio, v, d_v, "l'inizio del rallentamento");
    // When start and end share a cell, only the start's identity is recorded.
    if (fine != inizio) cella_identita(fine, v, d_v, "la fine del rallentamento");
    // The four steps are the cells h, h-1, h-2 and h-3; for example, h = 40 covers cells 40 down
    // to 37. All four are tested first, so one occupied cell leaves none of them marked.
    if (con_avviso && f_ta != 0) {
        for (int64_t j = 0; j < 4; ++j)
            if (!libera(h - j, "il preavviso del rallentamento", codice::gradino_occupato)) return;
        for (int64_t j = 0; j < 4; ++j) occupa(h - j, cella_gradino_rallentamento, "il preavviso del rallentamento", 0);
    }
}

// A positive value selects the kind of cell that carries a value and is stored in it. Zero or a
// negative value selects the kind without a value, records 0 as the identity and skips the 16-bit
// check.
void controllo::abbattimento() {
    const int32_t p = posizione_campo("posizione del punto di codice");
    const int32_t valore = numero("valore del punto di codice");
    if (!posizione_valida(p, margine_oggetti)) return;
    const int64_t cella = cella_senza_uno(p);
    arrotondata(p, cella);
    if (!occupa(cella, valore > 0 ? cella_codice_con_valore : cella_codice_senza_valore, "il punto di codice",
                codice::abbattimento_occupato))
        return;
    if (valore > 0) celle_[static_cast<size_t>(cella)].valore_1 = static_cast<int16_t>(static_cast<uint16_t>(valore));
    cella_identita(cella, valore > 0 ? valore : 0, 0, "il punto di codice");
    if (valore > 0) troncato(valore, 16, "il valore del punto di codice");
}

}  // namespace verifica
