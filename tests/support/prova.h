// The one test-support header: what tests across the rooms share.
//   - documents as CR LF lines (crlf), or with another line end;
//   - a build state of the built-in scenario, its files in memory or on disk
//     (prepara_stato);
//   - the built-in scenario's name, train number and file names, written out
//     by hand so that a test holds the program's names against them;
//   - temporary folders, whole-file reads and writes and running a built
//     program (support/cartella_temporanea.h, included here).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/sistema_file.h"
#include "records/records.h"
#include "support/cartella_temporanea.h"

namespace prova {

/// A document made of these lines, each ended by `fine` (the last one too).
template <class Righe>
std::string con_fine_riga(const Righe& righe, std::string_view fine) {
    std::string testo;
    for (const auto& r : righe) {
        testo += r;
        testo += fine;
    }
    return testo;
}

/// A document made of these lines, each ended by CR LF (the last one too).
template <class Righe>
std::string crlf(const Righe& righe) {
    return con_fine_riga(righe, "\r\n");
}
inline std::string crlf(std::initializer_list<std::string_view> righe) { return crlf<>(righe); }

// The built-in scenario: its name, its train and the eight files of a run.
inline const std::string nome_scenario = "Verzana_Lopri";
inline const std::string numero_treno = "670";
inline const std::string file_linea_txt = "Verzana_Lopri_linea.txt";
inline const std::string file_treno_txt = "Verzana_Lopri_670-.txt";
inline const std::string file_scheda = "Verzana_Lopri_670_scheda_treno.txt";
inline const std::string file_rallentamenti = "Verzana_Lopri_670_rallentamenti.txt";
inline const std::string file_note = "Verzana_Lopri_670_note.txt";
inline const std::string file_profilo = "Verzana_Lopri_linea.dat";
inline const std::string file_tabella = "Verzana_Lopri_670.sim";
inline const std::string file_celle = "Verzana_Lopri_670.dat";

/// `s` made ready for a build of the built-in scenario in `cartella`, its
/// files kept by `file` (a piattaforma::file_in_memoria, mostly).
inline void prepara_stato(stato_compilazione& s, piattaforma::sistema_file& file, const std::string& cartella) {
    s.cartella = cartella;
    s.nome_scenario = nome_scenario;
    s.numero_treno = numero_treno;
    s.file = &file;
}

}  // namespace prova
