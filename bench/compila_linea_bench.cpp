// Compiling the built-in line description, track plan included.
#include <benchmark/benchmark.h>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "line_compiler/compila_linea.h"
#include "platform/sistema_file.h"

namespace {

void compila_linea_incorporata(benchmark::State& stato) {
    piattaforma::file_in_memoria scritto;
    stato_compilazione modello;
    modello.cartella = "/programma";
    modello.nome_scenario = "Verzana_Lopri";
    modello.numero_treno = "670";
    modello.genera_profilo = 1;
    modello.file = &scritto;
    dati_linea(modello);
    const std::string documento = scritto.leggi(percorso_linea_txt(modello));

    for (auto _ : stato) {
        stato.PauseTiming();
        piattaforma::file_in_memoria fs;
        fs.file[percorso_linea_txt(modello)] = documento;
        stato_compilazione s;
        s.cartella = modello.cartella;
        s.nome_scenario = modello.nome_scenario;
        s.numero_treno = modello.numero_treno;
        s.genera_profilo = 1;
        s.file = &fs;
        stato.ResumeTiming();

        bool prosegue = compila_linea(s);
        benchmark::DoNotOptimize(s.profilo_linea.data());
        if (!prosegue || s.codice_errore != 0) {
            stato.SkipWithError("la linea incorporata non compila senza errori");
            break;
        }
    }
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * static_cast<int64_t>(documento.size()));
}

BENCHMARK(compila_linea_incorporata)->Unit(benchmark::kMillisecond);

}  // namespace
