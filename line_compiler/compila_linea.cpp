#include "compila_linea.h"

#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "records/regole.h"
#include "linea_interna.h"
#include "platform/sistema_file.h"
#include "procedure_linea.h"

namespace {

// Everything up to the first field holding "[generale]" is passed over.
// False (code 102, document deleted) when the end comes first.
bool trova_sezione_generale(contesto_linea& c) {
    for (;;) {
        leggi_campo(c);
        if (c.lettore.alla_fine()) {
            termina_con_codice(c.s, codice::generale_mancante);
            return false;
        }
        if (contiene_senza_maiuscole(c.s.campo, grammatica::inizio_documento)) return true;
    }
}

void prepara_sezione_principale(contesto_linea& c) {
    c.s.numero_montagne = 0;
    c.s.prossima_indicazione = prima_voce_indicazione;
    c.cursore_pendenza = 0;
    c.pendenza_precedente = 0;
    c.cursore_profilo = 2;
    if (c.s.genera_profilo != 0) inizia_profilo(c);
}

// The handlers of the main section, one for each row of its grammar.
constexpr gestore_linea gestori_principali[] = {
    {grammatica::voce::pendenza, riga_pendenza},
    {grammatica::voce::curva, riga_curva},
    {grammatica::voce::montagna, riga_montagna},
    {grammatica::voce::indicatori_v_max, riga_indicatori_v_max},
    {grammatica::voce::cartello_indicatore, riga_cartello_indicatore},
};
static_assert(allineati(gestori_principali, grammatica::linea_principale),
              "one handler for each keyword of the main section, in the grammar's order");

// The main section: key fields to the end of the document; at most two
// comment fields in a row are passed over. A key field whose reading brings
// the end is not acted on.
esito_voce leggi_sezione_principale(contesto_linea& c) {
    while (!c.lettore.alla_fine()) {
        leggi_campo(c);
        if (c.lettore.alla_fine()) break;
        for (int commenti = 0; commenti < 2 && contiene(c.s.campo, grammatica::segno_commento); ++commenti) {
            leggi_campo(c);
            if (c.lettore.alla_fine()) return esito_voce::prosegui;
        }
        const std::string chiave = c.s.campo;
        const esito_voce e = smista(c, grammatica::linea_principale, gestori_principali, chiave);
        if (e != esito_voce::prosegui) return e;
    }
    return esito_voce::prosegui;
}

}  // namespace

bool compila_linea(stato_compilazione& s) {
    voce_di(s, voce_scenario).nome_voce = s.nome_scenario;
    voce_di(s, voce_treno).nome_voce = s.numero_treno;

    const std::string percorso = percorso_linea_txt(s);
    s.documento_in_lettura = percorso;
    s.riga_in_lettura = 0;
    if (!s.file->esiste(percorso)) {
        segna_errore(s, codice::linea_mancante);
        return false;
    }
    lettore_campi lettore(s.file->leggi(percorso));
    contesto_linea c{s, lettore};

    if (!trova_sezione_generale(c)) return false;
    if (!leggi_sezione_generale(c)) return false;
    progressive_ordina(s);
    prepara_sezione_principale(c);
    if (leggi_sezione_principale(c) == esito_voce::termina) return false;

    s.file->cancella(percorso);
    completa_pendenze(c);
    if (s.genera_profilo != 0) completa_profilo(c);
    return true;
}
