// The encodings a Windows editor saves a document in, brought back to the
// single-byte text the compiler reads: UTF-16 (the editor's "Unicode"),
// always, and UTF-8 on request, when every character has a byte in
// Windows-1252 (the editor's "ANSI" on Western systems). Single-byte
// documents pass unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codifica {

enum class origine { un_byte, utf16_le, utf16_be, utf8 };

/// A document as the compiler will read it.
struct documento_convertito {
    std::string testo;               // single-byte text
    origine da = origine::un_byte;   // what it was saved as; un_byte: nothing converted
};

/// The first character that has no byte in Windows-1252, and where it stands
/// (line and column of characters, from 1).
struct carattere_senza_byte {
    uint32_t punto = 0;  // the Unicode code point; 0xFFFD for a broken sequence
    int32_t riga = 0;
    int32_t colonna = 0;
};

/// The Windows-1252 byte of a code point, if it has one.
std::optional<unsigned char> byte_1252(uint32_t punto);

/// The text holds UTF-16: a byte-order mark (FF FE or FE FF), or NUL bytes at
/// the even or odd places of an ASCII-heavy text. Returns the byte order.
std::optional<origine> sembra_utf16(std::string_view byte);

/// The text is valid UTF-8 with at least one character of more than one byte
/// (or starts with the UTF-8 byte-order mark).
bool sembra_utf8(std::string_view byte);

/// Decodes UTF-16 (`da`: its byte order; a byte-order mark is dropped) or
/// UTF-8 into Windows-1252; single-byte text is returned as it is. On a character with no byte, or a broken
/// sequence, fills `senza_byte` and returns nothing.
std::optional<std::string> in_1252(std::string_view byte, origine da, carattere_senza_byte& senza_byte);

/// "U+00E8" and the character itself in UTF-8, for a message.
std::string nome_carattere(uint32_t punto);

}  // namespace codifica
