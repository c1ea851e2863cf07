// The check against the compile: the one statement of what the strict check
// promises about build errors, shared by the fuzz target `controllo` and the
// probe (fuzz/sonda_controllo.sh).
//
// The compile stops at its first error while reading; the line half hands
// over to the train half after a code 15, the train half runs its closing
// steps after one (which may set code 2, or 25, over it). Every code that a
// compiler half sets while reading (every code but the placement pass's 11
// to 13) is "given": the check must report it at the compile's line, or in
// the same document when the compile names no line. Code 2, which the
// compile sets after reading and without a document, is told by the check
// at the breakpoint's line as `progressiva_non_multipla`, which is how
// compila_scenario joins the two.
//
// A build error the check predicts is "invented" when the compile read that
// line and went past it: a line before the one where the document's reading
// stopped, or any line of a document read to its end. Past the stop the
// compile reads nothing, so a prediction there can be neither confirmed nor
// refuted. A finding the check marks `alla_chiusura` stands for the end of
// its document, whatever line it names. The identity slots (1250, 1251) are judged apart, and only when
// the compile read both documents without a code and the pass set none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/controllo_documenti.h"
#include "code_pass/codici_identita.h"
#include "code_pass/passo_codici.h"
#include "compiler/memorizza_dati.h"
#include "driver/genera_scenario.h"
#include "platform/sistema_file.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "records/records.h"

