// The identity markers and codes stamped into entry 85 and cell 1.
#include "code_pass/codici_identita.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The identity text of train "670" on scenario "Verzana_Lopri" is
// "670" + "verzana_lopri" + "kkmmppqqrrssttvvwwzzbbddff"; its first 25
// characters are "670verzana_loprikkmmppqqr". Their codes, position by position:
//   6 54, 7 55, 0 48, v 118, e 101, r 114, z 122, a 97, n 110, a 97, _ 95,
//   l 108, o 111, p 112, r 114, i 105, k 107, k 107, m 109, m 109, p 112,
//   p 112, q 113, q 113, r 114.
constexpr int32_t codice_semplice_670 =                  // plain sum
    54 + 55 + 48 +                                        // "670"
    118 + 101 + 114 + 122 + 97 + 110 + 97 + 95 + 108 +   // "verzana_l"
    111 + 112 + 114 + 105 +                               // "opri"
    107 + 107 + 109 + 109 + 112 + 112 + 113 + 113 + 114;  // "kkmmppqqr"
constexpr int32_t codice_pesato_670 =                     // code x position
    54 * 1 + 55 * 2 + 48 * 3 +
    118 * 4 + 101 * 5 + 114 * 6 + 122 * 7 + 97 * 8 + 110 * 9 + 97 * 10 + 95 * 11 + 108 * 12 +
    111 * 13 + 112 * 14 + 114 * 15 + 105 * 16 +
    107 * 17 + 107 * 18 + 109 * 19 + 109 * 20 + 112 * 21 + 112 * 22 + 113 * 23 + 113 * 24 + 114 * 25;
// 157 + 1404 + 996, and 308 + 13993 + 20973, added up by hand.
static_assert(codice_semplice_670 == 2557);
static_assert(codice_pesato_670 == 35274);

class codici_identita : public ::testing::Test {
protected:
    void SetUp() override {
        // What the compiler leaves besides the identity: header data in entry
        // 85, a station, and cells with their profiles, cell 1 included.
        s.tabella_stazioni[voce_scenario].inizio_m = 3;
        s.tabella_stazioni[voce_scenario].posizione_m = 1;
        s.tabella_stazioni[1].nome_voce = "Orte";
        s.tabella_stazioni[1].posizione_m = 82000;
        cella con_profilo;
        con_profilo.codice_velocita = 30;
        con_profilo.codice_pendenza = 100;
        con_profilo.codice_aderenza = 7;
        s.celle.assign(41, con_profilo);
        s.ultima_cella = 40;
        s.celle[1].preavviso = 84;
        s.celle[1].tipo_montagna = 2;
        s.celle[5].tipo_cella = cella_segnale;
        s.celle[5].valore_1 = 42;
        identita("670", "Verzana_Lopri");
    }

    /// The names as the compiler copies them into entries 86 and 85.
    void identita(const std::string& treno, const std::string& scenario) {
        s.tabella_stazioni[voce_treno].nome_voce = treno;
        s.tabella_stazioni[voce_scenario].nome_voce = scenario;
    }

    stato_compilazione s;
};

TEST_F(codici_identita, testo_dell_identita_incorporata) {
    EXPECT_EQ(testo_identita(s), "670verzana_loprikkmmppqqrrssttvvwwzzbbddff");
}

TEST_F(codici_identita, timbra_marcatori_e_codici_dell_identita_incorporata) {
    stato_compilazione atteso = s;
    atteso.tabella_stazioni[voce_scenario].numero_a = 610;
    atteso.tabella_stazioni[voce_scenario].tempo_s = codice_pesato_670;
    atteso.celle[1].valore_1 = 5121;
    atteso.celle[1].valore_2 = static_cast<int16_t>(codice_semplice_670);

    EXPECT_EQ(timbra_identita(s), 0);

    EXPECT_EQ(s.tabella_stazioni, atteso.tabella_stazioni);  // nothing else in the table moves
    EXPECT_EQ(s.celle, atteso.celle);                        // nor in the cells
}

TEST_F(codici_identita, i_codici_non_dipendono_dai_dati_della_linea) {
    stato_compilazione altro;
    altro.tabella_stazioni[voce_treno].nome_voce = "670";
    altro.tabella_stazioni[voce_scenario].nome_voce = "Verzana_Lopri";
    EXPECT_EQ(codice_gara_og(altro), codice_semplice_670);
    EXPECT_EQ(codice_gara_st(altro), codice_pesato_670);
}

/// Variants of the identity and the codes worked out from the built-in ones.
struct caso_identita {
    const char* nome;
    const char* treno;
    const char* scenario;
    int32_t semplice;
    int32_t pesato;
};

class varianti_identita : public codici_identita, public ::testing::WithParamInterface<caso_identita> {};

TEST_P(varianti_identita, codici) {
    const auto& caso = GetParam();
    identita(caso.treno, caso.scenario);
    EXPECT_EQ(codice_gara_og(s), caso.semplice);
    EXPECT_EQ(codice_gara_st(s), caso.pesato);
}

