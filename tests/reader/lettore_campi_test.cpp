// The field reader: fields, delimiters, line ends, numbers and the end.
#include "reader/lettore_campi.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"

namespace {

// One read: 'T' a text field, 'N' a number field; what it yields, the line
// the reader then names, and whether the end has been reached.
struct lettura {
    char tipo;
    std::string testo;
    int32_t numero;
    int32_t riga;
    bool fine;
};

lettura T(std::string testo, int32_t riga, bool fine = false) { return {'T', std::move(testo), 0, riga, fine}; }
lettura N(int32_t numero, int32_t riga, bool fine = false) { return {'N', "", numero, riga, fine}; }

struct caso {
    const char* nome;
    std::string documento;
    std::vector<lettura> letture;
};

class lettore_in_tabella : public ::testing::TestWithParam<caso> {};

// Each expected read is checked in order: its value, then the line that riga() names after it,
// then alla_fine(); a wrong value is reported with its read number but the remaining reads still
// run.
TEST_P(lettore_in_tabella, legge_i_campi_attesi) {
    const caso& c = GetParam();
    lettore_campi l(c.documento);
    // Before any read riga() is 0, so the first read of every case, even on an empty document,
    // moves it to 1.
    EXPECT_EQ(l.riga(), 0);
    for (size_t i = 0; i < c.letture.size(); ++i) {
        const lettura& atteso = c.letture[i];
        SCOPED_TRACE("lettura " + std::to_string(i + 1));
        if (atteso.tipo == 'T')
            EXPECT_EQ(l.leggi_testo(), atteso.testo);
        else
            EXPECT_EQ(l.leggi_numero(), atteso.numero);
        EXPECT_EQ(l.riga(), atteso.riga);
        EXPECT_EQ(l.alla_fine(), atteso.fine);
    }
    // Once the last expected read has set alla_fine(), the next text read throws guasto_esecuzione
    // rather than returning an empty field.
    EXPECT_TRUE(l.alla_fine()) << "campi rimasti dopo l'ultima lettura attesa";
    EXPECT_THROW(l.leggi_testo(), guasto_esecuzione);
}

// Each case's name becomes the suffix of its test name (see the generator below), so names must be
// unique and usable in a test name; read kinds and results are listed in document order.
const caso casi[] = {
    {"numero_finisce_al_blank", "pendenza  , 4800   , 4\r\n[fine]\r\n",
     {T("pendenza  ", 1), N(4800, 1), N(4, 1), T("[fine]", 2, true)}},
    {"numeri_separati_da_blank", "orologio,    12              39            53 \r\n[fine]\r\n",
     {T("orologio", 1), N(12, 1), N(39, 1), N(53, 1), T("[fine]", 2, true)}},
    {"numero_seguito_da_testo_sulla_stessa_riga", "12 abc,d",
     {N(12, 1), T("abc", 1), T("d", 1, true)}},
    {"testo_tiene_blank_interni_e_finali", "   (Doppio   )(Bivio    ) ,x",
     {T("(Doppio   )(Bivio    ) ", 1), T("x", 1, true)}},
    {"riga_vuota_un_campo_vuoto", "a\r\n\r\nb\r\n", {T("a", 1), T("", 2), T("b", 3, true)}},
    {"fine_riga_lf", "a\nb\n\nc", {T("a", 1), T("b", 2), T("", 3), T("c", 4, true)}},
    {"fine_riga_cr", "a\rb\r\rc", {T("a", 1), T("b", 2), T("", 3), T("c", 4, true)}},
    {"fine_riga_miste", "a\r\n\nb\r\rc", {T("a", 1), T("", 2), T("b", 3), T("", 4), T("c", 5, true)}},
    {"campo_vuoto_tra_virgole", "5 ,,x", {N(5, 1), T("", 1), T("x", 1, true)}},
    {"numero_vuoto_vale_zero", "  ,  ,5\r\n", {N(0, 1), N(0, 1), N(5, 1, true)}},
    {"numero_a_fine_riga_consuma_blank_e_fine_riga", "5   \r\nx", {N(5, 1), T("x", 2, true)}},
    {"segni", "-4,+7,-0,-2147483648,2147483647", {N(-4, 1), N(7, 1), N(0, 1), N(-2147483648, 1), N(2147483647, 1, true)}},
    {"testo_non_numerico_vale_zero", "12abc,x4,--3,-,\t5,4.5,99999999999999999999x",
     {N(0, 1), N(0, 1), N(0, 1), N(0, 1), N(0, 1), N(0, 1), N(0, 1, true)}},
    {"virgolette_con_virgola_e_resto_scartato", "\"a, b\"  x,c\r\n", {T("a, b", 1), T("c", 1, true)}},
    {"virgolette_su_piu_righe", "\"a\r\nb\",c\r\nd", {T("a\r\nb", 1), T("c", 2), T("d", 3, true)}},
    {"virgolette_aperte_fino_alla_fine", "x,\"ab, c", {T("x", 1), T("ab, c", 1, true)}},
    {"virgola_finale_non_e_un_campo", "a,\r\n", {T("a", 1, true)}},
    {"righe_vuote_finali_non_sono_campi", "a\r\n\r\n  \r\n\n", {T("a", 1, true)}},
    {"documento_vuoto_un_campo_vuoto", "", {T("", 1, true)}},
    {"documento_di_soli_blank", "  \r\n \r\n", {T("", 1, true)}},
};

INSTANTIATE_TEST_SUITE_P(lettore_campi, lettore_in_tabella, ::testing::ValuesIn(casi),
                         [](const auto& info) { return std::string(info.param.nome); });

// Overflow throws, unlike non-numeric text, which yields 0: "99999999999999999999x" in the table
// gives 0, while "99999999999999999999999" here throws, and a trailing blank as in "+4294967296 "
// still counts as the number.
TEST(lettore_campi, numero_oltre_32_bit_e_un_guasto) {
    for (const char* testo : {"2147483648", "-2147483649", "99999999999999999999999", "+4294967296 "}) {
        lettore_campi l(testo);
        EXPECT_THROW(l.leggi_numero(), guasto_esecuzione) << testo;
    }
}

// leggi_numero_16 accepts -32768..32767 and leggi_numero_8 accepts 0..255; each bound is read once
// inside and once just outside, where 32768, -32769, 256 and -1 all throw.
TEST(lettore_campi, numeri_a_16_e_8_bit_devono_starci) {
    lettore_campi l("32767,-32768,255,0,32768,-32769,256,-1");
    EXPECT_EQ(l.leggi_numero_16(), 32767);
    EXPECT_EQ(l.leggi_numero_16(), -32768);
    EXPECT_EQ(l.leggi_numero_8(), 255);
    EXPECT_EQ(l.leggi_numero_8(), 0);
    EXPECT_THROW(l.leggi_numero_16(), guasto_esecuzione);
    EXPECT_THROW(l.leggi_numero_16(), guasto_esecuzione);
    EXPECT_THROW(l.leggi_numero_8(), guasto_esecuzione);
    EXPECT_THROW(l.leggi_numero_8(), guasto_esecuzione);
}

// A number as the document's last field sets alla_fine() just as a text field does, and a number
// read after it throws too.
TEST(lettore_campi, lettura_alla_fine_di_un_numero_e_un_guasto) {
    lettore_campi l("pendenza, 500");
    l.leggi_testo();
    EXPECT_EQ(l.leggi_numero(), 500);
    EXPECT_TRUE(l.alla_fine());
    EXPECT_THROW(l.leggi_numero(), guasto_esecuzione);
}

// Key fields are matched with A-Z folded to a-z and nothing else: not the
// bytes of accented letters, not the signs 0x20 apart from each other.
TEST(lettore_campi, chiave_senza_maiuscole) {
    // A key is found when it appears anywhere in the field after A-Z folding: "curvas4" holds "S",
    // "curva4" holds no "s", an empty key is found in any field and a non-empty key is never found
    // in an empty field.
    const struct {
        std::string_view campo, chiave;
        bool trovata;
    } casi[] = {
        {"CurvaS4", "curva", true},    {"curva", "CURVA", true},     {"curvas4", "S", true},
        {"curva4", "s", false},        {"Indicat", "indicat", true}, {"\xC0", "\xE0", false},
        {"[@]", "`", false},           {"{", "[", false},            {"", "a", false},
        {"pendenza", "", true},        {"zZ", "ZZ", true},           {"AZ", "az", true},
    };
    for (const auto& c : casi)
        EXPECT_EQ(contiene_senza_maiuscole(c.campo, c.chiave), c.trovata) << c.campo << " / " << c.chiave;
}

}  // namespace
