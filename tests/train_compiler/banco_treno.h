// A prepared build state for the train half: the cells that the line half
// would have created (all zero), the next free board entry, and a train
// document kept in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/nomi_file.h"
#include "records/records.h"
#include "platform/sistema_file.h"
#include "support/prova.h"
#include "train_compiler/compila_treno.h"

class banco_treno : public ::testing::Test {
protected:
    void SetUp() override {
        prova::prepara_stato(s, fs, "/prova");
        prepara_celle(2140);
    }

    /// Cells 0 to `ultima`, all zero, as the line half creates them.
    void prepara_celle(int32_t ultima) {
        s.ultima_cella = ultima;
        s.lunghezza_estesa = ultima * 50;
        s.celle.assign(static_cast<size_t>(ultima) + 1, cella{});
    }

    /// A document: "[generale]", the lines, and the closing "[fine]", each
    /// line ending in CR LF.
    static std::string documento(const std::vector<std::string>& righe) {
        return prova::crlf({"[generale]"}) + prova::crlf(righe) + prova::crlf({"[fine]"});
    }

    void scrivi_treno(const std::string& testo) { fs.file[percorso_treno_txt(s)] = testo; }

    void compila(const std::vector<std::string>& righe) {
        scrivi_treno(documento(righe));
        compila_treno(s);
    }

    bool treno_presente() { return fs.esiste(percorso_treno_txt(s)); }

    cella& c(int64_t n) { return s.celle.at(static_cast<size_t>(n)); }
    voce_stazione& voce(int n) { return s.tabella_stazioni.at(static_cast<size_t>(n)); }

    /// Marks every cell's profiles with a value that no line gives, so that
    /// a test can see whether the closing steps ran.
    void segna_profili(uint8_t valore) {
        for (cella& x : s.celle) x.codice_velocita = x.codice_aderenza = valore;
    }

    piattaforma::file_in_memoria fs;
    stato_compilazione s;
};
