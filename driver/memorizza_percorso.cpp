#include "driver/memorizza_percorso.h"

#include "code_pass/codici_identita.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "output/formato.h"
#include "code_pass/passo_codici.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"
#include "compiler/memorizza_dati.h"

bool compila_e_posiziona(stato_compilazione& s, int32_t j) {
    s.genera_profilo = j;
    s.codice_errore = 0;
    for (s.indice = 0; s.indice < voci_tabella; ++s.indice)
        s.tabella_stazioni[static_cast<size_t>(s.indice)] = voce_stazione{};

    memorizza_dati(s);
    // A compiler that created no cells (no line document, no "[generale]", no
    // line length) leaves nothing to place, stamp or write: the caller reports
    // the code, and files of an earlier run stay as they were.
    if (s.celle.empty()) return false;
    posiziona_codici(s);
    return true;
}

std::vector<piattaforma::file_da_scrivere> file_binari(const stato_compilazione& s) {
    std::vector<piattaforma::file_da_scrivere> file;
    for (binario b : binari_della_build(s.genera_profilo != 0)) {
        const std::string percorso = percorso_binario(s, b);
        switch (b) {
        case binario::profilo_linea:
            file.push_back({percorso, [&s](const piattaforma::emetti_byte& emetti) {
                                scrivi_profilo(s.profilo_linea, emetti);
                            }});
            break;
        case binario::tabella: file.push_back(piattaforma::file_con(percorso, codifica_tabella(s.tabella_stazioni))); break;
        case binario::celle: file.push_back(piattaforma::file_con(percorso, codifica_celle(s.celle))); break;
        }
    }
    return file;
}

std::vector<file_binario> codifica_binari(const stato_compilazione& s) {
    std::vector<file_binario> binari;
    for (const piattaforma::file_da_scrivere& f : file_binari(s)) {
        file_binario& b = binari.emplace_back(file_binario{f.percorso, {}});
        f.produci([&b](uint64_t posizione, std::string_view pezzo) {
            if (b.dati.size() < posizione + pezzo.size()) b.dati.resize(posizione + pezzo.size());
            b.dati.replace(posizione, pezzo.size(), pezzo);
        });
    }
    return binari;
}

int32_t memorizza_percorso(stato_compilazione& s, int32_t j) {
    if (!compila_e_posiziona(s, j)) return codice::nessuno;
    if (const int32_t identita = timbra_identita(s); identita != codice::nessuno) return identita;
    // The three files go in place together once all are written whole.
    s.file->sostituisci_insieme(file_binari(s));
    return codice::nessuno;
}
