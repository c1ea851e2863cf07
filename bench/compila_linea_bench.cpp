// Compiling the built-in line description, track plan included; then
// writing its line profile, whose rows are computed as it is written.
#include <benchmark/benchmark.h>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "line_compiler/compila_linea.h"
#include "output/formato.h"
#include "platform/sistema_file.h"

namespace {

// Sets the identity in `modello` and returns the built-in line description.
std::string linea_incorporata(stato_compilazione& modello) {
    piattaforma::file_in_memoria scritto;
    modello.cartella = "/programma";
    modello.nome_scenario = "Verzana_Lopri";
    modello.numero_treno = "670";
    modello.genera_profilo = 1;
    modello.file = &scritto;
    dati_linea(modello);
    modello.file = nullptr;
    // The path comes from the folder, scenario and train number set above, so callers that copy
    // this identity find the document at the same path.
    return scritto.leggi(percorso_linea_txt(modello));
}

void compila_linea_incorporata(benchmark::State& stato) {
    stato_compilazione modello;
    const std::string documento = linea_incorporata(modello);

    for (auto _ : stato) {
        // Building the store and the state is left out of the timing. Each iteration gets a new
        // state, so every compile starts from nothing rather than from the previous iteration's
        // result.
        stato.PauseTiming();
        piattaforma::file_in_memoria fs;
        // The document goes where compila_linea reads it: this path is computed from modello,
        // whose identity s copies below.
        fs.file[percorso_linea_txt(modello)] = documento;
        stato_compilazione s;
        s.cartella = modello.cartella;
        s.nome_scenario = modello.nome_scenario;
        s.numero_treno = modello.numero_treno;
        s.genera_profilo = 1;
        s.file = &fs;
        stato.ResumeTiming();

        // The result and codice_errore are both tested, and the loop stops at the first failure,
        // so no time is reported for a line that does not compile.
        bool prosegue = compila_linea(s);
        benchmark::DoNotOptimize(&s.profilo_linea);
        if (!prosegue || s.codice_errore != 0) {
            stato.SkipWithError("la linea incorporata non compila senza errori");
            break;
        }
    }
    // The total is iterations times the document's size: for example, 200 iterations of a
    // 30000-byte document report 6000000 bytes.
    stato.SetBytesProcessed(static_cast<int64_t>(stato.iterations()) * static_cast<int64_t>(documento.size()));
}

BENCHMARK(compila_linea_incorporata)->Unit(benchmark::kMillisecond);

// The line profile of the built-in line, written to a sink that only counts.
void scrivi_profilo_incorporato(benchmark::State& stato) {
    // linea_incorporata sets genera_profilo, so the compile below builds profilo_linea. It runs
    // once, before the loop, and only the writing is timed.
    stato_compilazione s;
    const std::string documento = linea_incorporata(s);
    piattaforma::file_in_memoria fs;
    fs.file[percorso_linea_txt(s)] = documento;
    s.file = &fs;
    if (!compila_linea(s) || s.codice_errore != 0) {
        stato.SkipWithError("la linea incorporata non compila senza errori");
        return;
    }
    // The count adds up over every iteration, so it is already the total that SetBytesProcessed
    // expects.
    int64_t byte = 0;
    for (auto _ : stato) {
        // The sink ignores its first argument and only adds up the size of each piece.
        scrivi_profilo(s.profilo_linea, [&byte](uint64_t, std::string_view pezzo) {
            benchmark::DoNotOptimize(pezzo.data());
            byte += static_cast<int64_t>(pezzo.size());
        });
    }
    stato.SetBytesProcessed(byte);
}

BENCHMARK(scrivi_profilo_incorporato)->Unit(benchmark::kMillisecond);

}  // namespace
