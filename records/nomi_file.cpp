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
