// Fuzz target: the strict check of both documents.
//
// Input: as for the catena target (fuzz/documenti_in_ingresso.h).
//
// Properties:
// - the check never fails, whatever the bytes, and every finding has a code,
//   a message, a line within the document and a column only with a line;
// - the check leaves the compile as it was: the build's code, position and
//   every encoded binary file are the same when the check ran before it;
// - both ways, the build errors of the compile's reading
//   (fuzz/confronto_controllo.h): every code the compile sets while reading
//   is reported by the check at the compile's line (in the same document,
//   where the compile names no line), and the check predicts no build error
//   on a line the compile read and went past; and the identity slots, for
//   a build that reads both documents without a code;
// - the code placement pass's code point in the identity cell: the check
//   names it only for a build that ends on error 1250, and names it for
//   every build without another error whose identity cell no document
//   item took.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "checker/controllo_documenti.h"
#include "code_pass/codici_identita.h"
#include "driver/genera_scenario.h"
#include "driver/memorizza_percorso.h"
#include "fuzz/confronto_controllo.h"
#include "fuzz/documenti_in_ingresso.h"
#include "fuzz/verifica.h"
#include "platform/sistema_file.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"

namespace {

struct compilato {
    int32_t codice = 0;
    int32_t posizione = 0;
    int32_t identita = 0;
    std::vector<file_binario> binari;
};

compilato compila(const fuzz::documenti_in_ingresso& d) {
    piattaforma::file_in_memoria file;
    auto stato = std::make_unique<stato_compilazione>();
    stato_compilazione& s = *stato;
    fuzz::prepara_build(s, file, d);
    compilato c;
    const bool celle = compila_e_posiziona(s, d.profilo);
    c.codice = s.codice_errore;
    c.posizione = s.posizione_errore;
    if (!celle) return c;
    c.identita = timbra_identita(s);
    if (c.identita != codice::nessuno) return c;
    c.binari = codifica_binari(s);
    return c;
}

int32_t righe_di(const std::string& testo) {
    int64_t righe = 1;
    for (size_t i = 0; i < testo.size(); ++i)
        if (testo[i] == '\n' || (testo[i] == '\r' && (i + 1 == testo.size() || testo[i + 1] != '\n'))) ++righe;
    return static_cast<int32_t>(std::min<int64_t>(righe, INT32_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const fuzz::documenti_in_ingresso documenti = fuzz::leggi_ingresso(dati, dimensione);
    const std::string& linea = documenti.linea;
    const std::string treno = documenti.treno.value_or("");

    const compilato prima = compila(documenti);
    const std::vector<diagnostica> trovate = controlla_documenti(linea, treno, documenti.profilo != 0);
    const compilato dopo = compila(documenti);

    for (const diagnostica& d : trovate) {
        VERIFICA(!d.codice.empty() && !d.messaggio.empty(), "voce senza codice o messaggio");
        const int32_t righe = righe_di(d.documento == documento_controllato::linea ? linea : treno);
        VERIFICA(d.riga >= 0 && d.riga <= righe, "riga " + std::to_string(d.riga) + " di " + std::to_string(righe));
        VERIFICA(d.colonna >= 0 && (d.riga > 0 || d.colonna == 0), "colonna senza riga");
    }

    VERIFICA(prima.codice == dopo.codice && prima.posizione == dopo.posizione && prima.identita == dopo.identita,
             "il controllo ha cambiato l'esito: codice " + std::to_string(prima.codice) + " poi " +
                 std::to_string(dopo.codice));
    VERIFICA(prima.binari.size() == dopo.binari.size(), "il controllo ha cambiato i file compilati");
    for (size_t i = 0; i < prima.binari.size(); ++i)
        VERIFICA(prima.binari[i].dati == dopo.binari[i].dati, "il controllo ha cambiato " + prima.binari[i].percorso);

    auto trovata = [&trovate](const char* codice) {
        return std::any_of(trovate.begin(), trovate.end(), [codice](const diagnostica& d) { return d.codice == codice; });
    };
    if (trovata("codice_nella_cella_1"))
        VERIFICA(prima.identita == codice::marcatore_occupato,
                 "il controllo vede il passo nella cella 1, ma l'identità dà " + std::to_string(prima.identita));
    if (documenti.treno && prima.codice == codice::nessuno && prima.identita == codice::marcatore_occupato &&
        !trovata("1250") && !trovata("1251") && !trovata("cella_identita") &&
        std::none_of(trovate.begin(), trovate.end(), [](const diagnostica& d) { return codice_numerico(d) != 0; }))
        VERIFICA(trovata("codice_nella_cella_1"), "l'errore 1250 del passo dei codici non è nominato");

    if (!documenti.treno) return 0;
    const fuzz::confronto_controllo c =
        fuzz::confronta_con_la_compilazione(linea, treno, documenti.profilo != 0, trovate);
    auto dove = [](const fuzz::errore_in_documento& e) {
        return std::to_string(e.codice) + (e.documento == 0 ? " nella linea" : e.documento == 1 ? " nel treno" : "") +
               (e.riga > 0 ? " alla riga " + std::to_string(e.riga) : "");
    };
    for (const fuzz::errore_in_documento& e : c.mancate)
        VERIFICA(false, "la compilazione dà l'errore " + dove(e) + ", che il controllo non vede");
    for (const fuzz::errore_in_documento& e : c.inventate)
        VERIFICA(false, "il controllo vede l'errore " + dove(e) + ", dove la compilazione legge senza errori");
    VERIFICA(!c.identita_mancata, "l'identità dà " + std::to_string(c.identita) + ", che il controllo non vede");
    VERIFICA(!c.identita_inventata, "il controllo vede l'identità occupata, ma è libera");
    return 0;
}
