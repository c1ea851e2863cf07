// The strict check of the built-in documents, beside the build it is added
// to (compile, code placement, stamping, encoding, all in memory): the check
// must add well under a millisecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "checker/controllo_documenti.h"
#include "code_pass/codici_identita.h"
#include "documents/documenti.h"
#include "driver/memorizza_percorso.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"

namespace {

struct documenti {
    std::string linea;
    std::string treno;
};

// Both documents are built once and share one identity. The benchmarks then reuse the returned
// text.
documenti incorporati() {
    piattaforma::file_in_memoria scritto;
    stato_compilazione s;
    s.cartella = "/programma";
    s.nome_scenario = "Verzana_Lopri";
    s.numero_treno = "670";
    s.file = &scritto;
    dati_linea(s);
    dati_treno(s);
    return {scritto.leggi(percorso_linea_txt(s)), scritto.leggi(percorso_treno_txt(s))};
}

void controllo_incorporati(benchmark::State& stato) {
    const documenti d = incorporati();
    for (auto _ : stato) {
        // true is the profilo flag, so curve lines are checked as in a build that makes the track
        // plan.
        auto trovate = controlla_documenti(d.linea, d.treno, true);
        benchmark::DoNotOptimize(trovate.data());
        // The built-in pair must give exactly two findings; any other count stops the benchmark.
        if (trovate.size() != 2) {
            stato.SkipWithError("i documenti incorporati danno due avvisi");
            break;
        }
    }
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) *
                            static_cast<int64_t>(d.linea.size() + d.treno.size()));
}

void compilazione_incorporati(benchmark::State& stato) {
    const documenti d = incorporati();
    for (auto _ : stato) {
        piattaforma::file_in_memoria fs;
        // A new state on each iteration means that compiling, stamping and encoding never see the
        // previous iteration's cells or identity.
        auto s = std::make_unique<stato_compilazione>();
        s->cartella = "/programma";
        s->nome_scenario = "Verzana_Lopri";
        s->numero_treno = "670";
        s->file = &fs;
        fs.file[percorso_linea_txt(*s)] = d.linea;
        fs.file[percorso_treno_txt(*s)] = d.treno;
        // Order matters: compile and place codes, then stamp the identity. Because || stops early,
        // stamping runs only after an error-free compile, and encoding only after both.
        if (!compila_e_posiziona(*s, 1) || s->codice_errore != 0 || timbra_identita(*s) != 0) {
            stato.SkipWithError("i documenti incorporati non compilano senza errori");
            break;
        }
        auto binari = codifica_binari(*s);
        benchmark::DoNotOptimize(binari.data());
    }
}

BENCHMARK(controllo_incorporati)->Unit(benchmark::kMicrosecond);
BENCHMARK(compilazione_incorporati)->Unit(benchmark::kMicrosecond);

}  // namespace
