// Mountain sides and lineside boards: type codes and markers along a
// range of cells, maximum-speed boards and indication boards.
#include <limits>

#include "records/codici_errore.h"
#include "records/regole.h"
#include "linea_interna.h"
#include "platform/sistema_file.h"
#include "procedure_linea.h"

namespace {

int32_t& voce_montagna(std::array<int32_t, voci_montagna>& lista, int64_t k) {
    if (k < 0 || k >= voci_montagna)
        throw guasto_esecuzione("montagna " + std::to_string(k) + " oltre le " +
                                std::to_string(voci_montagna - 1) + " previste");
    return lista[static_cast<size_t>(k)];
}

// vd / 5 + vs x 20, rounded half to even, which must fit 16 bits.
int16_t velocita_in_16_bit(int32_t vs, int32_t vd) {
    const int64_t somma = velocita_impacchettate(vs, vd);
    if (somma < std::numeric_limits<int16_t>::min() || somma > std::numeric_limits<int16_t>::max())
        throw guasto_esecuzione("velocita del cartello oltre i 16 bit");
    return static_cast<int16_t>(somma);
}

int16_t bit_bassi_16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

}  // namespace

void memo_montagna(stato_compilazione& s, int32_t& inizio, int32_t& fine, int32_t& tipo) {
    bool marcatori = false;
    if (tipo > soglia_marcatori_montagna) {
        tipo -= soglia_marcatori_montagna;
        marcatori = true;
    }
    s.numero_montagne += 1;
    voce_montagna(s.inizi_montagna, s.numero_montagne) = inizio;
    voce_montagna(s.fini_montagna, s.numero_montagne) = fine;
    if (s.numero_montagne > 1 &&
        int64_t{inizio} - voce_montagna(s.fini_montagna, s.numero_montagne - 1) <= distanza_montagne_contigue)
        tipo = tipo_montagna_contigua;

    const int64_t prima = dividi_arrotonda(inizio, 50);
    const int64_t ultima = dividi_arrotonda(int64_t{fine} - 50, 50);
    for (int64_t n = prima; n <= ultima; ++n) {
        // Cells past the last one are not written; a range before cell 0 fails at its first cell.
        if (!s.celle.empty() && n >= static_cast<int64_t>(s.celle.size())) break;
        cella& cl = cella_di(s, n);
        cl.tipo_montagna = static_cast<uint8_t>(tipo);
        const int64_t k = n - prima + 1;
        if (marcatori && k % 4 == 0 && cl.tipo_cella == cella_vuota && (n - 4) * 50 < fine)
            cl.tipo_cella = cella_montagna;
    }
}

bool memo_indicatori_v_max(stato_compilazione& s, int32_t posizione, const int32_t& vas, const int32_t& vbs,
                           const int32_t& vcs, const int32_t& strisces, const int32_t& vad, const int32_t& vbd,
                           const int32_t& vcd, const int32_t& strisced) {
    cella& cl = cella_di(s, cella_con_uno(posizione));
    if (!cella_libera(cl)) {
        segna_errore(s, codice::cartello_occupato, posizione);
        return false;
    }
    cl.tipo_cella = cella_cartello_v_max;
    cl.valore_1 = velocita_in_16_bit(vas, vad);
    cl.valore_2 = velocita_in_16_bit(vbs, vbd);
    cl.valore_3 = velocita_in_16_bit(vcs, vcd);
    // Ten times the first stripe count plus the second, in 16-bit arithmetic.
    cl.valore_4 = bit_bassi_16(int64_t{bit_bassi_16(strisces)} * 10 + bit_bassi_16(strisced));
    return true;
}

esito_voce riga_montagna(contesto_linea& c, const std::string&) {
    int32_t inizio = leggi_valore(c);
    int32_t fine = leggi_valore(c);
    int32_t tipo = leggi_valore(c);
    if (!entro_le_celle(c.s, inizio, margine_oggetti)) return oltre_le_celle(c.s, inizio);
    memo_montagna(c.s, inizio, fine, tipo);
    return esito_voce::prosegui;
}

esito_voce riga_indicatori_v_max(contesto_linea& c, const std::string&) {
    int32_t v[9];
    for (int32_t& valore : v) valore = leggi_valore(c);
    const int32_t posizione = v[0];
    if (!entro_le_celle(c.s, posizione, margine_oggetti)) return oltre_le_celle(c.s, posizione);
    // False: the cell is taken (code 21, which the procedure records too).
    if (!memo_indicatori_v_max(c.s, posizione, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
        return termina_con_codice(c.s, codice::cartello_occupato, posizione);
    return esito_voce::prosegui;
}

esito_voce riga_cartello_indicatore(contesto_linea& c, const std::string&) {
    const int32_t p = leggi_valore(c);
    const std::string testo = leggi_campo(c);
    if (!entro_le_celle(c.s, p, margine_oggetti)) return oltre_le_celle(c.s, p);
    cella& cl = cella_di(c.s, cella_con_uno(p));
    if (!cella_libera(cl)) return termina_con_codice(c.s, codice::indicazione_occupata, p);
    // The cell is marked before the entry is taken: a board that finds no
    // entry fails with its cell already marked.
    cl.tipo_cella = cella_indicazione;
    cl.valore_1 = bit_bassi_16(c.s.prossima_indicazione);
    voce_di(c.s, c.s.prossima_indicazione).nome_voce = testo;
    c.s.prossima_indicazione -= 1;
    return esito_voce::prosegui;
}
