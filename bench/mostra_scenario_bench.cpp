// mostra_scenario inside one process, on the built-in scenario's three files
// held in memory: the checked reading alone, the listing, the JSON document
// and the page (each from the reading on), side by side with a plain copy of
// the same bytes. The counter "byte_pagina" is the page's size.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "descrizione.h"
#include "disegno.h"
#include "documents/documenti.h"
#include "driver/memorizza_percorso.h"
#include "elenco.h"
#include "file_scenario.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"

namespace {

/// The built-in scenario's files, built in memory as the builder builds them.
const contenuti_scenario& file_incorporati() {
    static const contenuti_scenario contenuti = [] {
        piattaforma::file_in_memoria fs;
        stato_compilazione s;
        s.cartella = "/programma";
        s.nome_scenario = "Verzana_Lopri";
        s.numero_treno = "670";
        s.file = &fs;
        dati_linea(s);
        dati_treno(s);
        if (memorizza_percorso(s, 1) != 0) throw std::logic_error("identità dello scenario incorporato già occupata");
        return contenuti_scenario{fs.leggi(percorso_celle(s)), fs.leggi(percorso_tabella(s)),
                                  fs.leggi(percorso_profilo_linea(s))};
    }();
    return contenuti;
}

const nomi_scenario nomi{"celle.dat", "tabella.sim", "profilo.dat"};

void copia_dei_file(benchmark::State& stato) {
    const contenuti_scenario& c = file_incorporati();
    for (auto _ : stato) {
        contenuti_scenario copia = c;
        benchmark::DoNotOptimize(copia.profilo->data());
    }
}

void lettura_controllata(benchmark::State& stato) {
    for (auto _ : stato) {
        scenario s = decodifica_scenario(nomi, file_incorporati());
        benchmark::DoNotOptimize(s.celle.data());
    }
}

// The listing, the JSON document and the page read the scenario as the tool
// does: the profile checked by the description's one reading of it.
constexpr controllo_profilo come_lo_strumento = controllo_profilo::alla_prima_lettura;

void elenco(benchmark::State& stato) {
    for (auto _ : stato) {
        const scenario s = decodifica_scenario(nomi, file_incorporati(), come_lo_strumento);
        std::string testo = elenco_testo(descrivi(s));
        benchmark::DoNotOptimize(testo.data());
    }
}

void elenco_json_(benchmark::State& stato) {
    for (auto _ : stato) {
        const scenario s = decodifica_scenario(nomi, file_incorporati(), come_lo_strumento);
        std::string testo = elenco_json(descrivi(s)).dump();
        benchmark::DoNotOptimize(testo.data());
    }
}

void pagina(benchmark::State& stato) {
    size_t byte = 0;
    for (auto _ : stato) {
        const scenario s = decodifica_scenario(nomi, file_incorporati(), come_lo_strumento);
        std::string html = pagina_html(descrivi(s), s);
        byte = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    stato.counters["byte_pagina"] = static_cast<double>(byte);
}

BENCHMARK(copia_dei_file)->Unit(benchmark::kMillisecond);
BENCHMARK(lettura_controllata)->Unit(benchmark::kMillisecond);
BENCHMARK(elenco)->Unit(benchmark::kMillisecond);
BENCHMARK(elenco_json_)->Name("elenco_json")->Unit(benchmark::kMillisecond);
BENCHMARK(pagina)->Unit(benchmark::kMillisecond);

}  // namespace
