// The set writer's journal: the names it gives its own files in a scenario
// folder, and the small text file that records a placement in progress, so
// that a run that dies halfway is finished (or undone) by the next one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace piattaforma {

/// The journal's name in the folder of the set it records.
inline constexpr std::string_view nome_giornale = ".~scenario.giornale";
/// Every temporary file of the set writer starts with this: a new file
/// waiting for its place, an old one kept until the set is in, a journal
/// being written.
inline constexpr std::string_view prefisso_temporaneo = ".~scenario-";

/// Whether a name in a folder belongs to the set writer (the journal or one
/// of its temporary files), never to a scenario.
bool e_file_del_giornale(std::string_view nome);

/// One file of a set. Names are bare file names in the set's folder.
struct voce_giornale {
    std::string posto;    // the name the file takes
    std::string nuovo;    // the new file, whole, waiting under a temporary name
    std::string vecchio;  // the earlier file kept under a temporary name; "" when there was none
};

struct giornale {
    bool indietro = false;  // the earlier set is being put back
    std::vector<voce_giornale> voci;
};

/// The journal's bytes.
std::string testo_giornale(const giornale& g);

/// The journal read back, or nothing when the bytes are not a whole journal
/// whose names all stay inside its folder.
std::optional<giornale> leggi_giornale(std::string_view testo);

}  // namespace piattaforma
