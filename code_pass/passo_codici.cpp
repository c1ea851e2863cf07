#include "passo_codici.h"

#include <algorithm>
#include <cstdint>

#include "records/codici_errore.h"
#include "records/posizioni.h"
#include "records/regole.h"

namespace {

// Set for the length of one call of posiziona_codici, on its own thread.
thread_local const osservatore_codici* osservatore_attuale = nullptr;

constexpr int32_t primo_segnale_trattato = 3;      // a signal below cell 3 has no two cells before it

/// The last cell of the array (ultima_cella as the compiler creates them).
int64_t ultima(const stato_compilazione& s) { return static_cast<int64_t>(s.celle.size()) - 1; }

/// Cell n, or nullptr when the array has no such cell.
cella* esistente(stato_compilazione& s, int64_t n) {
    if (n < 0 || n > ultima(s)) return nullptr;
    return &s.celle[static_cast<size_t>(n)];
}

bool libera(stato_compilazione& s, int64_t n) {
    const cella* c = esistente(s, n);
    return c != nullptr && cella_libera(*c);
}

bool di_tipo(stato_compilazione& s, int64_t n, uint8_t tipo) {
    const cella* c = esistente(s, n);
    return c != nullptr && c->tipo_cella == tipo;
}

/// Turns cell n, which the caller has found free, into a code point of 180.
void metti_codice(stato_compilazione& s, int64_t n) {
    cella& c = *esistente(s, n);
    c.tipo_cella = cella_codice_con_valore;
    c.valore_1 = valore_codice_posato;
    ++s.codici_posati;
    if (osservatore_attuale != nullptr && osservatore_attuale->posato) osservatore_attuale->posato(n, s.indice);
}

/// A code point already in cell n keeps the lower of its value and 180.
void abbassa_codice(stato_compilazione& s, int64_t n) {
    cella& c = *esistente(s, n);
    c.valore_1 = static_cast<int16_t>(minimo(valore_codice_posato, c.valore_1));
}

void segna(stato_compilazione& s, int32_t codice, int64_t cella_errore) {
    segna_errore_senza_riga(s, codice, static_cast<int32_t>(cella_errore * metri_per_cella));
    if (osservatore_attuale != nullptr && osservatore_attuale->errore)
        osservatore_attuale->errore(codice, cella_errore, s.indice);
}

/// Step 1: every signal in the 20 cells before the warning board in cell
/// s.indice gets a code point one or two cells before it.
void codici_prima_dei_segnali(stato_compilazione& s) {
    for (s.indice_b = 1; s.indice_b <= celle_prima_dell_avviso; ++s.indice_b) {
        const int64_t segnale = static_cast<int64_t>(s.indice) - s.indice_b;
        if (segnale < primo_segnale_trattato) return;
        if (!di_tipo(s, segnale, cella_segnale)) continue;
        if (libera(s, segnale - 1))
            metti_codice(s, segnale - 1);
        else if (libera(s, segnale - 2))
            metti_codice(s, segnale - 2);
        else if (di_tipo(s, segnale - 1, cella_codice_con_valore))
            abbassa_codice(s, segnale - 1);
        else if (di_tipo(s, segnale - 2, cella_codice_con_valore))
            abbassa_codice(s, segnale - 2);
        else
            segna(s, codice::codice_prima_segnale, segnale);
    }
}

/// Parts A to C: a code point in the first free cell among the three
/// `distanza`, `distanza` + 1 and `distanza` + 2 cells before the start.
void codice_prima_dell_inizio(stato_compilazione& s, int32_t distanza) {
    const int64_t inizio = s.indice;
    if (inizio <= distanza + 2) return;
    for (int64_t n = inizio - distanza; n >= inizio - distanza - 2; --n) {
        if (libera(s, n)) {
            metti_codice(s, n);
            return;
        }
    }
    segna(s, codice::codice_prima_inizio, inizio);
}

/// Part D: inside a slow slowdown, a code point every 8 cells counted from the
/// previous one, one cell earlier or later where the cell is taken. Stops after
/// the end cell or after the last cell; s.indice_b is then that cell.
void codici_dentro_il_rallentamento(stato_compilazione& s) {
    const int64_t fine_array = ultima(s);
    s.contatore = 0;
    s.indice_b = s.indice;
    for (;;) {
        ++s.indice_b;
        ++s.contatore;
        const int64_t k = s.indice_b;
        if (s.contatore == passo_codici_interni) {
            if (libera(s, k)) {
                metti_codice(s, k);
                s.contatore = 0;
            } else if (libera(s, k - 1)) {
                metti_codice(s, k - 1);
                s.contatore = 1;
            } else if (libera(s, k + 1)) {
                metti_codice(s, k + 1);
                s.contatore = -1;
            } else {
                // The counter runs on past 8: no further code point in this slowdown.
                segna(s, codice::codice_dentro_rallentamento, k);
            }
        }
        if (di_tipo(s, k, cella_fine_rallentamento) || k >= fine_array) return;
    }
}

/// Where part E starts when part D has not run: the first end cell after the
/// start, or the last cell when there is none.
void trova_fine(stato_compilazione& s) {
    const int64_t fine_array = ultima(s);
    for (s.indice_b = s.indice + 1; s.indice_b < fine_array; ++s.indice_b)
        if (di_tipo(s, s.indice_b, cella_fine_rallentamento)) return;
    s.indice_b = static_cast<int32_t>(fine_array);
}

/// Part E: the first signal within 12 cells from the end cell s.indice_b gets
/// a code point one or two cells before it.
void codice_prima_del_segnale_dopo(stato_compilazione& s) {
    const int64_t fine = s.indice_b;
    const int64_t limite = std::min(fine + portata_dopo_la_fine, ultima(s));
    s.contatore = 0;
    for (s.indice_c = s.indice_b; s.indice_c <= limite; ++s.indice_c) {
        if (di_tipo(s, s.indice_c, cella_segnale)) {
            s.contatore = s.indice_c - 1;
            break;
        }
    }
    if (s.contatore <= 0) return;
    if (libera(s, s.contatore))
        metti_codice(s, s.contatore);
    else if (libera(s, s.contatore - 1))
        metti_codice(s, s.contatore - 1);
    else
        segna(s, codice::codice_dentro_rallentamento, fine);  // the end, not the signal
}

/// Step 2: the slowdown starting in cell s.indice.
void codici_del_rallentamento(stato_compilazione& s) {
    for (int32_t distanza : distanze_prima_dell_inizio) codice_prima_dell_inizio(s, distanza);
    if (s.celle[static_cast<size_t>(s.indice)].valore_1 < velocita_con_codici_interni)
        codici_dentro_il_rallentamento(s);
    else
        trova_fine(s);
    codice_prima_del_segnale_dopo(s);
}

}  // namespace

void posiziona_codici(stato_compilazione& s, const osservatore_codici* osservatore) {
    if (s.celle.empty()) return;
    struct osservato {
        explicit osservato(const osservatore_codici* o) { osservatore_attuale = o; }
        ~osservato() { osservatore_attuale = nullptr; }
    } durante(osservatore);
    const int64_t ultimo_esaminato = ultima(s) - 2;  // cells 0, L - 1 and L are never examined
    for (s.indice = 1; s.indice <= ultimo_esaminato; ++s.indice) {
        if (di_tipo(s, s.indice, cella_avviso_rallentamento)) codici_prima_dei_segnali(s);
        if (di_tipo(s, s.indice, cella_inizio_rallentamento)) codici_del_rallentamento(s);
    }
}
