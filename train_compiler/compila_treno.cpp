#include "compila_treno.h"

#include <array>

#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "platform/sistema_file.h"
#include "treno_interno.h"

namespace treno {
namespace {

// ---- general values: entries 84 and 86 ----

esito_voce voce_massa_frenata(lettura_treno& l) {
    voce_di(l.s, voce_generale).inizio_m = l.numero();
    return esito_voce::avanti;
}

esito_voce voce_vetture(lettura_treno& l) {
    voce_di(l.s, voce_generale).posizione_m = l.numero();
    return esito_voce::avanti;
}

esito_voce voce_orologio(lettura_treno& l) {
    voce_stazione& treno = voce_di(l.s, voce_treno);
    treno.numero_c = l.numero_16();  // hours
    treno.numero_d = l.numero_16();  // minutes
    treno.numero_e = l.numero_16();  // seconds
    return esito_voce::avanti;
}

esito_voce voce_sabbia(lettura_treno& l) {
    voce_di(l.s, voce_treno).numero_a = l.numero_16();
    return esito_voce::avanti;
}

// ---- the keyword table ----

/// One row: the key field must hold `parola` (and `anche`, when given).
struct riga_chiave {
    const char* parola;
    const char* anche;
    esito_voce (*gestore)(lettura_treno&);
};

// Every row that a key field matches runs, in this order, on the same field.
constexpr std::array<riga_chiave, 10> tabella_chiavi{{
    {"frenata", "massa", voce_massa_frenata},
    {"vetture", nullptr, voce_vetture},
    {"velocit", nullptr, voce_velocita},
    {"aderenza", nullptr, voce_aderenza},
    {"orologio", nullptr, voce_orologio},
    {"sabbia", nullptr, voce_sabbia},
    {"segnale", nullptr, voce_segnale},
    {"rallentamento", nullptr, voce_rallentamento},
    {"abbattimento", nullptr, voce_abbattimento},
    {"stazione", nullptr, voce_stazione_treno},
}};

bool corrisponde(const riga_chiave& riga, const std::string& campo) {
    return contiene_senza_maiuscole(campo, riga.parola) && (riga.anche == nullptr || contiene_senza_maiuscole(campo, riga.anche));
}

esito_voce esegui_chiavi(lettura_treno& l) {
    for (const riga_chiave& riga : tabella_chiavi) {
        if (!corrisponde(riga, l.s.campo)) continue;
        esito_voce esito = riga.gestore(l);
        if (esito != esito_voce::avanti) return esito;
    }
    return esito_voce::avanti;
}

// ---- the reading loop ----

/// Passes over every field up to and including the first "[generale]".
void cerca_generale(lettura_treno& l) {
    while (!l.alla_fine()) {
        l.s.campo = l.testo();
        if (contiene_senza_maiuscole(l.s.campo, "[generale]")) return;
    }
}

/// Reads the next key field into campo, passing over at most two comment
/// fields ("-" anywhere) in a row. False when the read brought the end: the
/// last field of the document is never acted on.
bool leggi_chiave(lettura_treno& l) {
    l.s.campo = l.testo();
    for (int saltati = 0; saltati < 2 && l.s.campo.find('-') != std::string::npos; ++saltati) {
        if (l.alla_fine()) return false;
        l.s.campo = l.testo();
    }
    return !l.alla_fine();
}

esito_voce leggi_voci(lettura_treno& l) {
    while (!l.alla_fine()) {
        if (!leggi_chiave(l)) break;
        esito_voce esito = esegui_chiavi(l);
        if (esito != esito_voce::avanti) return esito;
    }
    return esito_voce::chiusura;
}

/// Every kilometric progressive position and value must be a multiple of 50.
bool progressive_multiple_di_50(stato_compilazione& s) {
    for (int n = voce_progressiva_tre; n < voce_progressiva_tre + 3; ++n) {
        const voce_stazione& v = voce_di(s, n);
        if (v.inizio_m % metri_per_cella != 0 || v.fine_m % metri_per_cella != 0) return false;
    }
    return true;
}

void passi_di_chiusura(lettura_treno& l) {
    l.s.file->cancella(percorso_treno_txt(l.s));
    l.s.riga_in_lettura = 0;  // what follows names no line of the document
    completa_profili(l);
    if (!progressive_multiple_di_50(l.s))
        segna_errore_senza_riga(l.s, codice::progressiva_non_multipla);
}

}  // namespace
}  // namespace treno

void compila_treno(stato_compilazione& s) {
    s.documento_in_lettura = percorso_treno_txt(s);
    s.riga_in_lettura = 0;
    treno::lettura_treno l(s, s.file->leggi(s.documento_in_lettura));
    treno::cerca_generale(l);
    if (treno::leggi_voci(l) != treno::esito_voce::fine_immediata) treno::passi_di_chiusura(l);
    s.documento_in_lettura.clear();
    s.riga_in_lettura = 0;
}