INSTANTIATE_TEST_SUITE_P(
    casi, varianti_identita,
    ::testing::Values(
        // Upper and lower case give the same codes.
        caso_identita{"maiuscole", "670", "VERZANA_LOPRI", codice_semplice_670, codice_pesato_670},
        caso_identita{"minuscole", "670", "verzana_lopri", codice_semplice_670, codice_pesato_670},
        caso_identita{"miste", "670", "vErZaNa_LoPrI", codice_semplice_670, codice_pesato_670},
        // Swapping '6' (54, position 1) and '7' (55, position 2): the plain
        // sum stays, the weighted one moves by 55 x 1 + 54 x 2 - 54 x 1 - 55 x 2 = -1.
        caso_identita{"scambio_6_7", "760", "Verzana_Lopri", codice_semplice_670, codice_pesato_670 - 1},
        // Swapping 'r' (114, position 6) and 'z' (122, position 7):
        // 122 x 6 + 114 x 7 - 114 x 6 - 122 x 7 = 48 - 56 = -8.
        caso_identita{"scambio_r_z", "670", "Vezrana_Lopri", codice_semplice_670, codice_pesato_670 - 8},
        // The degree sign (176 in the single-byte code page) for '_' (95) at
        // position 11: +81 to the plain sum, +81 x 11 = +891 to the weighted one.
        caso_identita{"carattere_non_ascii", "670", "Verzana\xB0Lopri", codice_semplice_670 + 81,
                      codice_pesato_670 + 891}),
    [](const auto& info) { return std::string(info.param.nome); });

// A scenario name long enough to put its own characters at positions 25 to
// 27 of the identity text: "670" + "Verzana_Lopri_Orte_Terni" puts its 'r'
// (name character 22) at position 25, 'n' at 26 and 'i' at 27.
TEST_F(codici_identita, contano_solo_i_primi_25_caratteri) {
    identita("670", "Verzana_Lopri_Orte_Terni");
    const int32_t semplice = codice_gara_og(s);
    const int32_t pesato = codice_gara_st(s);

    identita("670", "Verzana_Lopri_Orte_TerXi");  // 26th character
    EXPECT_EQ(codice_gara_og(s), semplice);
    EXPECT_EQ(codice_gara_st(s), pesato);

    identita("670", "Verzana_Lopri_Orte_TernX");  // 27th character
    EXPECT_EQ(codice_gara_og(s), semplice);
    EXPECT_EQ(codice_gara_st(s), pesato);

    identita("670", "Verzana_Lopri_Orte_Tesni");  // 25th: 'r' 114 becomes 's' 115
    EXPECT_EQ(codice_gara_og(s), semplice + 1);
    EXPECT_EQ(codice_gara_st(s), pesato + 25);
}

TEST_F(codici_identita, senza_celle_non_timbra_nulla) {
    for (size_t celle : {0, 1}) {
        SCOPED_TRACE(std::to_string(celle) + " celle");
        s.celle.assign(celle, cella{});
        const stato_compilazione prima = s;
        EXPECT_EQ(timbra_identita(s), 0);
        EXPECT_EQ(s.tabella_stazioni, prima.tabella_stazioni);
        EXPECT_EQ(s.celle, prima.celle);
    }
}

// ---------------------------------------------------------------------------
// A slot already taken: the stamping says which code, and stamps nothing at
// all (not even the markers when only a code slot is taken); the caller
// reports it and ends the run.

struct caso_slot_occupato {
    const char* nome;
    int16_t numero_a_85;
    int32_t tempo_s_85;
    int16_t valore_1_cella_1;
    int16_t valore_2_cella_1;
    int32_t codice;
};

class slot_occupato : public codici_identita, public ::testing::WithParamInterface<caso_slot_occupato> {};

TEST_P(slot_occupato, dice_il_codice_e_non_timbra_nulla) {
    const auto& caso = GetParam();
    s.tabella_stazioni[voce_scenario].numero_a = caso.numero_a_85;
    s.tabella_stazioni[voce_scenario].tempo_s = caso.tempo_s_85;
    if (caso.valore_1_cella_1 != 0) s.celle[1].tipo_cella = cella_segnale;  // a track item in cell 1
    s.celle[1].valore_1 = caso.valore_1_cella_1;
    s.celle[1].valore_2 = caso.valore_2_cella_1;
    const stato_compilazione prima = s;
    EXPECT_EQ(identita_occupata(s), caso.codice);
    EXPECT_EQ(timbra_identita(s), caso.codice);
    EXPECT_EQ(s.tabella_stazioni, prima.tabella_stazioni);
    EXPECT_EQ(s.celle, prima.celle);
}

INSTANTIATE_TEST_SUITE_P(
    casi, slot_occupato,
    ::testing::Values(
        caso_slot_occupato{"oggetto_in_cella_1", 0, 0, 42, 0, 1250},
        caso_slot_occupato{"stazione_nella_voce_85", 7, 0, 0, 0, 1250},
        // The markers are tested first.
        caso_slot_occupato{"marcatore_e_codice", 7, 99, 0, 0, 1250},
        caso_slot_occupato{"codice_nella_voce_85", 0, 99, 0, 0, 1251},
        caso_slot_occupato{"codice_in_cella_1", 0, 0, 0, 11, 1251},
        caso_slot_occupato{"codice_negativo_in_cella_1", 0, 0, 0, -1, 1251}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
