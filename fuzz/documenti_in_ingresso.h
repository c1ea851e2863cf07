// The input of the targets that build: the line document, a NUL byte, then
// the train document. An input without NUL has no train document at all; an
// input with a second NUL is built without the line profile (as
// compila_scenario --senza-profilo does), and what follows that NUL is
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "documents/documenti.h"
#include "driver/genera_scenario.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"
#include "records/records.h"

namespace fuzz {

struct documenti_in_ingresso {
    std::string linea;
    std::optional<std::string> treno;
    int32_t profilo = 1;  // 0: without the line profile
};

inline documenti_in_ingresso leggi_ingresso(const uint8_t* dati, size_t dimensione) {
    const std::string_view ingresso(reinterpret_cast<const char*>(dati), dimensione);
    const size_t nul = ingresso.find('\0');
    documenti_in_ingresso d;
    d.linea = std::string(ingresso.substr(0, nul));
    if (nul == std::string_view::npos) return d;
    const size_t secondo_nul = ingresso.find('\0', nul + 1);
    d.treno = std::string(ingresso.substr(nul + 1, secondo_nul - (nul + 1)));
    if (secondo_nul != std::string_view::npos) d.profilo = 0;
    return d;
}

/// s set up for the fixed scenario in the folder "scenario" of `file`.
inline void prepara_stato(stato_compilazione& s, piattaforma::file_in_memoria& file) {
    s.cartella = "scenario";
    s.file = &file;
    s.nome_scenario = nome_scenario_fisso;
    s.numero_treno = numero_treno_fisso;
}

/// s set up as above, with the documents lying in that folder (the train's
/// only when there is one).
inline void prepara_build(stato_compilazione& s, piattaforma::file_in_memoria& file, const documenti_in_ingresso& d) {
    prepara_stato(s, file);
    file.file[percorso_linea_txt(s)] = d.linea;
    if (d.treno) file.file[percorso_treno_txt(s)] = *d.treno;
}

/// The built-in line and train documents, as the builder writes them.
inline documenti_in_ingresso documenti_incorporati() {
    piattaforma::file_in_memoria file;
    stato_compilazione s;
    prepara_stato(s, file);
    dati_linea(s);
    dati_treno(s);
    return {file.leggi(percorso_linea_txt(s)), file.leggi(percorso_treno_txt(s))};
}

}  // namespace fuzz
