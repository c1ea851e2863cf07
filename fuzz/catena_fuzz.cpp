// Fuzz target: the whole build after the documents, on files kept in memory.
//
// Input: the line document, a NUL byte, then the train document; a second
// NUL asks for a build without the line profile (memorizza_percorso with
// j = 0). See fuzz/documenti_in_ingresso.h.
//
// The steps are those of memorizza_percorso (compiler, code placement pass,
// identity stamping, the three files), called one by one: a build whose
// identity slots are already taken when the stamping comes ends the process
// through errore (codes 1250 and 1251) before any file is written, so for
// such an input the target stops before the stamping instead.
//
// Properties, checked after each step:
// - the compiler never lets an exception out, and leaves a code that the
//   error report knows;
// - the line document is gone; so is the train document whenever the train
//   half ran or the failure handler did;
// - the cells are indices 0 to ultima_cella, the plan rows 0 to
//   lunghezza_estesa (no plan at all without the profile), and the pass
//   neither adds nor removes a cell;
// - the track cell file has 15 x (ultima_cella + 1) bytes, the table file
//   holds exactly 87 entries, and each of the three files decodes back to the
//   records it was written from;
// - a build that made no cells writes no file.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "driver/genera_scenario.h"
#include "driver/memorizza_percorso.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "records/records.h"
#include "records/regole.h"
#include "fuzz/documenti_in_ingresso.h"
#include "fuzz/verifica.h"
#include "code_pass/codici_identita.h"
#include "output/formato.h"
#include "code_pass/passo_codici.h"
#include "platform/sistema_file.h"
#include "compiler/memorizza_dati.h"

