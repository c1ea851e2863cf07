#include "nomi_file.h"

#include "platform/piattaforma.h"

namespace {

std::string della_linea(const stato_compilazione& s, const char* suffisso) {
    return s.cartella + piattaforma::separatore + s.nome_scenario + suffisso;
}

std::string del_treno(const stato_compilazione& s, const char* suffisso) {
    return s.cartella + piattaforma::separatore + s.nome_scenario + "_" + s.numero_treno + suffisso;
}

}  // namespace

std::string percorso_linea_txt(const stato_compilazione& s) { return della_linea(s, "_linea.txt"); }
std::string percorso_treno_txt(const stato_compilazione& s) { return del_treno(s, "-.txt"); }
std::string percorso_scheda_treno(const stato_compilazione& s) { return del_treno(s, "_scheda_treno.txt"); }
std::string percorso_rallentamenti(const stato_compilazione& s) { return del_treno(s, "_rallentamenti.txt"); }
std::string percorso_note(const stato_compilazione& s) { return del_treno(s, "_note.txt"); }
std::string percorso_profilo_linea(const stato_compilazione& s) { return della_linea(s, "_linea.dat"); }
std::string percorso_tabella(const stato_compilazione& s) { return del_treno(s, ".sim"); }
std::string percorso_celle(const stato_compilazione& s) { return del_treno(s, ".dat"); }

std::vector<binario> binari_della_build(bool con_profilo) {
    if (!con_profilo) return {binario::tabella, binario::celle};
    return {binario::profilo_linea, binario::tabella, binario::celle};
}

std::string percorso_binario(const stato_compilazione& s, binario b) {
    switch (b) {
    case binario::profilo_linea: return percorso_profilo_linea(s);
    case binario::tabella: return percorso_tabella(s);
    case binario::celle: return percorso_celle(s);
    }
    return "";
}

std::vector<std::string> percorsi_binari(const stato_compilazione& s, bool con_profilo) {
    std::vector<std::string> percorsi;
    for (binario b : binari_della_build(con_profilo)) percorsi.push_back(percorso_binario(s, b));
    return percorsi;
}
