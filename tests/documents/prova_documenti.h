// What the document tests share: a build state whose files live in memory,
// and a reader that takes a document apart into its CR LF lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace prova {

/// The lines of a text in which every line ends in CR LF. A missing last
/// line end, a lone CR or a lone LF fails the test that asked.
inline std::vector<std::string> righe_crlf(const std::string& testo) {
    std::vector<std::string> righe;
    size_t inizio = 0;
    while (inizio < testo.size()) {
        size_t fine = testo.find("\r\n", inizio);
        if (fine == std::string::npos) {
            ADD_FAILURE() << "l'ultima riga non finisce in CR LF: '" << testo.substr(inizio) << "'";
            fine = testo.size();
        }
        std::string riga = testo.substr(inizio, fine - inizio);
        if (riga.find_first_of("\r\n") != std::string::npos)
            ADD_FAILURE() << "CR o LF isolato nella riga " << righe.size() + 1;
        righe.push_back(riga);
        inizio = fine + 2;
    }
    return righe;
}

/// A build state for this scenario, with its folder in memory.
class documenti_in_memoria : public ::testing::Test {
protected:
    void SetUp() override {
        prepara_stato(s, disco_finto, "/scenario");
    }

    /// The bytes of a file the writers left.
    std::string contenuto(const std::string& percorso) { return disco_finto.leggi(percorso); }

    piattaforma::file_in_memoria disco_finto;
    stato_compilazione s;
};

}  // namespace prova
