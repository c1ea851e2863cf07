// Helpers for the tests of mostra_scenario: the built tool run as a process,
// scenarios built by the builder itself or compiled by compila_scenario from
// small documents, and the files of a folder to check that nothing changed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compila_scenario/strumento_prova.h"
#include "support/cartella_temporanea.h"

namespace prova_mostra {

namespace fs = std::filesystem;
using strumento::q;

/// Runs the built mostra_scenario with `argomenti` (already quoted).
inline prova::esito_processo esegui_mostra(const std::string& argomenti, const fs::path& cartella_lavoro = fs::temp_directory_path()) {
    return prova::esegui(prova::tra_apici(MOSTRA_SCENARIO_EXE) + " " + argomenti, cartella_lavoro);
}

/// The builder run in `cartella`: the built-in scenario's files appear there.
inline void genera_in(const fs::path& cartella) {
    fs::path programma = prova::copia_programma(cartella, GENERA_SCENARIO_EXE);
    auto esito = prova::esegui(q(programma), cartella);
    if (esito.stato != 0) throw std::runtime_error("genera_scenario non riuscito: " + esito.errori);
    fs::remove(programma);
}

/// compila_scenario on two documents (CR LF lines) into `cartella`, with extra options.
inline void compila_in(const fs::path& cartella, const std::string& linea, const std::string& treno,
                       const std::string& opzioni = "") {
    prova::cartella_temporanea documenti;
    prova::scrivi_file(documenti / "linea.txt", linea);
    prova::scrivi_file(documenti / "treno.txt", treno);
    auto esito = strumento::compila(q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " +
                                        q(cartella) + " " + opzioni,
                                    documenti.percorso());
    if (esito.stato != 0) throw std::runtime_error("compila_scenario non riuscito: " + esito.errori + esito.uscita);
}

/// The small example of the README: a 5 km line, two stations, two signals
/// and one slowdown at 3000 m, 400 m long, speed 60.
inline std::string linea_esempio() {
    return strumento::righe({"[generale]", "lunghezza percorso,    5000", "progressiva chilometrica uno,    0,    0,    0",
                             "ripetizione segnali 4 codici,    0,    0", "[curve]", "curvas4,  1200,  300",
                             "[pendenze]", "pendenza,   0,    0", "pendenza,  2000,   5", "pendenza,  3500,   0",
                             "[cartelli]", "indicatori_vmax,  1000,  100,  100,  100,  0,  100,  100,  100,  0",
                             "[indicazioni]", "cartello_indicatore,  1500,   (Bivio)(Prova)", "[fine]"});
}

inline std::string treno_esempio() {
    return strumento::righe(
        {"[generale]", "numero vetture,    6", "percentuale massa frenata,    120", "orologio,    8  15  0",
         "[aderenze]", "aderenza,       0,    85", "[vel_limite]", "velocita,       0,   100", "velocita,    3000,    80",
         "[stazioni]", "stazione,     500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,15, 0, Monte Alto",
         "stazione,    4500, 12,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,20, 0, Valle Bassa", "[rallentamenti]",
         "rallentamento,    3000,   60,  400,  0,  0,  0", "[segnali]",
         "segnale,    2000,   2, 4, 1,  0, 0,    2,  2,1,1, 0", "segnale,    3800,   2, 4, 1,  0, 0,    2,  2,1,1, 0",
         "[fine]"});
}

/// `testo` with the first `vecchio` replaced by `nuovo`; throws when it is missing.
inline std::string sostituisci(std::string testo, const std::string& vecchio, const std::string& nuovo) {
    const size_t p = testo.find(vecchio);
    if (p == std::string::npos) throw std::runtime_error("non trovato: " + vecchio);
    return testo.replace(p, vecchio.size(), nuovo);
}

/// The JSON listing of a scenario folder; fails the test on a non-zero status.
inline nlohmann::json elenco_json(const fs::path& cartella, const std::string& opzioni = "") {
    auto esito = esegui_mostra(q(cartella) + " --json " + opzioni);
    if (esito.stato != 0) throw std::runtime_error("mostra_scenario non riuscito: " + esito.errori);
    return nlohmann::json::parse(esito.uscita);
}

/// The items of one kind in a JSON listing.
inline std::vector<nlohmann::json> oggetti(const nlohmann::json& j, const std::string& genere) {
    std::vector<nlohmann::json> out;
    for (const auto& o : j["oggetti"])
        if (o["genere"] == genere) out.push_back(o);
    return out;
}

}  // namespace prova_mostra
