/*
 * Escapes control bytes other than tab and newline, and DEL, as \x followed by two lowercase hex
 * digits; every other byte passes unchanged.
 */
#include "console.h"

namespace piattaforma {

std::string stampabile(std::string_view testo) {
    static const char cifre[] = "0123456789abcdef";
    std::string risultato;
    risultato.reserve(testo.size());
    for (char c : testo) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f) {
            risultato += "\\x";
            // For byte 0x1b the high nibble gives '1' and the low one 'b', so it becomes "\x1b".
            risultato += cifre[byte >> 4];
            risultato += cifre[byte & 0xf];
        } else {
            risultato += c;
        }
    }
    return risultato;
}

}  // namespace piattaforma
