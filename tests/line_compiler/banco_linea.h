// A small fixture for the line compiler: a folder kept in memory, the
// scenario identity, and documents written from a list of lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/nomi_file.h"
#include "records/profilo.h"
#include "records/records.h"
#include "line_compiler/compila_linea.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace prova_linea {

/// Lines joined with CR LF, each line closed by it.
inline std::string righe(std::initializer_list<std::string_view> linee) { return prova::crlf(linee); }

/// A general section for a line of 1000 m: 8000 m of plan, cells 0 to 160,
/// positions up to 7900 m in range.
inline std::string generale_corto() { return righe({"[generale]", "lunghezza percorso, 1000", "[curve]"}); }

/// A whole document: the short general section, the given body, "[fine]".
inline std::string documento(std::initializer_list<std::string_view> corpo) {
    return generale_corto() + righe(corpo) + righe({"[fine]"});
}

class banco_linea : public ::testing::Test {
protected:
    banco_linea() {
        prova::prepara_stato(s, fs, "/programma");
        s.genera_profilo = 1;
    }

    std::string percorso() const { return percorso_linea_txt(s); }
    bool documento_presente() { return fs.esiste(percorso()); }

    /// Writes `testo` as the line document and compiles it.
    bool compila(const std::string& testo) {
        fs.file[percorso()] = testo;
        return compila_linea(s);
    }

    const cella& cl(int n) const { return s.celle.at(static_cast<size_t>(n)); }
    const voce_stazione& voce(int n) const { return s.tabella_stazioni.at(static_cast<size_t>(n)); }

    /// Row r of the track plan, as the writer computes it; the rows are
    /// computed once after the compile, on the first call.
    const riga_profilo& riga(int64_t r) const {
        if (righe_calcolate_.empty()) righe_calcolate_ = tutte_le_righe(s.profilo_linea);
        return righe_calcolate_.at(static_cast<size_t>(r));
    }

    piattaforma::file_in_memoria fs;
    stato_compilazione s;

private:
    mutable std::vector<riga_profilo> righe_calcolate_;
};

}  // namespace prova_linea
