// Small helpers of the line half: reading with its position, keyword tests,
// rounding, the range check and the endings on a code.
#include <algorithm>
#include <cctype>

#include "driver/records/codici_errore.h"
#include "linea_interna.h"
#include "platform/sistema_file.h"

std::string leggi_campo(contesto_linea& c) {
    c.s.campo = c.lettore.leggi_testo();
    c.s.riga_in_lettura = c.lettore.riga();
    return c.s.campo;
}

int32_t leggi_valore(contesto_linea& c) {
    int32_t v = c.lettore.leggi_numero();
    c.s.riga_in_lettura = c.lettore.riga();
    return v;
}

bool contiene(std::string_view campo, std::string_view chiave) {
    return campo.find(chiave) != std::string_view::npos;
}

bool contiene_senza_maiuscole(std::string_view campo, std::string_view chiave) {
    auto uguali = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(campo.begin(), campo.end(), chiave.begin(), chiave.end(), uguali) != campo.end();
}

int64_t dividi_arrotonda(int64_t n, int64_t d) {
    int64_t q = n / d;
    int64_t r = n % d;
    if (r < 0) {  // floor division, so that the remainder lies in 0..d-1
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0)) q += 1;
    return q;
}

bool posizione_in_linea(contesto_linea& c, int32_t p) {
    if (int64_t{p} + 100 <= 50 * int64_t{c.s.ultima_cella}) return true;
    segna_errore(c.s, codice::oltre_fine, p);
    return false;
}

esito_riga termina_con_codice(contesto_linea& c, int32_t codice) {
    c.s.file->cancella(c.percorso);
    segna_errore(c.s, codice);
    return esito_riga::termina;
}

esito_riga termina_con_codice(contesto_linea& c, int32_t codice, int32_t posizione) {
    c.s.file->cancella(c.percorso);
    segna_errore(c.s, codice, posizione);
    return esito_riga::termina;
}
