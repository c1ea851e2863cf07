// Fuzz target: the round trip of documents rebuilt from built files, on
// routes generated from the input's bytes (fuzz/percorsi_generati.h).
//
// Property: every generated route that builds without error gives records
// from which mostra_scenario rebuilds documents that build the same records,
// cell by cell, entry by entry, and plan row by plan row to the bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/percorsi_generati.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    fuzz::scelte c(dati, dimensione);
    const fuzz::documenti_generati d = fuzz::genera_percorso(c);
    documenti_ricostruiti r;
    if (fuzz::giro_completo(d.linea, d.treno, d.profilo, &r) != fuzz::esito_giro::diverso) return 0;
    std::fprintf(stderr, "linea:\n%s\ntreno:\n%s\ndifferenze: %lld\n", d.linea.c_str(), d.treno.c_str(),
                 static_cast<long long>(r.differenze_totali));
    for (const differenza_documenti& x : r.differenze)
        std::fprintf(stderr, "  %s %s %s: %s / %s\n", x.file.c_str(), x.dove.c_str(), x.campo.c_str(),
                     x.valore_file.c_str(), x.valore_documenti.c_str());
    std::abort();
}
