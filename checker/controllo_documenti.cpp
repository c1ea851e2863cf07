/*
 * Runs the strict check on a line and a train document and returns its findings in order. It also
 * turns a finding's code back into a build error number and lists the named findings with their
 * severity. One controllo walks the line document, then the train document, then judges the pair.
 * A wrong pair removes the findings that only follow from it. The stable sort then groups the rest
 * by document, line and column.
 */
#include "checker/controllo_documenti.h"

#include <algorithm>
#include <array>

#include "checker/controllo_interno.h"

namespace verifica {

void controllo::coppia(const std::string& l, const std::string& t) {
    documento_ = doc::linea;
    if (l == t) {
        segnala(gravita::errore, "stesso_documento", "la linea e il treno sono lo stesso documento", 0, 0);
        return;
    }
    // Swapped means that each document has none of its own kind of records but some of the other
    // kind's. These counters are filled by the two walks.
    if (voci_linea_riconosciute_ == 0 && voci_treno_in_linea_ > 0 && voci_treno_riconosciute_ == 0 &&
        voci_linea_in_treno_ > 0)
        segnala(gravita::errore, "documenti_scambiati",
                "i due documenti sono scambiati: il primo è la descrizione del treno, il secondo quella della linea",
                0, 0);
}

}  // namespace verifica

using verifica::controllo;

std::vector<diagnostica> controlla_documenti(const std::string& linea, const std::string& treno, bool profilo) {
    controllo c(profilo);
    // The line must be walked before the train, and coppia must come last: it reads counters that
    // both walks fill.
    c.linea(linea);
    c.treno(treno);
    c.coppia(linea, treno);
    // Swapped or identical documents: the one finding says it all.
    const bool coppia_sbagliata = std::any_of(c.esito.begin(), c.esito.end(), [](const diagnostica& d) {
        return d.codice == "documenti_scambiati" || d.codice == "stesso_documento";
    });
    // With a wrong pair, every record looks misplaced. These three findings only repeat that, so
    // they are dropped.
    if (coppia_sbagliata)
        std::erase_if(c.esito, [](const diagnostica& d) {
            return d.codice == "voce_dell_altro_documento" || d.codice == "sezione_sconosciuta" ||
                   d.codice == "nessuna_stazione";
        });
    std::stable_sort(c.esito.begin(), c.esito.end(), [](const diagnostica& a, const diagnostica& b) {
        if (a.documento != b.documento) return a.documento < b.documento;
        if (a.riga != b.riga) return a.riga < b.riga;
        return a.colonna < b.colonna;
    });
    return std::move(c.esito);
}

int32_t codice_numerico(const diagnostica& d) {
    // Only one to six digits count: "8" gives 8 and "1250" gives 1250. A name such as
    // "valore_troncato", an empty code, or a code longer than six characters gives 0, and at most
    // 999999 always fits in int32_t.
    if (d.codice.empty() || d.codice.size() > 6) return 0;
    int32_t v = 0;
    for (char c : d.codice) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

namespace {

// Build codes in digits are not listed. The table is not sorted, and one avviso comes after the
// errori, so it cannot be binary-searched.
constexpr nome_diagnostica nomi_diagnostiche[] = {
    {"bom", gravita::avviso},
    {"campi_in_piu", gravita::avviso},
    {"campi_mancanti", gravita::avviso},
    {"cella_identita", gravita::avviso},
    {"curve_sovrapposte", gravita::avviso},
    {"fuori_intervallo", gravita::avviso},
    {"fuori_ordine", gravita::avviso},
    {"lunghezza_non_valida", gravita::avviso},
    {"nessuna_stazione", gravita::avviso},
    {"nome_troppo_lungo", gravita::avviso},
    {"nome_vuoto", gravita::avviso},
    {"numero_non_intero", gravita::avviso},
    {"numero_non_valido", gravita::avviso},
    {"numero_vuoto", gravita::avviso},
    {"oltre_la_lunghezza", gravita::avviso},
    {"orario_indietro", gravita::avviso},
    {"orario_non_valido", gravita::avviso},
    {"parola_sconosciuta", gravita::avviso},
    {"posizione_arrotondata", gravita::avviso},
    {"progressiva_non_multipla", gravita::avviso},
    {"separatore_migliaia", gravita::avviso},
    {"sezione_sbagliata", gravita::avviso},
    {"sezione_sconosciuta", gravita::avviso},
    {"spazio_nel_numero", gravita::avviso},
    {"stessa_cella", gravita::avviso},
    {"tabulazione_nel_numero", gravita::avviso},
    {"terzo_commento", gravita::avviso},
    {"testo_come_voce", gravita::avviso},
    {"testo_ignorato", gravita::avviso},
    {"testo_multibyte", gravita::avviso},
    {"ultima_voce_ignorata", gravita::avviso},
    {"unita_dopo_numero", gravita::avviso},
    {"velocita_arrotondata", gravita::avviso},
    {"velocita_implausibile", gravita::avviso},
    {"cartello_implausibile", gravita::avviso},
    {"pendenza_implausibile", gravita::avviso},
    {"rallentamento_piu_veloce", gravita::avviso},
    {"voce_dell_altro_documento", gravita::avviso},
    {"documenti_scambiati", gravita::errore},
    {"stesso_documento", gravita::errore},
    {"generale_mancante", gravita::errore},
    {"rallentamento_senza_fine", gravita::errore},
    {"fermata_sostituisce", gravita::errore},
    {"codice_nella_cella_1", gravita::errore},
    {"progressive_azzerate", gravita::errore},
    {"codici_interrotti", gravita::errore},
    {"valore_troncato", gravita::errore},
    {"ripetizione_non_valida", gravita::errore},
    {"rallentamento_senza_avviso", gravita::avviso},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const nome_diagnostica> diagnostiche_con_nome() { return nomi_diagnostiche; }
