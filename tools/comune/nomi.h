// File names as both authors' tools compare them. Header only: the tools'
// libraries use it without the command line.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/percorso.h"

namespace comune {

/// Whether a name ends with `coda` (written in lower case), letters compared
/// without case, as the file names of Windows are.
inline bool finisce_con(const std::string& nome, const std::string& coda) {
    if (nome.size() < coda.size()) return false;
    for (size_t k = 0; k < coda.size(); ++k) {
        char a = nome[nome.size() - coda.size() + k];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != coda[k]) return false;
    }
    return true;
}

/// Whether two UTF-8 paths name the same file; false when either is missing.
inline bool stesso_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool uguali =
        std::filesystem::equivalent(piattaforma::percorso_utf8(a), piattaforma::percorso_utf8(b), ec);
    return !ec && uguali;
}

}  // namespace comune