namespace {

using piattaforma::file_in_memoria;


std::string numero(int64_t n) { return std::to_string(n); }

std::string codice_e_posizione(const stato_compilazione& s) {
    return "codice " + numero(s.codice_errore) + ", posizione " + numero(s.posizione_errore);
}

bool codice_noto(int32_t c) {
    return c != codice::marcatore_occupato && c != codice::identita_occupata &&
           std::strcmp(significato_errore(c), "codice sconosciuto") != 0;
}

// Codes after which the train half has run (or the failure handler has):
// both documents must be gone.
bool treno_letto(int32_t c) {
    switch (c) {
    case codice::nessuno:
    case codice::progressiva_non_multipla:
    case codice::abbattimento_occupato:
    case codice::stazione_posizione:
    case codice::stazione_lunghezza:
    case codice::tabella_piena:
    case codice::oltre_fine:
    case codice::segnale_occupato:
    case codice::avviso_occupato:
    case codice::inizio_occupato:
    case codice::fine_occupata:
    case codice::gradino_occupato:
    case codice::stazioni_vicine:
    case codice::stazione_troppo_presto:
    case codice::guasto: return true;
    default: return false;
    }
}

void verifica_dopo_compilatore(const stato_compilazione& s, file_in_memoria& file) {
    VERIFICA(codice_noto(s.codice_errore), "codice " + numero(s.codice_errore) + " sconosciuto al rapporto");
    VERIFICA(!file.esiste(percorso_linea_txt(s)), "descrizione della linea non cancellata, " + codice_e_posizione(s));
    VERIFICA(!treno_letto(s.codice_errore) || !file.esiste(percorso_treno_txt(s)),
             "descrizione del treno non cancellata, " + codice_e_posizione(s));
    if (s.celle.empty()) return;
    VERIFICA(static_cast<int64_t>(s.celle.size()) == int64_t{s.ultima_cella} + 1,
             numero(static_cast<int64_t>(s.celle.size())) + " celle, ultima_cella " + numero(s.ultima_cella) + ", " +
                 codice_e_posizione(s));
    const int64_t righe_attese = s.genera_profilo != 0 ? int64_t{s.lunghezza_estesa} + 1 : 0;
    VERIFICA(s.profilo_linea.righe() == righe_attese,
             numero(s.profilo_linea.righe()) + " righe del tracciato, lunghezza_estesa " +
                 numero(s.lunghezza_estesa) + ", genera_profilo " + numero(s.genera_profilo) + ", " +
                 codice_e_posizione(s));
}

// Doubles compare by their bits: a plan value that is not a number must come
// back as the same not-a-number.
bool stesso_valore(const valore_profilo& a, const valore_profilo& b) {
    return a.tag == b.tag && std::bit_cast<uint64_t>(a.numero) == std::bit_cast<uint64_t>(b.numero);
}

void verifica_profilo(const std::vector<riga_profilo>& scritto, std::string_view file) {
    std::vector<riga_profilo> letto;
    try {
        letto = decodifica_profilo(file);
    } catch (const formato_non_valido& e) {
        VERIFICA(false, std::string("file del profilo illeggibile: ") + e.what());
    }
    VERIFICA(letto.size() == scritto.size(),
             numero(static_cast<int64_t>(letto.size())) + " righe rilette su " + numero(static_cast<int64_t>(scritto.size())));
    for (size_t r = 0; r < letto.size(); ++r)
        for (size_t colonna = 0; colonna < 2; ++colonna)
            VERIFICA(stesso_valore(letto[r][colonna], scritto[r][colonna]),
                     "riga " + numero(static_cast<int64_t>(r)) + " colonna " + numero(static_cast<int64_t>(colonna)) +
                         " del tracciato diversa dopo la rilettura");
}

void verifica_tabella(std::array<voce_stazione, voci_tabella> scritta, std::string_view file) {
    std::array<voce_stazione, voci_tabella> letta;
    try {
        letta = decodifica_tabella(file);  // exactly 87 entries, or formato_non_valido
    } catch (const formato_non_valido& e) {
        VERIFICA(false, std::string("file della tabella illeggibile: ") + e.what());
    }
    for (voce_stazione& v : scritta)
        if (v.nome_voce.size() > byte_massimi_testo) v.nome_voce.resize(byte_massimi_testo);
    for (size_t n = 0; n < scritta.size(); ++n)
        VERIFICA(letta[n] == scritta[n], "voce " + numero(static_cast<int64_t>(n)) + " diversa dopo la rilettura");
}

void verifica_celle(const stato_compilazione& s, std::string_view file) {
    VERIFICA(static_cast<int64_t>(file.size()) == 15 * (int64_t{s.ultima_cella} + 1),
             "file delle celle di " + numero(static_cast<int64_t>(file.size())) + " byte, ultima_cella " +
                 numero(s.ultima_cella));
    std::vector<cella> lette;
    try {
        lette = decodifica_celle(file);
    } catch (const formato_non_valido& e) {
        VERIFICA(false, std::string("file delle celle illeggibile: ") + e.what());
    }
    VERIFICA(lette == s.celle, std::string("celle diverse dopo la rilettura"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const fuzz::documenti_in_ingresso documenti = fuzz::leggi_ingresso(dati, dimensione);
    file_in_memoria file;
    auto stato = std::make_unique<stato_compilazione>();
    stato_compilazione& s = *stato;
    fuzz::prepara_build(s, file, documenti);

    // memorizza_percorso(s, j), step by step; the table starts cleared.
    s.genera_profilo = documenti.profilo;
    s.codice_errore = 0;
    memorizza_dati(s);
    verifica_dopo_compilatore(s, file);

    const std::string profilo = percorso_profilo_linea(s), tabella = percorso_tabella(s), celle = percorso_celle(s);
    if (s.celle.empty()) {
        VERIFICA(!file.esiste(profilo) && !file.esiste(tabella) && !file.esiste(celle),
                 "file scritti senza celle, " + codice_e_posizione(s));
        return 0;
    }

    const size_t celle_compilate = s.celle.size();
    posiziona_codici(s);
    VERIFICA(s.celle.size() == celle_compilate, "il passo dei codici ha cambiato il numero delle celle");
    VERIFICA(codice_noto(s.codice_errore), "codice " + numero(s.codice_errore) + " sconosciuto al rapporto");

    // A slot already taken stamps nothing, and the run ends there.
    const voce_stazione voce_prima = s.tabella_stazioni[voce_scenario];
    const cella cella_prima = s.celle.size() > cella_identita ? s.celle[cella_identita] : cella{};
    if (const int32_t identita = timbra_identita(s); identita != codice::nessuno) {
        VERIFICA(identita == identita_occupata(s), "la timbratura dice " + numero(identita));
        VERIFICA(s.tabella_stazioni[voce_scenario] == voce_prima && s.celle[cella_identita] == cella_prima,
                 "timbrato qualcosa con lo spazio dell'identità occupato");
        return 0;
    }

    file.sostituisci_insieme(file_binari(s));
    // The rows computed on demand are what the writer streamed.
    if (s.genera_profilo != 0) verifica_profilo(tutte_le_righe(s.profilo_linea), file.leggi(profilo));
    verifica_tabella(s.tabella_stazioni, file.leggi(tabella));
    verifica_celle(s, file.leggi(celle));
    return 0;
}
