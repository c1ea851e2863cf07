// The general section of the line description: line length, kilometric
// progressive breakpoints, backgrounds and signal repetition, and the
// reordering of the breakpoints.
#include <array>
#include <limits>

#include "records/codici_errore.h"
#include "records/regole.h"
#include "linea_interna.h"
#include "procedure_linea.h"

namespace {

// Creates the cells (and the plan when asked) for a line of the given length;
// a length whose arrays would have no rows is a run-time failure. The bounds
// are stored only with their new arrays, so that they always agree.
void crea_archivi(stato_compilazione& s, int32_t lunghezza) {
    const int32_t lunghezza_estesa = lunghezza + tratto_oltre_la_fine;
    const int64_t ultima_cella = ultima_cella_di(lunghezza);
    if (ultima_cella < 0) throw guasto_esecuzione("lunghezza della linea senza celle");
    if (s.genera_profilo != 0 && lunghezza_estesa < 0) throw guasto_esecuzione("lunghezza della linea senza profilo");
    s.celle.assign(static_cast<size_t>(ultima_cella) + 1, cella{});
    if (s.genera_profilo != 0) s.profilo_linea.crea(int64_t{lunghezza_estesa} + 1);
    s.lunghezza_estesa = lunghezza_estesa;
    s.ultima_cella = static_cast<int32_t>(ultima_cella);
}

esito_voce chiave_lunghezza(contesto_linea& c, const std::string&) {
    const int32_t lunghezza = leggi_valore(c);
    voce_di(c.s, voce_generale).fine_m = lunghezza;
    if (lunghezza > lunghezza_massima_linea) return termina_con_codice(c.s, codice::lunghezza_eccessiva);
    crea_archivi(c.s, lunghezza);
    return esito_voce::prosegui;
}

esito_voce chiave_progressiva(contesto_linea& c, int voce) {
    voce_stazione& v = voce_di(c.s, voce);
    v.inizio_m = leggi_valore(c);
    v.fine_m = leggi_valore(c);
    v.posizione_m = leggi_valore(c);
    return esito_voce::prosegui;
}

esito_voce chiave_progressiva_tre(contesto_linea& c, const std::string&) {
    return chiave_progressiva(c, voce_progressiva_tre);
}
esito_voce chiave_progressiva_due(contesto_linea& c, const std::string&) {
    return chiave_progressiva(c, voce_progressiva_tre + 1);
}
esito_voce chiave_progressiva_uno(contesto_linea& c, const std::string&) {
    return chiave_progressiva(c, voce_progressiva_tre + 2);
}

esito_voce chiave_sfondo_uno(contesto_linea& c, const std::string&) {
    voce_di(c.s, voce_scenario).inizio_m = leggi_valore(c);
    return esito_voce::prosegui;
}
esito_voce chiave_sfondo_tre(contesto_linea& c, const std::string&) {
    voce_di(c.s, voce_scenario).fine_m = leggi_valore(c);
    return esito_voce::prosegui;
}
esito_voce chiave_sfondo_due(contesto_linea& c, const std::string&) {
    voce_di(c.s, voce_scenario).posizione_m = leggi_valore(c);
    return esito_voce::prosegui;
}

// The number of cab-signal codes named in the key field: 4, else 9, else 0.
int32_t codici_ripetizione(const std::string& chiave) {
    for (std::string_view cifra : grammatica::cifre_ripetizione)
        if (contiene_senza_maiuscole(chiave, cifra)) return cifra[0] - '0';
    return 0;
}

// Codes 3, 4 and 5 end the compiler.
esito_voce chiave_ripetizione(contesto_linea& c, const std::string& chiave) {
    voce_stazione& v = voce_di(c.s, voce_treno);
    v.inizio_m = leggi_valore(c);
    v.fine_m = leggi_valore(c);
    if (v.inizio_m % 50 != 0) return termina_con_codice(c.s, codice::ripetizione_inizio);
    if (v.fine_m % 50 != 0) return termina_con_codice(c.s, codice::ripetizione_fine);
    if (codici_ripetizione(chiave) == 0) return termina_con_codice(c.s, codice::ripetizione_codici);
    v.posizione_m = v.fine_m == 0 ? 0 : codici_ripetizione(chiave);
    return esito_voce::prosegui;
}

// The handlers of the general section, one for each row of its grammar.
constexpr gestore_linea gestori_generali[] = {
    {grammatica::voce::lunghezza, chiave_lunghezza},
    {grammatica::voce::progressiva_tre, chiave_progressiva_tre},
    {grammatica::voce::progressiva_due, chiave_progressiva_due},
    {grammatica::voce::progressiva_uno, chiave_progressiva_uno},
    {grammatica::voce::sfondo_uno, chiave_sfondo_uno},
    {grammatica::voce::sfondo_tre, chiave_sfondo_tre},
    {grammatica::voce::sfondo_due, chiave_sfondo_due},
    {grammatica::voce::ripetizione, chiave_ripetizione},
};
static_assert(allineati(gestori_generali, grammatica::linea_generale),
              "one handler for each keyword of the general section, in the grammar's order");

// A section header closes the general section; one written after a comment
// sign is not taken as a header.
bool chiude_sezione_generale(const std::string& campo) {
    if (!contiene(campo, grammatica::apre_sezione) || !contiene(campo, grammatica::chiude_sezione)) return false;
    size_t primo = campo.find_first_not_of(' ');
    return primo == std::string::npos || !campo.substr(primo).starts_with(grammatica::segno_commento);
}

}  // namespace

bool leggi_sezione_generale(contesto_linea& c) {
    while (!c.lettore.alla_fine()) {
        leggi_campo(c);
        if (c.lettore.alla_fine()) break;
        // Up to ten comment fields in a row are passed over, with no end test.
        for (int volta = 0; volta < 10; ++volta)
            if (contiene(c.s.campo, grammatica::segno_commento)) leggi_campo(c);
        // The key is the field as it stands now: the handlers read only numbers.
        const std::string chiave = c.s.campo;
        if (smista(c, grammatica::linea_generale, gestori_generali, chiave) == esito_voce::termina) return false;
        if (chiude_sezione_generale(c.s.campo)) break;
    }
    return true;
}

namespace {

terna_progressiva leggi_terna(const voce_stazione& v) { return {v.inizio_m, v.fine_m, v.posizione_m}; }

void scrivi_terna(voce_stazione& v, const terna_progressiva& t) {
    v.inizio_m = t.posizione;
    v.fine_m = t.valore;
    v.posizione_m = t.segnale;
}

}  // namespace

void progressive_ordina(stato_compilazione& s) {
    const int prima = voce_progressiva_tre;  // entries 81 ("tre"), 82 ("due"), 83 ("uno")
    std::array<terna_progressiva, 3> esito = ordina_progressive(
        {leggi_terna(voce_di(s, prima)), leggi_terna(voce_di(s, prima + 1)), leggi_terna(voce_di(s, prima + 2))});
    for (terna_progressiva& t : esito) {
        if (t.segnale != 1) continue;
        if (t.valore > std::numeric_limits<int32_t>::max() - aggiunta_progressiva_segnata)
            throw guasto_esecuzione("valore di progressiva oltre i 32 bit");
        t.valore += aggiunta_progressiva_segnata;
    }
    for (int i = 0; i < 3; ++i) scrivi_terna(voce_di(s, prima + i), esito[static_cast<size_t>(i)]);
}
