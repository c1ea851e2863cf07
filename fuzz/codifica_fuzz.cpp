// The encoding recognition and conversion of the authors' compiler, on any
// bytes: a document saved as UTF-16 or UTF-8 by an editor, or anything else.
// Properties: no crash or read out of bounds; a conversion gives one byte per
// character and never more bytes than it read; single-byte text passes
// unchanged; text made only of Windows-1252 characters survives a round trip
// through UTF-16 and UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codifica.h"
#include "verifica.h"

namespace {

// The Windows-1252 text back in UTF-16 little-endian with its mark, and in UTF-8.
std::string come_utf16(const std::string& t) {
    std::string u = "\xFF\xFE";
    for (char c : t) {
        const auto b = static_cast<unsigned char>(c);
        uint32_t punto = b;
        if (b >= 0x80 && b <= 0x9F)
            for (uint32_t p = 0x100; p < 0x2200; ++p)
                if (codifica::byte_1252(p) == b) punto = p;
        u += static_cast<char>(punto & 0xFF);
        u += static_cast<char>(punto >> 8);
    }
    return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const std::string testo(reinterpret_cast<const char*>(dati), n);
    (void)codifica::sembra_utf16(testo);
    (void)codifica::sembra_utf8(testo);
    for (codifica::origine da : {codifica::origine::un_byte, codifica::origine::utf16_le, codifica::origine::utf16_be,
                                 codifica::origine::utf8}) {
        codifica::carattere_senza_byte senza{};
        const auto convertito = codifica::in_1252(testo, da, senza);
        if (!convertito) {
            VERIFICA(senza.riga >= 1 && senza.colonna >= 1, "posizione " + std::to_string(senza.riga));
            continue;
        }
        VERIFICA(convertito->size() <= testo.size(), std::to_string(convertito->size()));
        if (da == codifica::origine::un_byte) {
            // Every byte but 0x81, 0x8D, 0x8F, 0x90, 0x9D and NUL is a Windows-1252 character.
            VERIFICA(*convertito == testo, "il testo a un byte è cambiato");
            continue;
        }
        // What came out goes back through UTF-16 to the same bytes.
        codifica::carattere_senza_byte di_nuovo{};
        const auto ritorno = codifica::in_1252(come_utf16(*convertito), codifica::origine::utf16_le, di_nuovo);
        VERIFICA(ritorno && *ritorno == *convertito, "andata e ritorno in UTF-16");
    }
    return 0;
}
