// The cells, as the placement rules (records/regole.h) leave them: positions
// in range, cells taken, the identity cell, values kept to their low bits, the
// stopping cells, and the code placement pass over the check's own copy.
#include "checker/controllo_interno.h"

#include <algorithm>

#include "code_pass/passo_codici.h"
#include "records/codici_errore.h"

namespace verifica {

bool controllo::posizione_valida(int64_t p, int64_t margine) {
    cella_assente_ = false;
    if (!celle_note()) {
        // Without a length the line has no cells and the range test reads
        // the last cell as 0: a position it lets through finds no cell. The
        // train is never read then.
        if (documento_ != doc::linea) return false;
        if (p + margine <= 0) {
            cella_assente_ = true;
        } else if (riga_fuori_linea_ == 0) {
            errore_alla_lettura(codice::oltre_fine,
                                "posizione " + n(p) + " m oltre la fine delle celle: la linea non ha celle, perché "
                                "la sezione [generale] non ne dà la lunghezza ('lunghezza percorso')",
                                riga_posizione_, colonna_posizione_);
            riga_fuori_linea_ = esito.back().riga;
        }
        return false;
    }
    const int64_t ultima = static_cast<int64_t>(celle_.size()) - 1;
    if (!entro_il_margine(p, margine, ultima)) {
        if (documento_ == doc::linea && riga_fuori_linea_ == 0) {
            riga_fuori_linea_ = riga_posizione_ == riga_campo_ ? riga_posizione_ : riga_campo_;
            // The compiler reads no more of the line: the train finds the
            // cells and the table as they stand now, whatever later lines
            // of the line place (the check goes on, for their own findings).
            celle_alla_fermata_ = celle_;
            indicazione_alla_fermata_ = prossima_indicazione_;
        }
        if (lunghezza_illeggibile_) {
            if (!fuori_per_la_lunghezza_)
                segnala(gravita::errore, n(codice::oltre_fine),
                        "posizione " + n(p) + " m oltre la fine delle celle (al massimo " +
                            n(metri_per_cella * ultima - margine) +
                            " m), perché la lunghezza della linea alla riga " + n(riga_lunghezza_) +
                            " della sua descrizione non è un numero ed è letta come 0",
                        riga_posizione_ == riga_campo_ ? riga_posizione_ : riga_campo_,
                        riga_posizione_ == riga_campo_ ? colonna_posizione_ : 0);
            if (!fuori_per_la_lunghezza_) esito.back().per_una_causa = true;
            fuori_per_la_lunghezza_ = true;
            if (documento_ == doc::treno) chiusura_treno();
            return false;
        }
        errore_alla_lettura(codice::oltre_fine, "posizione " + n(p) + " m oltre la fine delle celle (al massimo " +
                                                  n(metri_per_cella * ultima - margine) + " m)",
                            riga_posizione_, colonna_posizione_);
        if (documento_ == doc::treno) chiusura_treno();
        return false;
    }
    if (p > lunghezza_ && !lunghezza_illeggibile_)
        avviso_posizione("oltre_la_lunghezza", "posizione " + n(p) + " m oltre la lunghezza della linea (" + n(lunghezza_) +
                                         " m): cade nel tratto di 7000 m dopo la fine");
    return true;
}

bool controllo::posizione_valida_silenziosa(int64_t p, int64_t margine) const {
    return celle_note() && entro_il_margine(p, margine, static_cast<int64_t>(celle_.size()) - 1);
}

void controllo::arrotondata(int64_t p, int64_t cella) {
    if (p % metri_per_cella != 0)
        avviso_posizione("posizione_arrotondata",
               "posizione " + n(p) + " m non multipla di 50: va nella cella " + n(cella) + " (da " +
                   n(cella * metri_per_cella) + " m)");
}

// The start of a taken-cell error: what falls where, with the record's own position.
std::string controllo::gia_occupata(const char* cosa, int64_t cella) const {
    return std::string(cosa) + " (voce a " + n(posizione_voce_) + " m) cade nella cella " + n(cella) +
           ", già occupata: vi sta ";
}

bool controllo::occupa(int64_t cella, uint8_t tipo, const char* cosa, int32_t codice_occupata) {
    if (!celle_note()) return false;
    if (cella < 0 || cella >= static_cast<int64_t>(celle_.size())) {
        errore_voce(codice::guasto, std::string(cosa) + ": la cella " + n(cella) + " non esiste (celle da 0 a " +
                                        n(static_cast<int64_t>(celle_.size()) - 1) + ")");
        return false;
    }
    occupante& o = celle_[static_cast<size_t>(cella)];
    if (o.tipo != cella_vuota) {
        const std::string chi = std::string(o.cosa) + " della riga " + n(o.riga) +
                                (o.documento != documento_ ? " della descrizione della linea" : "");
        if (codice_occupata != 0)
            errore_voce(codice_occupata, gia_occupata(cosa, cella) + chi);
        else
            avviso_voce("stessa_cella", std::string(cosa) + " nella cella " + n(cella) + " sostituisce " + chi);
        if (codice_occupata != 0) return false;
    }
    o = {tipo, documento_, riga_voce_, cosa};
    return true;
}

// A cell that exists and is free; otherwise the compiler's code is reported.
bool controllo::libera(int64_t cella, const char* cosa, int32_t codice_occupata) {
    if (!celle_note()) return false;
    if (cella < 0 || cella >= static_cast<int64_t>(celle_.size())) {
        errore_voce(codice::guasto, std::string(cosa) + ": la cella " + n(cella) + " non esiste (celle da 0 a " +
                                        n(static_cast<int64_t>(celle_.size()) - 1) + ")");
        return false;
    }
    const occupante& o = celle_[static_cast<size_t>(cella)];
    if (o.tipo == cella_vuota) return true;
    errore_voce(codice_occupata, gia_occupata(cosa, cella) + o.cosa + " della riga " + n(o.riga) +
                                     (o.documento != documento_ ? " della descrizione della linea" : ""));
    return false;
}

// A position that passed the range test of a line without cells: the
// handler's first cell access fails.
bool controllo::cella_assente(const char* cosa) {
    if (!cella_assente_) return false;
    cella_assente_ = false;
    errore_voce(codice::guasto, std::string(cosa) + ": la linea non ha celle, perché la sezione [generale] non ne dà "
                                                    "la lunghezza ('lunghezza percorso')");
    return true;
}

void controllo::cella_identita(int64_t cella, int64_t valore_1, int64_t valore_2, const char* cosa) {
    if (cella != ::cella_identita) return;
    const std::string perche =
        std::string(cosa) + " nella cella 1 (i primi 100 m), dove il compilatore timbra l'identità dello scenario";
    if (static_cast<int16_t>(valore_1) != 0)
        errore_identita(codice::marcatore_occupato, perche);
    else if (static_cast<int16_t>(valore_2) != 0)
        errore_identita(codice::identita_occupata, perche);
    else
        avviso_voce("cella_identita", perche);
}

void controllo::fuori_ordine(int64_t p, int64_t& precedente, const char* cosa) {
    if (p < precedente)
        avviso_voce("fuori_ordine", std::string(cosa) + " a " + n(p) + " m dopo una a " + n(precedente) +
                                        " m: le righe vanno in ordine di posizione");
    precedente = p;
}

// A computed value kept in a 16-bit (signed) or 8-bit (0 to 255) field
// that cannot hold it: the low bits make another value.
void controllo::troncato(int64_t v, int64_t bit, const std::string& cosa) {
    const int64_t memorizzato = bit == 16 ? int64_t{static_cast<int16_t>(static_cast<uint16_t>(v))}
                                          : int64_t{static_cast<uint8_t>(v)};
    if (memorizzato == v) return;
    segnala(gravita::errore, "valore_troncato",
            cosa + " vale " + n(v) + ", che non sta nel suo campo (" +
                (bit == 16 ? "da -32768 a 32767" : "da 0 a 255") + "): è memorizzato come " + n(memorizzato),
            riga_voce_, colonna_voce_);
}

// What a stopping cell loses when it replaces an item of the train
// description, and the error the item would give if the station came first;
// nullptr for what the reference lets it replace (a board, a marker).
const char* controllo::sostituita_dalla_fermata(const occupante& o, int32_t& codice_se_prima) const {
    if (o.documento != doc::treno) return nullptr;
    switch (o.tipo) {
        case cella_segnale: codice_se_prima = codice::segnale_occupato; return "il segnale è perso";
        case cella_fine_rallentamento:
            codice_se_prima = codice::fine_occupata;
            return "il rallentamento resta senza fine (il passo dei codici la cerca oltre)";
        case cella_inizio_rallentamento:
            codice_se_prima = codice::inizio_occupato;
            return "il rallentamento resta senza inizio";
        case cella_avviso_rallentamento:
            codice_se_prima = codice::avviso_occupato;
            return "il rallentamento resta senza cartello di avviso";
        case cella_gradino_rallentamento:
            codice_se_prima = codice::gradino_occupato;
            return "il rallentamento perde un gradino di preavviso";
        case cella_codice_con_valore:
        case cella_codice_senza_valore:
            codice_se_prima = codice::abbattimento_occupato;
            return "il punto di codice è perso";
        default: return nullptr;
    }
}

// A station's stopping cell replaces whatever its cell holds.
void controllo::fermata(int64_t cella) {
    int32_t codice_se_prima = 0;
    const char* perdita = nullptr;
    occupante prima;
    if (celle_note() && cella >= 0 && cella < static_cast<int64_t>(celle_.size())) {
        prima = celle_[static_cast<size_t>(cella)];
        perdita = sostituita_dalla_fermata(prima, codice_se_prima);
    }
    if (perdita == nullptr) {
        occupa(cella, cella_stazione, "la fermata della stazione", 0);
        return;
    }
    celle_[static_cast<size_t>(cella)] = {cella_stazione, documento_, riga_voce_, "la fermata della stazione", 0};
    for (rallentamento_nelle_celle& r : rallentamenti_nelle_celle_)
        if (r.fine == cella && prima.tipo == cella_fine_rallentamento) r.fine_propria = false;
    errore_nominato("fermata_sostituisce",
                    "la fermata della stazione nella cella " + n(cella) + " sostituisce " + prima.cosa +
                        " della riga " + n(prima.riga) + ": " + perdita + "; con le stazioni scritte prima, il "
                        "compilatore rifiuterebbe la riga " + n(prima.riga) + " con l'errore " + n(codice_se_prima));
}

// The code placement pass over the cells as the documents leave them: the
// code point it would put in the identity cell, and a slowdown where it
// stops putting them. Only for documents the compiler takes whole: after a
// build error the cells are not the compiler's.
void controllo::passo_dei_codici() {
    const bool errori = std::any_of(esito.begin(), esito.end(), [](const diagnostica& d) {
        return d.livello == gravita::errore && codice_numerico(d) != 0;
    });
    if (!celle_note() || errori) return;
    stato_compilazione s;
    s.celle.resize(celle_.size());
    for (size_t i = 0; i < celle_.size(); ++i) {
        s.celle[i].tipo_cella = celle_[i].tipo;
        s.celle[i].valore_1 = celle_[i].valore_1;
    }
    // The slowdown starting in each cell (one at most: a start needs a free cell).
    std::vector<int32_t> per_inizio(celle_.size(), -1);
    for (size_t i = 0; i < rallentamenti_nelle_celle_.size(); ++i) {
        const int64_t inizio = rallentamenti_nelle_celle_[i].inizio;
        if (inizio >= 0 && inizio < static_cast<int64_t>(celle_.size()))
            per_inizio[static_cast<size_t>(inizio)] = static_cast<int32_t>(i);
    }
    auto rallentamento_in = [&](int64_t inizio) -> const rallentamento_nelle_celle* {
        if (inizio < 0 || inizio >= static_cast<int64_t>(per_inizio.size())) return nullptr;
        const int32_t i = per_inizio[static_cast<size_t>(inizio)];
        return i < 0 ? nullptr : &rallentamenti_nelle_celle_[static_cast<size_t>(i)];
    };
    auto descrivi = [&](int64_t c) {
        const occupante& o = celle_[static_cast<size_t>(c)];
        if (o.tipo != cella_vuota) return std::string(o.cosa) + " della riga " + n(o.riga) +
                                          (o.documento == doc::linea ? " della descrizione della linea" : "");
        return std::string("un punto di codice che il passo vi ha già messo");
    };
    osservatore_codici osservatore;
    osservatore.posato = [&](int64_t cella, int64_t esaminata) {
        if (cella != ::cella_identita) return;
        const rallentamento_nelle_celle* r = rallentamento_in(esaminata);
        if (r == nullptr) return;
        segnala(gravita::errore, "codice_nella_cella_1",
                "il passo dei codici mette un punto di codice (" + n(valore_codice_posato) + ") prima dell'inizio di questo rallentamento "
                "(cella " + n(esaminata) + ") nella cella 1, dove il compilatore timbra l'identità dello scenario, "
                "perché le celle 3 e 2 sono occupate (" + descrivi(3) + "; " + descrivi(2) +
                    "): la compilazione finirà con l'errore 1250; sposta il rallentamento o libera una di quelle "
                    "celle",
                r->riga, r->colonna);
    };
    osservatore.errore = [&](int32_t codice_errore, int64_t cella, int64_t esaminata) {
        if (codice_errore != codice::codice_dentro_rallentamento) return;
        const rallentamento_nelle_celle* r = rallentamento_in(esaminata);
        if (r == nullptr || !r->fine_propria || cella >= r->fine) return;
        segnala(gravita::errore, "codici_interrotti",
                "nel rallentamento, le celle " + n(cella - 1) + ", " + n(cella) + " e " + n(cella + 1) +
                    " sono occupate: il passo dei codici non vi mette il punto di codice (errore 13) e da lì alla "
                    "fine del rallentamento (cella " + n(r->fine) + ") non ne mette altri",
                r->riga, r->colonna);
    };
    posiziona_codici(s, &osservatore);
}

}  // namespace verifica
