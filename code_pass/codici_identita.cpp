/*
 * Builds the scenario's identity text from two station-table names and a fixed suffix, sums its
 * first 25 character codes in two ways, and stamps two markers and the two sums into the scenario
 * entry and the identity cell. timbra_identita asks identita_occupata first, so it writes only
 * when all four slots are free.
 */
#include "codici_identita.h"

#include <string_view>

#include "records/codici_errore.h"
#include "records/regole.h"

namespace {

constexpr std::string_view suffisso_identita = "kkmmppqqrrssttvvwwzzbbddff";
constexpr int caratteri_contati = 25;
// The suffix alone has 26 bytes, so positions 1 to 25 exist even when both names are empty, and
// codice_carattere never reads past the end of the text.
static_assert(suffisso_identita.size() >= caratteri_contati,
              "the suffix alone gives the identity text its counted characters");

// Only ASCII A to Z change, whatever the locale.
char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// The single-byte code of the character at position p (from 1).
int32_t codice_carattere(const std::string& testo, int p) {
    return static_cast<unsigned char>(testo[static_cast<size_t>(p - 1)]);
}

}  // namespace

std::string testo_identita(const stato_compilazione& s) {
    std::string testo = s.tabella_stazioni[voce_treno].nome_voce + s.tabella_stazioni[voce_scenario].nome_voce;
    for (char& c : testo) c = minuscola(c);
    testo += suffisso_identita;
    return testo;
}

int32_t codice_gara_og(const stato_compilazione& s) {
    const std::string testo = testo_identita(s);
    int32_t somma = 0;
    for (int p = 1; p <= caratteri_contati; ++p) somma += codice_carattere(testo, p);
    return somma;
}

int32_t codice_gara_st(const stato_compilazione& s) {
    const std::string testo = testo_identita(s);
    int32_t somma = 0;
    // Weighting by position: if the first two characters are both k (107), og adds 214 while st
    // adds 107 × 1 + 107 × 2 = 321.
    for (int p = 1; p <= caratteri_contati; ++p) somma += codice_carattere(testo, p) * p;
    return somma;
}

int32_t identita_occupata(const stato_compilazione& s) {
    if (s.celle.size() <= cella_identita) return codice::nessuno;
    const voce_stazione& voce = s.tabella_stazioni[voce_scenario];
    const cella& intestazione = s.celle[cella_identita];
    // The marker slots are checked first, so when both pairs are taken the marker code is
    // returned.
    if (voce.numero_a != 0 || intestazione.valore_1 != 0) return codice::marcatore_occupato;
    if (voce.tempo_s != 0 || intestazione.valore_2 != 0) return codice::identita_occupata;
    return codice::nessuno;
}

int32_t timbra_identita(stato_compilazione& s) {
    if (s.celle.size() <= cella_identita) return codice::nessuno;  // the compiler created no cells
    if (const int32_t occupata = identita_occupata(s); occupata != codice::nessuno) return occupata;
    voce_stazione& voce = s.tabella_stazioni[voce_scenario];
    cella& intestazione = s.celle[cella_identita];
    voce.numero_a = marcatore_tabella;
    intestazione.valore_1 = marcatore_celle;
    voce.tempo_s = codice_gara_st(s);
    intestazione.valore_2 = static_cast<int16_t>(codice_gara_og(s));
    return codice::nessuno;
}
