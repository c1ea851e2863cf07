// The round-trip probe: N generated routes (seeds 1..N, or from a given
// first seed), each built, rebuilt from its records and built again. Prints
// how many built without error, how many came back identical and the seeds
// of those that did not, with their first differences.
//
//   sonda_ricostruzione [N] [primo_seme]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/percorsi_generati.h"

int main(int argc, char** argv) {
    const int64_t quanti = argc > 1 ? std::atoll(argv[1]) : 10000;
    const uint64_t primo = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    int64_t con_errore = 0, identici = 0, diversi = 0;
    for (int64_t i = 0; i < quanti; ++i) {
        fuzz::scelte c(primo + static_cast<uint64_t>(i));
        const fuzz::documenti_generati d = fuzz::genera_percorso(c);
        documenti_ricostruiti r;
        switch (fuzz::giro_completo(d.linea, d.treno, d.profilo, &r)) {
        case fuzz::esito_giro::errore_build: ++con_errore; break;
        case fuzz::esito_giro::identico: ++identici; break;
        case fuzz::esito_giro::diverso:
            ++diversi;
            if (diversi <= 5) {
                std::printf("seme %llu: %lld differenze\n", static_cast<unsigned long long>(primo + i),
                            static_cast<long long>(r.differenze_totali));
                for (size_t k = 0; k < r.differenze.size() && k < 5; ++k)
                    std::printf("  %s %s %s: %s / %s\n", r.differenze[k].file.c_str(), r.differenze[k].dove.c_str(),
                                r.differenze[k].campo.c_str(), r.differenze[k].valore_file.c_str(),
                                r.differenze[k].valore_documenti.c_str());
            }
            break;
        }
    }
    std::printf("percorsi generati: %lld; costruiti senza errore: %lld; identici dopo il giro: %lld; diversi: %lld\n",
                static_cast<long long>(quanti), static_cast<long long>(quanti - con_errore),
                static_cast<long long>(identici), static_cast<long long>(diversi));
    return diversi == 0 ? 0 : 1;
}
