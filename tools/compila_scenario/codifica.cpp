/*
 * Turns a document's bytes into the single-byte Windows-1252 text the compiler reads. sembra_utf16
 * and sembra_utf8 guess the encoding from the bytes, and in_1252 then decodes the text one
 * character at a time. It uses leggi_utf8 or leggi_utf16 for that, maps each code point through
 * byte_1252, and stops at the first character without a byte, giving its line and column.
 * nome_carattere formats that code point for the error message; the only shared data is the
 * constant table.
 */
#include "codifica.h"

#include <array>
#include <cstdio>

namespace codifica {

namespace {

// Windows-1252 at 0x80..0x9F; 0: no character there.
constexpr std::array<uint16_t, 32> alti_1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Both decoders return this for broken input, so by value alone it cannot be told apart from a
// correctly encoded U+FFFD.
constexpr uint32_t sostituto = 0xFFFD;

// One UTF-8 character from `i`; advances `i`. A broken sequence gives the
// replacement character.
uint32_t leggi_utf8(std::string_view t, size_t& i) {
    const auto b = [&t](size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    size_t lunga = 0;
    uint32_t punto = 0, minimo = 0;
    // Example: lead 0xC3 gives lunga 2, punto 3; continuation 0xA8 adds its low six bits 0x28, so
    // (3 << 6) | 0x28 = 0xE8.
    if ((c & 0xE0) == 0xC0) lunga = 2, punto = c & 0x1F, minimo = 0x80;
    else if ((c & 0xF0) == 0xE0) lunga = 3, punto = c & 0x0F, minimo = 0x800;
    else if ((c & 0xF8) == 0xF0) lunga = 4, punto = c & 0x07, minimo = 0x10000;
    else {
        // A stray continuation byte or a lead of 0xF8 or more costs exactly one byte.
        ++i;
        return sostituto;
    }
    if (i + lunga > t.size()) {
        // A sequence cut off by the end of the text consumes the rest, so the caller's loop ends.
        i = t.size();
        return sostituto;
    }
    for (size_t k = 1; k < lunga; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Only the bytes before the bad one are consumed, so that byte starts the next
            // character.
            i += k;
            return sostituto;
        }
        punto = (punto << 6) | (b(i + k) & 0x3F);
    }
    i += lunga;
    // minimo rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (punto < minimo || punto > 0x10FFFF || (punto >= 0xD800 && punto <= 0xDFFF)) return sostituto;
    return punto;
}

// One UTF-16 character from `i` (two or four bytes); advances `i`. An odd
// last byte or a lone surrogate gives the replacement character.
uint32_t leggi_utf16(std::string_view t, size_t& i, bool grande) {
    const auto unita = [&t, grande](size_t k) {
        const auto a = static_cast<unsigned char>(t[k]), b = static_cast<unsigned char>(t[k + 1]);
        return static_cast<uint32_t>(grande ? (a << 8) | b : (b << 8) | a);
    };
    if (i + 2 > t.size()) {
        i = t.size();
        return sostituto;
    }
    const uint32_t u = unita(i);
    i += 2;
    // Any unit outside the surrogate range is a whole character.
    if (u < 0xD800 || u > 0xDFFF) return u;
    // A low surrogate first, or a high one as the last unit, is a lone surrogate; only its two
    // bytes are consumed.
    if (u >= 0xDC00 || i + 2 > t.size()) return sostituto;
    const uint32_t basso = unita(i);
    if (basso < 0xDC00 || basso > 0xDFFF) return sostituto;
    i += 2;
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((u - 0xD800) << 10) + (basso - 0xDC00);
}

}  // namespace

std::optional<unsigned char> byte_1252(uint32_t punto) {
    // Below 0x80 and from 0xA0 to 0xFF the code point is its own byte; only 0x80 to 0x9F need the
    // table.
    if (punto < 0x80 || (punto >= 0xA0 && punto <= 0xFF)) return static_cast<unsigned char>(punto);
    for (size_t k = 0; k < alti_1252.size(); ++k)
        if (alti_1252[k] != 0 && alti_1252[k] == punto) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

std::optional<origine> sembra_utf16(std::string_view t) {
    if (t.size() >= 2 && static_cast<unsigned char>(t[0]) == 0xFF && static_cast<unsigned char>(t[1]) == 0xFE)
        return origine::utf16_le;
    if (t.size() >= 2 && static_cast<unsigned char>(t[0]) == 0xFE && static_cast<unsigned char>(t[1]) == 0xFF)
        return origine::utf16_be;
    // Without a mark: text of mostly ASCII letters has a NUL in every
    // character's high byte. At least half of the pairs must show it.
    size_t zeri_pari = 0, zeri_dispari = 0;
    for (size_t k = 0; k + 1 < t.size(); k += 2) {
        // Example: "A\0B\0" counts 2 odd zeros over 2 pairs, so it is taken as little-endian.
        zeri_pari += t[k] == '\0' && t[k + 1] != '\0';
        zeri_dispari += t[k] != '\0' && t[k + 1] == '\0';
    }
    const size_t coppie = t.size() / 2;
    // Fewer than two bytes give no pairs and no guess.
    if (coppie == 0) return std::nullopt;
    if (zeri_dispari * 2 >= coppie && zeri_dispari > zeri_pari) return origine::utf16_le;
    if (zeri_pari * 2 >= coppie && zeri_pari > zeri_dispari) return origine::utf16_be;
    return std::nullopt;
}

bool sembra_utf8(std::string_view t) {
    if (t.substr(0, 3) == "\xEF\xBB\xBF") return true;
    bool lunghi = false;
    for (size_t i = 0; i < t.size();) {
        const size_t prima = i;
        // leggi_utf8 gives the same value for a broken sequence and for an encoded replacement
        // character, so the bytes are compared to tell them apart.
        if (leggi_utf8(t, i) == sostituto && t.substr(prima, 3) != "\xEF\xBF\xBD") return false;
        lunghi = lunghi || i - prima > 1;
    }
    // Pure ASCII returns false and so stays single-byte.
    return lunghi;
}

std::optional<std::string> in_1252(std::string_view t, origine da, carattere_senza_byte& senza_byte) {
    size_t i = 0;
    if (da == origine::utf8 && t.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    if ((da == origine::utf16_le || da == origine::utf16_be) && t.size() >= 2) {
        const auto a = static_cast<unsigned char>(t[0]), b = static_cast<unsigned char>(t[1]);
        // A mark is skipped only when it matches `da`; an opposite mark is decoded as a character.
        if ((a == 0xFF && b == 0xFE && da == origine::utf16_le) || (a == 0xFE && b == 0xFF && da == origine::utf16_be))
            i = 2;
    }
    std::string testo;
    testo.reserve(t.size());
    int32_t riga = 1, colonna = 1;
    // Single-byte text is Windows-1252 already: only a NUL is refused.
    if (da == origine::un_byte) {
        // Lines and columns are counted here only to place a refused NUL.
        for (char c : t) {
            if (c == '\0') {
                senza_byte = {0, riga, colonna};
                return std::nullopt;
            }
            if (c == '\n') ++riga, colonna = 1;
            else ++colonna;
        }
        return std::string(t);
    }
    while (i < t.size()) {
        uint32_t punto = 0;
        if (da == origine::utf8)
            punto = leggi_utf8(t, i);
        else
            punto = leggi_utf16(t, i, da == origine::utf16_be);
        // A broken sequence has no byte, nor has NUL in a text document.
        const std::optional<unsigned char> b = punto == sostituto ? std::nullopt : byte_1252(punto);
        // A NUL has a byte but is refused too.
        if (!b || punto == 0) {
            senza_byte = {punto, riga, colonna};
            return std::nullopt;
        }
        testo += static_cast<char>(*b);
        // Columns count characters, not bytes, so a two-byte UTF-8 letter advances the column by
        // one.
        if (punto == '\n') ++riga, colonna = 1;
        else ++colonna;
    }
    return testo;
}

std::string nome_carattere(uint32_t punto) {
    char codice[16];
    std::snprintf(codice, sizeof codice, "U+%04X", static_cast<unsigned>(punto));
    std::string utf8;
    // Control, broken or out-of-range values are shown only as a code.
    if (punto == 0 || punto == sostituto || (punto >= 0xD800 && punto <= 0xDFFF) || punto > 0x10FFFF || punto < 0x20)
        return codice;
    if (punto < 0x80) {
        utf8 = static_cast<char>(punto);
    } else if (punto < 0x800) {
        utf8 += static_cast<char>(0xC0 | (punto >> 6));
        utf8 += static_cast<char>(0x80 | (punto & 0x3F));
    } else if (punto < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (punto >> 12));
        utf8 += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (punto >> 18));
        utf8 += static_cast<char>(0x80 | ((punto >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (punto & 0x3F));
    }
    // Width 4 is a minimum: 0x1F600 gives "U+1F600" and its four UTF-8 bytes.
    return std::string(codice) + " «" + utf8 + "»";
}

}  // namespace codifica
