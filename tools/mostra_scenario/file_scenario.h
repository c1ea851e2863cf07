// The three binary files of one built scenario, read and checked: each file
// through the project's own checked decoder, then against each other, so
// that a listing is never made from a truncated, foreign or mismatched file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/records.h"

/// A file that cannot be shown: the message names the file and, where the
/// fault lies inside it, the byte offset.
struct file_illeggibile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Where the three files of one scenario are, by the builder's file-name rule.
struct nomi_scenario {
    std::string celle;     // NOME_NUMERO.dat
    std::string tabella;   // NOME_NUMERO.sim
    std::string profilo;   // NOME_linea.dat
};

nomi_scenario nomi_in_cartella(const std::string& cartella, const std::string& nome, const std::string& numero);

/// The largest file the builder can write of each kind (a line of at most
/// 1000000 m, texts of at most 65535 bytes): anything larger is refused
/// before it is read.
inline constexpr uint64_t byte_massimi_celle = 15u * (20140u + 1u);
inline constexpr uint64_t byte_massimi_tabella = 87u * (34u + 65535u);
inline constexpr uint64_t byte_massimi_profilo = 2u * 1007001u * 10u;

/// The decoded records of one scenario.
struct scenario {
    nomi_scenario nomi;
    std::vector<cella> celle;
    std::array<voce_stazione, voci_tabella> tabella{};
    std::optional<std::vector<riga_profilo>> profilo;  // none for a build without the line profile
};

/// The files' contents, already in memory.
struct contenuti_scenario {
    std::string celle;
    std::string tabella;
    std::optional<std::string> profilo;
};

/// Decodes and cross-checks contents already read; throws file_illeggibile.
scenario decodifica_scenario(const nomi_scenario& nomi, const contenuti_scenario& dati);

/// Reads one whole file, refusing a missing one, a folder, or one larger
/// than `massimo` bytes; throws file_illeggibile.
std::string leggi_file_scenario(const std::string& percorso, uint64_t massimo);

/// Reads and checks the files of a scenario; without the profile when
/// `con_profilo` is false.
scenario leggi_scenario(const nomi_scenario& nomi, bool con_profilo);
