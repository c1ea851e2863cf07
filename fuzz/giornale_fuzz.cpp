// Fuzz target: the set writer's journal, as the next run reads it back from
// a scenario folder.
//
// Input: the journal's bytes.
//
// Properties: a journal accepted has one entry at least; every place is a
// bare name that is not the set writer's own, every new and earlier file is
// one of the set writer's temporary names, so that finishing it moves only
// its own files onto names in its folder; and written again it reads back
// the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/verifica.h"
#include "platform/giornale.h"

namespace {

bool nome_semplice(const std::string& nome) {
    return !nome.empty() && nome != "." && nome != ".." && nome.find('/') == std::string::npos &&
           nome.find('\\') == std::string::npos && nome.find('\0') == std::string::npos;
}

bool temporaneo(const std::string& nome) {
    return nome_semplice(nome) && nome.starts_with(piattaforma::prefisso_temporaneo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), dimensione);
    const auto g = piattaforma::leggi_giornale(testo);
    if (!g) return 0;
    VERIFICA(!g->voci.empty(), std::string(testo));
    for (const piattaforma::voce_giornale& v : g->voci) {
        VERIFICA(nome_semplice(v.posto) && !piattaforma::e_file_del_giornale(v.posto), v.posto);
        VERIFICA(temporaneo(v.nuovo), v.nuovo);
        VERIFICA(v.vecchio.empty() || temporaneo(v.vecchio), v.vecchio);
    }
    const std::string di_nuovo = piattaforma::testo_giornale(*g);
    const auto riletto = piattaforma::leggi_giornale(di_nuovo);
    VERIFICA(riletto && riletto->indietro == g->indietro && riletto->voci.size() == g->voci.size(), di_nuovo);
    for (size_t i = 0; i < g->voci.size(); ++i)
        VERIFICA(riletto->voci[i].posto == g->voci[i].posto && riletto->voci[i].nuovo == g->voci[i].nuovo &&
                     riletto->voci[i].vecchio == g->voci[i].vecchio,
                 di_nuovo);
    return 0;
}
