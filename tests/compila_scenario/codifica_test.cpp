// The encodings a Windows editor saves in, brought to single-byte text: the
// byte of each character worked out from the Windows-1252 table, and the
// first character without one named with its line and column.
#include <gtest/gtest.h>

#include <string>

#include "codifica.h"

namespace {

using codifica::origine;

// "Città €" in each encoding, and in Windows-1252: à is E0, € is 80.
const std::string atteso_1252 = "Citt\xE0 \x80\r\n";

// One conversion case: the bytes as an editor saved them, the encoding they are read as, and the
// name gtest gives the case.
struct caso_conversione {
    const char* nome;
    std::string byte;
    origine da;
};

// gtest calls this to print a failing parameter, so a case shows as its name and not as raw bytes
// that may hold NULs.
void PrintTo(const caso_conversione& c, std::ostream* os) { *os << c.nome; }

class conversione : public ::testing::TestWithParam<caso_conversione> {};

// A UTF-16 input must be recognised as the very encoding it is read as, with or without BOM. A
// UTF-8 input must not look like UTF-16 and must look like UTF-8. Either way, the text in
// Windows-1252 must equal atteso_1252.
TEST_P(conversione, in_1252) {
    const caso_conversione& c = GetParam();
    if (c.da != origine::utf8) {
        EXPECT_EQ(codifica::sembra_utf16(c.byte), c.da);
    } else {
        EXPECT_EQ(codifica::sembra_utf16(c.byte), std::nullopt);
        EXPECT_TRUE(codifica::sembra_utf8(c.byte));
    }
    // in_1252 reports through senza the first character it cannot map, so a failed assertion
    // prints that character's name.
    codifica::carattere_senza_byte senza{};
    const auto testo = codifica::in_1252(c.byte, c.da, senza);
    ASSERT_TRUE(testo) << codifica::nome_carattere(senza.punto);
    EXPECT_EQ(*testo, atteso_1252);
}

// The lengths are explicit because the UTF-16 bytes hold NULs. For example, nine characters of two
// bytes each give 18, and the BOM adds 2 to make 20. In little-endian order € (U+20AC) is the pair
// AC 20.
INSTANTIATE_TEST_SUITE_P(
    codifica, conversione,
    ::testing::Values(
        caso_conversione{"utf16_le_con_bom",
                         std::string("\xFF\xFE" "C\0i\0t\0t\0\xE0\0 \0\xAC\x20\r\0\n\0", 20), origine::utf16_le},
        caso_conversione{"utf16_be_con_bom",
                         std::string("\xFE\xFF\0C\0i\0t\0t\0\xE0\0 \x20\xAC\0\r\0\n", 20), origine::utf16_be},
        caso_conversione{"utf16_le_senza_bom", std::string("C\0i\0t\0t\0\xE0\0 \0\xAC\x20\r\0\n\0", 18),
                         origine::utf16_le},
        caso_conversione{"utf8", "Citt\xC3\xA0 \xE2\x82\xAC\r\n", origine::utf8},
        caso_conversione{"utf8_con_bom", "\xEF\xBB\xBF" "Citt\xC3\xA0 \xE2\x82\xAC\r\n", origine::utf8}),
    [](const auto& info) { return std::string(info.param.nome); });

// What is not UTF-16 or UTF-8 stays as it is: single-byte text, with or
// without letters above 127.
TEST(codifica, il_testo_a_un_byte_non_si_riconosce_come_altro) {
    // Single-byte texts: \xB0 and \xE0 are not followed by UTF-8 continuation bytes, and "x" is a
    // single byte.
    for (const std::string& testo : {std::string("[generale]\r\nlunghezza percorso, 10000\r\n"),
                                    std::string("cartello_indicatore, 1500, (1\xB0 Bivio)\r\n"),
                                    std::string("Citt\xE0\r\n"), std::string("x")}) {
        EXPECT_EQ(codifica::sembra_utf16(testo), std::nullopt) << testo;
        EXPECT_FALSE(codifica::sembra_utf8(testo)) << testo;
    }
}

// The expected first unmappable character: its code point, and its line and column counted from 1.
struct caso_senza_byte {
    const char* nome;
    std::string byte;
    origine da;
    uint32_t punto;
    int32_t riga;
    int32_t colonna;
};

void PrintTo(const caso_senza_byte& c, std::ostream* os) { *os << c.nome; }

class senza_byte : public ::testing::TestWithParam<caso_senza_byte> {};

TEST_P(senza_byte, nomina_il_primo) {
    const caso_senza_byte& c = GetParam();
    codifica::carattere_senza_byte senza{};
    EXPECT_FALSE(codifica::in_1252(c.byte, c.da, senza));
    EXPECT_EQ(senza.punto, c.punto);
    EXPECT_EQ(senza.riga, c.riga);
    EXPECT_EQ(senza.colonna, c.colonna);
}

INSTANTIATE_TEST_SUITE_P(
    codifica, senza_byte,
    ::testing::Values(
        // Ł (U+0141) on the second line, third character.
        caso_senza_byte{"lettera_fuori_da_1252", std::string("a\0\r\0\n\0b\0c\0\x41\x01", 12), origine::utf16_le,
                        0x141, 2, 3},
        // A character beyond the 16 bits, as a surrogate pair: U+1F600.
        caso_senza_byte{"coppia_di_surrogati", std::string("\x3D\xD8\x00\xDE", 4), origine::utf16_le, 0x1F600, 1, 1},
        caso_senza_byte{"surrogato_solo", std::string("a\0\x00\xDC", 4), origine::utf16_le, 0xFFFD, 1, 2},
        caso_senza_byte{"byte_dispari_in_fondo", std::string("a\0b", 3), origine::utf16_le, 0xFFFD, 1, 2},
        caso_senza_byte{"nul", std::string("a\0\0\0", 4), origine::utf16_le, 0, 1, 2},
        caso_senza_byte{"posto_vuoto_di_1252", std::string("\x81\x00", 2), origine::utf16_le, 0x81, 1, 1},
        caso_senza_byte{"utf8_troncato", "ab\xC3", origine::utf8, 0xFFFD, 1, 3},
        caso_senza_byte{"utf8_troppo_lungo", "\xC0\xAF", origine::utf8, 0xFFFD, 1, 1},
        caso_senza_byte{"utf8_cinese", "\r\n\xE6\x9D\xB1", origine::utf8, 0x6771, 2, 1}),
    [](const auto& info) { return std::string(info.param.nome); });

// Code points keep their value as a byte, except in the 80–9F slots, which 1252 fills with other
// characters (€ at 80, ’ at 92, Ÿ at 9F) or leaves empty (81). Anything from U+0100 up with no
// slot has no byte.
TEST(codifica, byte_1252) {
    EXPECT_EQ(codifica::byte_1252(0x41), 0x41);
    EXPECT_EQ(codifica::byte_1252(0xB0), 0xB0);  // the degree sign of the built-in boards
    EXPECT_EQ(codifica::byte_1252(0x20AC), 0x80);
    EXPECT_EQ(codifica::byte_1252(0x2019), 0x92);
    EXPECT_EQ(codifica::byte_1252(0x178), 0x9F);
    EXPECT_EQ(codifica::byte_1252(0x81), std::nullopt);
    EXPECT_EQ(codifica::byte_1252(0x100), std::nullopt);
}

// The name is "U+" and at least four hex digits, then the character in UTF-8 between « and ».
// U+FFFD is named without the character.
TEST(codifica, nome_carattere) {
    EXPECT_EQ(codifica::nome_carattere(0x141), "U+0141 «\xC5\x81»");
    EXPECT_EQ(codifica::nome_carattere(0x1F600), "U+1F600 «\xF0\x9F\x98\x80»");
    EXPECT_EQ(codifica::nome_carattere(0xFFFD), "U+FFFD");
}

}  // namespace
