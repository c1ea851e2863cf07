#include "memorizza_percorso.h"

#include "codici_identita.h"
#include "driver/records/nomi_file.h"
#include "formato.h"
#include "passo_codici.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"
#include "train_compiler/memorizza_dati.h"

void memorizza_percorso(stato_compilazione& s, int32_t j) {
    s.genera_profilo = j;
    s.codice_errore = 0;
    for (s.indice = 0; s.indice < voci_tabella; ++s.indice)
        s.tabella_stazioni[static_cast<size_t>(s.indice)] = voce_stazione{};

    memorizza_dati(s);
    // A compiler that created no cells (no line document, no "[generale]", no
    // line length) leaves nothing to place, stamp or write: the caller reports
    // the code, and files of an earlier run stay as they were.
    if (s.celle.empty()) return;
    posiziona_codici(s);
    timbra_identita(s);

    piattaforma::sistema_file& fs = *s.file;
    if (s.genera_profilo != 0) piattaforma::sostituisci_file(fs, percorso_profilo_linea(s), codifica_profilo(s.profilo_linea));
    piattaforma::sostituisci_file(fs, percorso_tabella(s), codifica_tabella(s.tabella_stazioni));
    piattaforma::sostituisci_file(fs, percorso_celle(s), codifica_celle(s.celle));
}

void errore(stato_compilazione& s, const std::string& a) {
    s.risposta = piattaforma::mostra_messaggio(" Errore n. " + a);
    piattaforma::termina(1);
}

int32_t minimo(int32_t x, int32_t y) { return x > y ? y : x; }