namespace fuzz {

/// Where a code stands: the document (0 line, 1 train, -1 none) and its line (0: none).
struct errore_in_documento {
    int32_t codice = 0;
    int documento = -1;
    int32_t riga = 0;
};

struct confronto_controllo {
    std::vector<errore_in_documento> date;      // the codes the compile set while reading
    std::vector<errore_in_documento> mancate;   // given, and not reported by the check
    std::vector<errore_in_documento> inventate;  // predicted where the compile read on
    int32_t identita = 0;                        // 1250 or 1251 when judged, else 0
    bool identita_giudicata = false;
    bool identita_mancata = false;
    bool identita_inventata = false;
};

namespace dettaglio_confronto {

/// A finding met after its document's last line (false for a check that
/// does not tell, so that the probe also measures older checks).
template <typename D>
bool alla_chiusura(const D& d) {
    if constexpr (requires { d.alla_chiusura; })
        return d.alla_chiusura;
    else
        return false;
}

/// The build state as it stood each time a document was deleted: that is
/// where each compiler half ends its reading.
struct istantanea {
    std::string percorso;
    int32_t codice = 0;
    std::string documento;
    int32_t riga = 0;
};

class file_che_registra : public piattaforma::file_in_memoria {
public:
    explicit file_che_registra(const stato_compilazione& s) : s_(s) {}
    void cancella(const std::string& percorso) override {
        cancellazioni.push_back({percorso, s_.codice_errore, s_.documento_errore, s_.riga_errore});
        file_in_memoria::cancella(percorso);
    }
    std::vector<istantanea> cancellazioni;

private:
    const stato_compilazione& s_;
};

}  // namespace dettaglio_confronto

/// Compiles the two documents in memory (the build's own steps: compile,
/// code placement, identity test) and sets the check's findings against it.
inline confronto_controllo confronta_con_la_compilazione(const std::string& linea, const std::string& treno,
                                                         bool profilo, const std::vector<diagnostica>& trovate) {
    using dettaglio_confronto::alla_chiusura;
    using dettaglio_confronto::istantanea;
    auto stato = std::make_unique<stato_compilazione>();
    stato_compilazione& s = *stato;
    dettaglio_confronto::file_che_registra file(s);
    s.cartella = "scenario";
    s.file = &file;
    s.nome_scenario = nome_scenario_fisso;
    s.numero_treno = numero_treno_fisso;
    const std::string p_linea = percorso_linea_txt(s), p_treno = percorso_treno_txt(s);
    file.file[p_linea] = linea;
    file.file[p_treno] = treno;
    s.genera_profilo = profilo ? 1 : 0;
    memorizza_dati(s);
    auto documento_di = [&](const std::string& p) { return p == p_linea ? 0 : p == p_treno ? 1 : -1; };
    const errore_in_documento finale{s.codice_errore, documento_di(s.documento_errore), s.riga_errore};
    int32_t codice_del_passo = 0, identita = 0;
    if (!s.celle.empty()) {
        posiziona_codici(s);
        codice_del_passo = s.codice_errore == finale.codice ? 0 : s.codice_errore;
        identita = identita_occupata(s);
    }

    auto prima_cancellazione = [&](const std::string& p) -> std::optional<istantanea> {
        for (const istantanea& i : file.cancellazioni)
            if (i.percorso == p) return i;
        return std::nullopt;
    };
    confronto_controllo c;
    auto dai = [&c](const errore_in_documento& e) {
        for (const errore_in_documento& d : c.date)
            if (d.codice == e.codice && d.documento == e.documento && d.riga == e.riga) return;
        c.date.push_back(e);
    };
    // Where each document's reading stopped: -1 not read, 0 read to its end,
    // else the line of the code that stopped it.
    int32_t arresto[2] = {0, -1};
    const std::optional<istantanea> fine_linea = prima_cancellazione(p_linea);
    if (fine_linea && fine_linea->codice == codice::oltre_fine && documento_di(fine_linea->documento) == 0) {
        dai({codice::oltre_fine, 0, fine_linea->riga});
        arresto[0] = fine_linea->riga;
    } else if (finale.documento == 0 && finale.codice != 0) {
        arresto[0] = finale.riga;
    }
    // The train half runs unless the line half ended the compile: a code
    // other than 15, or a failure after its reading.
    if (finale.documento != 0 || finale.codice == 0 || finale.codice == codice::oltre_fine) {
        arresto[1] = 0;
        const std::optional<istantanea> fine_treno = prima_cancellazione(p_treno);
        if (fine_treno && fine_treno->codice == codice::oltre_fine && documento_di(fine_treno->documento) == 1) {
            dai({codice::oltre_fine, 1, fine_treno->riga});
            arresto[1] = fine_treno->riga;
        } else if (finale.documento == 1 && finale.riga > 0) {
            arresto[1] = finale.riga;
        }
    }
    if (finale.codice != 0) dai(finale);

    auto riportata = [&](const errore_in_documento& e) {
        return std::any_of(trovate.begin(), trovate.end(), [&](const diagnostica& d) {
            if (e.documento < 0)
                return e.codice == codice::progressiva_non_multipla &&
                       (codice_numerico(d) == e.codice || d.codice == "progressiva_non_multipla");
            return codice_numerico(d) == e.codice && static_cast<int>(d.documento) == e.documento &&
                   (e.riga == 0 || d.riga == e.riga);
        });
    };
    for (const errore_in_documento& e : c.date)
        if (!riportata(e)) c.mancate.push_back(e);

    for (const diagnostica& d : trovate) {
        const int32_t k = codice_numerico(d);
        if (d.livello != gravita::errore || k == 0) continue;
        if (k == codice::codice_prima_segnale || k == codice::codice_prima_inizio ||
            k == codice::codice_dentro_rallentamento || k == codice::marcatore_occupato ||
            k == codice::identita_occupata)
            continue;
        const int documento = static_cast<int>(d.documento);
        const bool data = std::any_of(c.date.begin(), c.date.end(), [&](const errore_in_documento& e) {
            return e.codice == k && e.documento == documento && (e.riga == 0 || e.riga == d.riga);
        });
        if (data) continue;
        const int32_t a = arresto[documento];
        if (alla_chiusura(d)) {
            // Met after the last line: the compile closes a document read to
            // its end or stopped on a 15.
            const bool chiusa = a == 0 || std::any_of(c.date.begin(), c.date.end(), [&](const errore_in_documento& e) {
                                    return e.codice == codice::oltre_fine && e.documento == documento && e.riga == a;
                                });
            if (chiusa) c.inventate.push_back({k, documento, d.riga});
            continue;
        }
        if (a == 0 || (a > 0 && d.riga > 0 && d.riga < a)) c.inventate.push_back({k, documento, d.riga});
    }

    // The identity slots, when nothing before them stopped the build.
    if (finale.codice == 0 && codice_del_passo == 0 && !s.celle.empty()) {
        c.identita_giudicata = true;
        c.identita = identita;
        const bool predetta = std::any_of(trovate.begin(), trovate.end(), [](const diagnostica& d) {
            const int32_t k = codice_numerico(d);
            return k == codice::marcatore_occupato || k == codice::identita_occupata;
        });
        const bool nominata = std::any_of(trovate.begin(), trovate.end(), [&](const diagnostica& d) {
            return codice_numerico(d) == identita ||
                   (identita == codice::marcatore_occupato && d.codice == "codice_nella_cella_1");
        });
        c.identita_mancata = identita != 0 && !nominata;
        c.identita_inventata = identita == 0 && predetta;
    }
    return c;
}

}  // namespace fuzz
