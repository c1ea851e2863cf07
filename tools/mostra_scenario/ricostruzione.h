// Documents rebuilt from a built scenario: a line description and a train
// description, written as an author would write them, that compile back to
// the scenario's files. The curves come from the track plan (curve.h), the
// rest from the cells and the table. The rebuilt documents are compiled
// in memory with the builder's own chain and held against the files: every
// field where the two builds part is named, so that a scenario no document
// can produce (a hand-edited file, a build that ended with an error) is
// told apart from one rebuilt whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_scenario.h"

/// One field where the files and the build of the rebuilt documents differ.
struct differenza_documenti {
    std::string file;             // the file's name, without its folder
    std::string dove;             // "cella 123", "voce 85", "riga 1001"
    std::string campo;            // the record field
    std::string valore_file;      // as built
    std::string valore_documenti; // as the rebuilt documents give it
};

struct documenti_ricostruiti {
    std::string linea;  // the line description, CR LF lines, the files' own bytes in texts
    std::string treno;  // the train description
    std::string nome, numero;  // the scenario name and train number the documents compile under
    /// What the files do not hold and the documents therefore lack.
    std::vector<std::string> mancanze;
    /// The differences, the first `differenze_elencate` of them; the count of all.
    std::vector<differenza_documenti> differenze;
    int64_t differenze_totali = 0;
    bool identici() const { return differenze_totali == 0; }
};

/// At most this many differences are listed; the rest are counted.
inline constexpr size_t differenze_elencate = 100;

/// Rebuilds the documents of a decoded scenario and compiles them in memory
/// to check them.
documenti_ricostruiti ricostruisci_documenti(const scenario& s);

/// The records of a build held in memory as a decoded scenario (the
/// plan's rows computed), for checking the round trip without files.
scenario scenario_da_stato(const stato_compilazione& s);

/// The cases where no document can give back what the files hold, as the
/// tool's message and the reference name them.
extern const char* const casi_senza_ritorno;
