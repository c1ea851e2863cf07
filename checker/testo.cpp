// Text: document text quoted in a finding, and text the simulator shows.
#include "checker/controllo_interno.h"

#include <cctype>

namespace verifica {

// Casts each byte to unsigned char before std::tolower, which is undefined for negative values
// other than EOF; the result follows the current C locale.
std::string minuscole(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Trims only spaces and tabs at both ends and returns a view into t: for "  ab\t", a = 2 and b =
// 3, so substr(2, 2) gives "ab"; an empty or all-blank text gives an empty view.
std::string_view senza_blank(std::string_view t) {
    const size_t a = t.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const size_t b = t.find_last_not_of(" \t");
    return t.substr(a, b - a + 1);
}

// A valid UTF-8 sequence of two or more bytes at i: its length, else 0.
size_t sequenza_utf8(std::string_view t, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char c = b(i);
    // Lead bytes C2–DF, E0–EF and F0–F4 announce 2, 3 or 4 bytes, and each following byte must
    // have the form 10xxxxxx; for "è" (C3 A8) the result is 2.
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

std::string n(int64_t v) { return std::to_string(v); }

std::string apici(std::string_view t) {
    std::string r;
    r.reserve(t.size() + 2);
    r.push_back('\'');
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '\t') {
            r.append("\\t");
        } else if (c < 0x80) {
            r.push_back(static_cast<char>(c));
        } else if (const size_t lunga = sequenza_utf8(t, i); lunga != 0) {
            r.append(t.substr(i, lunga));
            i += lunga - 1;
        } else {
            r.push_back(static_cast<char>(0xC0 | (c >> 6)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    r.push_back('\'');
    return r;
}

void controllo::testo_mostrato(std::string_view t, const char* cosa) {
    for (size_t i = 0; i < t.size(); ++i)
        if (static_cast<unsigned char>(t[i]) >= 0x80 && sequenza_utf8(t, i) != 0) {
            avviso("testo_multibyte", std::string(cosa) + " " + apici(t) +
                                          " contiene caratteri UTF-8 di più byte: il simulatore mostra un "
                                          "carattere per byte; nel Blocco note salva come «ANSI» (testo a un "
                                          "byte per carattere), o compila con --converti-utf8");
            return;
        }
}

}  // namespace verifica
