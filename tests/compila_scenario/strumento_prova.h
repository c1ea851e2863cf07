// Helpers for the tests of the authors' compiler: the built tool run as a
// process, documents written as CR LF lines, the built-in documents, and a
// snapshot of the author's files to check that none of them changed.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "documents/documenti.h"
#include "driver/genera_scenario.h"
#include "records/nomi_file.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace strumento {

namespace fs = std::filesystem;

/// Runs the built compila_scenario with `argomenti` (already quoted) from `cartella_lavoro`.
inline prova::esito_processo compila(const std::string& argomenti, const fs::path& cartella_lavoro) {
    return prova::esegui(prova::tra_apici(COMPILA_SCENARIO_EXE) + " " + argomenti, cartella_lavoro);
}

inline std::string q(const fs::path& p) { return prova::tra_apici(p.string()); }

/// A document made of these lines, each ended by CR LF.
inline std::string righe(const std::vector<std::string>& linee) { return prova::crlf(linee); }

struct coppia_documenti {
    std::string linea;
    std::string treno;
};

/// The builder's own line and train descriptions, as its writers make them.
inline coppia_documenti documenti_incorporati() {
    piattaforma::file_in_memoria memoria;
    stato_compilazione s;
    prova::prepara_stato(s, memoria, "incorporati");
    dati_linea(s);
    dati_treno(s);
    return {memoria.leggi(percorso_linea_txt(s)), memoria.leggi(percorso_treno_txt(s))};
}

/// Every regular file under a folder with its content, to compare before and after.
inline std::map<std::string, std::string> istantanea(const fs::path& cartella) {
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::recursive_directory_iterator(cartella))
        if (voce.is_regular_file()) file[voce.path().string()] = prova::leggi_file(voce.path());
    return file;
}

inline const std::vector<std::string> binari_con_profilo = {prova::file_celle, prova::file_tabella,
                                                            prova::file_profilo};

/// The three binary files the builder itself writes from its built-in
/// documents, by name: a copy of genera_scenario run in a fresh folder.
inline std::map<std::string, std::string> binari_del_generatore() {
    prova::cartella_temporanea cartella;
    prova::cartella_temporanea altrove;
    fs::path programma = prova::copia_programma(cartella.percorso(), GENERA_SCENARIO_EXE);
    auto esito = prova::esegui(q(programma), altrove.percorso());
    if (esito.stato != 0) throw std::runtime_error("genera_scenario non riuscito: " + esito.errori);
    std::map<std::string, std::string> binari;
    for (const std::string& nome : binari_con_profilo) binari[nome] = prova::leggi_file(cartella / nome);
    return binari;
}

/// The keys of a JSON object.
inline std::set<std::string> chiavi(const nlohmann::json& oggetto) {
    std::set<std::string> k;
    for (const auto& [chiave, valore] : oggetto.items()) k.insert(chiave);
    return k;
}

/// Every key of the outcome in JSON, and of each of its findings.
inline const std::set<std::string> chiavi_esito = {
    "codice_errore", "posizione_errore", "messaggio", "documento",    "riga",     "celle",
    "stazioni",      "segnali",          "codici_posati", "file_scritti", "rapporto", "diagnostica"};
inline const std::set<std::string> chiavi_diagnostica = {"documento", "riga",      "colonna", "gravita",
                                                         "codice",    "messaggio", "origine"};

/// The files of a folder by name with their content.
inline std::map<std::string, std::string> contenuti(const fs::path& cartella) {
    std::map<std::string, std::string> file;
    for (const std::string& nome : prova::nomi_in(cartella))
        if (fs::is_regular_file(cartella / nome)) file[nome] = prova::leggi_file(cartella / nome);
    return file;
}

}  // namespace strumento
