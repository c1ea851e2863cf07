/*
 * Builds every scenario path by plain concatenation from the build state's folder, scenario name
 * and, for per-train files, train number. It also lists the binary files of a build in the order
 * they are written and maps each one to its path.
 */
#include "nomi_file.h"

#include "platform/piattaforma.h"

namespace {

std::string della_linea(const stato_compilazione& s, std::string_view suffisso) {
    // With folder dir and scenario abc this gives dir, the platform separator, then abc_linea.txt;
    // the train number plays no part.
    return s.cartella + piattaforma::separatore + s.nome_scenario + std::string(suffisso);
}

std::string del_treno(const stato_compilazione& s, std::string_view suffisso) {
    // With train 12 this gives abc_12.sim for the table, abc_12.dat for the cells and abc_12-.txt
    // for the train text.
    return s.cartella + piattaforma::separatore + s.nome_scenario + "_" + s.numero_treno + std::string(suffisso);
}

}  // namespace

std::string percorso_linea_txt(const stato_compilazione& s) { return della_linea(s, suffisso_linea_txt); }
std::string percorso_treno_txt(const stato_compilazione& s) { return del_treno(s, suffisso_treno_txt); }
std::string percorso_scheda_treno(const stato_compilazione& s) { return del_treno(s, suffisso_scheda_treno); }
std::string percorso_rallentamenti(const stato_compilazione& s) { return del_treno(s, suffisso_rallentamenti); }
std::string percorso_note(const stato_compilazione& s) { return del_treno(s, suffisso_note); }
std::string percorso_profilo_linea(const stato_compilazione& s) { return della_linea(s, suffisso_profilo_linea); }
std::string percorso_tabella(const stato_compilazione& s) { return del_treno(s, suffisso_tabella); }
std::string percorso_celle(const stato_compilazione& s) { return del_treno(s, suffisso_celle); }

std::vector<binario> binari_della_build(bool con_profilo) {
    // Without the profile only two files are listed; with it the profile comes first.
    if (!con_profilo) return {binario::tabella, binario::celle};
    return {binario::profilo_linea, binario::tabella, binario::celle};
}

std::string percorso_binario(const stato_compilazione& s, binario b) {
    switch (b) {
    case binario::profilo_linea: return percorso_profilo_linea(s);
    case binario::tabella: return percorso_tabella(s);
    case binario::celle: return percorso_celle(s);
    }
    // Reached only by a value that is none of the three enumerators, which gets an empty path.
    return "";
}

std::vector<std::string> percorsi_binari(const stato_compilazione& s, bool con_profilo) {
    std::vector<std::string> percorsi;
    // The paths follow binari_della_build's order exactly, so index i names the i-th file written.
    for (binario b : binari_della_build(con_profilo)) percorsi.push_back(percorso_binario(s, b));
    return percorsi;
}
