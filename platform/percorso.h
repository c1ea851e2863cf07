// File names inside the programs are UTF-8 strings on every system.
#pragma once

#include <filesystem>
#include <string>

namespace piattaforma {

/// The path that a file name names. On Windows a plain std::string would be
/// read in the C library's character set, which is not UTF-8 there, so it
/// goes in as char8_t text; elsewhere the name's bytes are the path's, valid
/// UTF-8 or not.
inline std::filesystem::path percorso_utf8(const std::string& nome) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(nome.begin(), nome.end()));
#else
    return std::filesystem::path(nome);
#endif
}

}  // namespace piattaforma
