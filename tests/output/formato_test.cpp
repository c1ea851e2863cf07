// The three binary layouts, byte by byte, and their decoders.
#include "output/formato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "records/profilo.h"

namespace {

std::string byte(std::initializer_list<int> valori) {
    std::string s;
    for (int v : valori) s.push_back(static_cast<char>(v));
    return s;
}

TEST(file_celle, cella_quindici_byte_little_endian) {
    cella c;
    c.tipo_cella = 1;
    c.valore_1 = 5121;    // 0x1401
    c.valore_2 = -2;      // 0xFFFE
    c.valore_3 = 0x0102;
    c.valore_4 = -32768;  // 0x8000
    c.tempo_segnale = 201;
    c.preavviso = 84;
    c.tipo_montagna = 3;
    c.codice_velocita = 18;
    c.codice_pendenza = 104;
    c.codice_aderenza = 255;
    EXPECT_EQ(codifica_celle({c}),
              byte({1, 0x01, 0x14, 0xFE, 0xFF, 0x02, 0x01, 0x00, 0x80, 201, 84, 3, 18, 104, 255}));
}

TEST(file_celle, duemilacentoquarantuno_celle_sono_32115_byte) {
    std::vector<cella> celle(2141);
    celle[1].valore_1 = 5121;
    std::string dati = codifica_celle(celle);
    ASSERT_EQ(dati.size(), 32115u);
    EXPECT_EQ(static_cast<uint8_t>(dati[16]), 0x01);
    EXPECT_EQ(static_cast<uint8_t>(dati[17]), 0x14);
}

TEST(file_tabella, voce_orte_38_byte_con_lunghezza_a_14) {
    std::array<voce_stazione, voci_tabella> tabella{};
    voce_stazione& orte = tabella[3];
    orte.tipo_voce = 7;
    orte.inizio_m = 68000;     // 0x000109A0
    orte.fine_m = -1;
    orte.posizione_m = 68900;  // 0x00010D24
    orte.opzione_a = 2;
    orte.nome_voce = "Orte";
    orte.numero_a = 610;  // 0x0262
    orte.numero_b = -1;
    orte.numero_c = 3;
    orte.numero_d = 4;
    orte.numero_e = 5;
    orte.opzione_b = 6;
    orte.opzione_c = 7;
    orte.opzione_d = 8;
    orte.opzione_e = 9;
    orte.tempo_s = 45593;  // 12:39:53 = 0x0000B219
    std::string dati = codifica_tabella(tabella);
    ASSERT_EQ(dati.size(), 86 * 34 + 38u);

    std::string voce = dati.substr(3 * 34, 38);
    EXPECT_EQ(voce, byte({7, 0xA0, 0x09, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x24, 0x0D, 0x01, 0x00, 2,
                          0x04, 0x00, 'O', 'r', 't', 'e', 0x62, 0x02, 0xFF, 0xFF, 3, 0, 4, 0, 5, 0,
                          6, 7, 8, 9, 0x19, 0xB2, 0x00, 0x00}));
    EXPECT_EQ(dati.substr(0, 3 * 34), std::string(3 * 34, '\0'));
    EXPECT_EQ(dati.substr(3 * 34 + 38), std::string(83 * 34, '\0'));
}

TEST(file_tabella, il_prefisso_conta_i_byte_del_testo) {
    std::array<voce_stazione, voci_tabella> tabella{};
// GCC 12 at -O3 sees an overlapping copy in the assignment of a one-byte
// literal to a string (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    tabella[80].nome_voce = "\xB0";  // the degree sign is one byte
#pragma GCC diagnostic pop
    std::string dati = codifica_tabella(tabella);
    EXPECT_EQ(dati.size(), 87 * 34 + 1u);
    EXPECT_EQ(dati.substr(80 * 34 + 14, 3), byte({1, 0, 0xB0}));
}

TEST(file_profilo, un_elemento_per_etichetta_colonna_zero_poi_colonna_uno) {
    std::vector<riga_profilo> profilo = {
        {valore_profilo::da_intero(-2), valore_profilo::da_intero(300)},
        {valore_profilo::da_doppio(1.5), valore_profilo{}},
    };
    // 1.5 = 0x3FF8000000000000
    EXPECT_EQ(codifica_profilo(profilo),
              byte({2, 0, 0xFE, 0xFF,                       // row 0, x
                    5, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,    // row 1, x
                    2, 0, 0x2C, 0x01,                       // row 0, y
                    0, 0}));                                // row 1, y: empty
}

TEST(decodificatori, rileggono_quanto_scritto) {
    std::vector<cella> celle(40);
    for (size_t i = 0; i < celle.size(); ++i) {
        celle[i].tipo_cella = static_cast<uint8_t>(i);
        celle[i].valore_3 = static_cast<int16_t>(-100 * static_cast<int>(i));
        celle[i].codice_aderenza = static_cast<uint8_t>(255 - i);
    }
    EXPECT_EQ(decodifica_celle(codifica_celle(celle)), celle);

    std::array<voce_stazione, voci_tabella> tabella{};
    tabella[1].nome_voce = "Roma Termini";
    tabella[1].inizio_m = -500;
    tabella[86].tempo_s = -7;
    tabella[85].numero_a = 610;
    EXPECT_EQ(decodifica_tabella(codifica_tabella(tabella)), tabella);

    std::vector<riga_profilo> profilo = {{valore_profilo::da_intero(0), valore_profilo::da_intero(1)},
                                         {valore_profilo::da_doppio(-0.25), valore_profilo::da_doppio(1e300)},
                                         {valore_profilo{}, valore_profilo{}}};
    EXPECT_EQ(decodifica_profilo(codifica_profilo(profilo)), profilo);
}

TEST(decodificatori, rifiutano_file_troncati_o_malformati) {
    std::string tabella = codifica_tabella({});
    std::string profilo = codifica_profilo({{valore_profilo::da_doppio(2.0), valore_profilo::da_intero(1)}});
    struct caso {
        const char* nome;
        std::function<void()> decodifica;
        const char* messaggio;
    } casi[] = {
        {"celle non multiple di 15", [] { decodifica_celle(std::string(31, '\0')); }, "non un multiplo di 15"},
        {"tabella troncata", [&] { decodifica_tabella(tabella.substr(0, tabella.size() - 1)); }, "troncato"},
        {"tabella vuota", [] { decodifica_tabella(""); }, "troncato"},
        {"tabella con byte in più", [&] { decodifica_tabella(tabella + "x"); }, "oltre la voce 86"},
        {"testo oltre la fine", [] { decodifica_tabella(byte({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 'a'})); },
         "troncato"},
        {"doppio troncato", [&] { decodifica_profilo(profilo.substr(0, 5)); }, "troncato"},
        {"etichetta sconosciuta", [] { decodifica_profilo(byte({3, 0})); }, "etichetta 3"},
        {"colonne diverse", [] { decodifica_profilo(byte({0, 0, 0, 0, 0, 0})); }, "stessa lunghezza"},
    };
    for (const caso& c : casi) {
        SCOPED_TRACE(c.nome);
        try {
            c.decodifica();
            ADD_FAILURE() << "accettato";
        } catch (const formato_non_valido& e) {
            EXPECT_NE(std::string(e.what()).find(c.messaggio), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// ---- the line profile of a plan kept as runs ----

// A plan of `righe` rows, started, then traced in stretches: points up to
// row `fino` (included) turned by k.
struct tratto_di_prova {
    int64_t fino;
    double k;
};
struct caso_piano {
    const char* nome;
    int64_t righe;
    std::vector<tratto_di_prova> tratti;
    std::vector<int64_t> da_guardare;  // each checked alone and in a range around it
    int64_t prima_vuota;               // where the empty rows at the end start
};

void PrintTo(const caso_piano& c, std::ostream* os) { *os << c.nome; }

piano_profilo costruisci(const caso_piano& c) {
    piano_profilo piano;
    piano.crea(c.righe);
    piano.inizia();
    int64_t r = 2;
    for (const tratto_di_prova& t : c.tratti)
        for (; r <= t.fino; ++r) piano.aggiungi_punto(r, t.k);
    return piano;
}

bool stessi_bit(const riga_profilo& a, const riga_profilo& b) {
    for (size_t c = 0; c < 2; ++c)
        if (a[c].tag != b[c].tag || std::bit_cast<uint64_t>(a[c].numero) != std::bit_cast<uint64_t>(b[c].numero))
            return false;
    return true;
}

class piano_a_tratti : public ::testing::TestWithParam<caso_piano> {};

// The profile is written in pieces placed in the file (8001 rows take
// several), which cover it exactly once and give the bytes the writer of
// whole rows gives; the rows computed on demand for a range are the rows the
// file holds, bit for bit, at the places where the plan changes.
TEST_P(piano_a_tratti, profilo_scritto_a_pezzi_e_righe_su_richiesta) {
    const caso_piano& c = GetParam();
    const piano_profilo piano = costruisci(c);
    std::map<uint64_t, std::string> pezzi;
    scrivi_profilo(piano, [&](uint64_t posizione, std::string_view pezzo) {
        EXPECT_LE(pezzo.size(), byte_blocco_profilo);
        EXPECT_TRUE(pezzi.emplace(posizione, std::string(pezzo)).second) << "due pezzi a " << posizione;
    });
    std::string scritto;
    for (const auto& [posizione, pezzo] : pezzi) {
        ASSERT_EQ(posizione, scritto.size()) << "buco o sovrapposizione";
        scritto += pezzo;
    }
    EXPECT_TRUE(scritto == codifica_profilo(tutte_le_righe(piano)));
    // Pieces end at each block boundary of the file and at the end of each
    // column, nowhere else.
    const uint64_t colonna = scritto.size() / 2;
    std::vector<uint64_t> fini, attese;
    for (const auto& [posizione, pezzo] : pezzi) fini.push_back(posizione + pezzo.size());
    for (uint64_t confine = byte_blocco_profilo; confine < 2 * colonna; confine += byte_blocco_profilo)
        if (confine != colonna) attese.push_back(confine);
    attese.push_back(colonna);
    attese.push_back(2 * colonna);
    std::sort(attese.begin(), attese.end());
    EXPECT_EQ(fini, attese);

    const std::vector<riga_profilo> file = decodifica_profilo(scritto);
    ASSERT_EQ(static_cast<int64_t>(file.size()), c.righe);
    for (int64_t r : c.da_guardare) {
        SCOPED_TRACE(r);
        for (auto [da, a] : {std::pair{r, r + 1}, std::pair{r - 2, std::min(r + 3, c.righe)}}) {
            const std::vector<riga_profilo> calcolate = righe_profilo(piano, da, a);
            ASSERT_EQ(static_cast<int64_t>(calcolate.size()), a - da);
            for (int64_t i = da; i < a; ++i)
                EXPECT_TRUE(stessi_bit(calcolate[static_cast<size_t>(i - da)], file[static_cast<size_t>(i)])) << i;
        }
    }
    EXPECT_EQ(file[static_cast<size_t>(c.prima_vuota - 1)][1].tag, valore_profilo::doppio);
    for (int64_t r = c.prima_vuota; r < c.righe; ++r) ASSERT_EQ(file[static_cast<size_t>(r)], riga_profilo{}) << r;
}

INSTANTIATE_TEST_SUITE_P(
    tratti, piano_a_tratti,
    ::testing::Values(
        // Straight to 100, turned from 101 to 150, straight again to 7998.
        caso_piano{"estremi_di_una_curva", 8001, {{100, 0}, {150, 0.001}, {7998, 0}}, {2, 100, 101, 150, 151, 7998}, 7999},
        // One way from 11 to 20, the other way from 21 to 25.
        caso_piano{"curva_sovrapposta", 8001, {{10, 0}, {20, 0.001}, {25, -0.001}, {7998, 0}}, {10, 11, 20, 21, 25, 26}, 7999},
        // A curve stopped at the plan's last row: no empty row after it.
        caso_piano{"curva_fino_all_ultima_riga", 8001, {{7900, 0}, {8000, 0.0001}}, {7900, 7901, 7999, 8000}, 8001},
        // An early stop: the rows after the last point stay empty.
        caso_piano{"fermata_anticipata", 8001, {{100, 0}, {110, 0.001}}, {100, 110, 111, 112, 7999}, 111}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(piano_a_tratti_a_mano, prima_riga_girata_dopo_un_rettilineo) {
    // Straight along +y to (0, 100); then dx = 0, dy = 1 and row 101 is
    // (0 + (0 + 0.001 x 1), 100 + (1 - 0.001 x 0)) = (0.001, 101).
    const piano_profilo piano = costruisci({"", 200, {{100, 0}, {101, 0.001}}, {}, 0});
    const auto righe = righe_profilo(piano, 100, 102);
    EXPECT_EQ(righe[0], (riga_profilo{valore_profilo::da_doppio(0), valore_profilo::da_doppio(100)}));
    EXPECT_EQ(righe[1], (riga_profilo{valore_profilo::da_doppio(0.001), valore_profilo::da_doppio(101)}));
}

// Points appended a range at a time fail as they would one by one: at the
// first row a point reads or writes outside the plan, or at a point out of
// order, with the points before it already in.
struct caso_punti {
    const char* nome;
    int64_t righe;       // 0: no plan
    int64_t gia_fino_a;  // points already traced up to this row (1: none)
    int64_t da, a;
    const char* errore;  // nullptr: no failure
    int64_t fine_punti;  // afterwards
};

void PrintTo(const caso_punti& c, std::ostream* os) { *os << c.nome; }

class punti_a_intervalli : public ::testing::TestWithParam<caso_punti> {};

TEST_P(punti_a_intervalli, come_uno_alla_volta) {
    const caso_punti& c = GetParam();
    piano_profilo piano;
    if (c.righe > 0) {
        piano.crea(c.righe);
        piano.inizia();
        piano.aggiungi_punti(2, c.gia_fino_a + 1, 0.001);
    }
    try {
        piano.aggiungi_punti(c.da, c.a, 0.001);
        EXPECT_EQ(c.errore, nullptr);
    } catch (const guasto_esecuzione& e) {
        ASSERT_NE(c.errore, nullptr) << e.what();
        EXPECT_STREQ(e.what(), c.errore);
    }
    EXPECT_EQ(piano.fine_punti(), c.fine_punti);
    // One k: one run, however the points came.
    EXPECT_LE(piano.tratti().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    casi, punti_a_intervalli,
    ::testing::Values(
        caso_punti{"fino_all_ultima_riga", 10, 1, 2, 10, nullptr, 10},
        caso_punti{"vuoto", 10, 5, 6, 6, nullptr, 6},
        caso_punti{"di_seguito", 10, 5, 6, 9, nullptr, 9},
        caso_punti{"oltre_l_ultima_riga", 10, 1, 2, 12, "riga 10 del profilo inesistente", 10},
        caso_punti{"tutto_oltre", 10, 9, 10, 12, "riga 10 del profilo inesistente", 10},
        caso_punti{"senza_piano", 0, 1, 2, 5, "riga 0 del profilo inesistente", 2},
        caso_punti{"piano_di_due_righe", 2, 1, 2, 3, "riga 2 del profilo inesistente", 2},
        caso_punti{"prima_della_riga_2", 10, 1, 1, 3, "riga -1 del profilo inesistente", 2},
        caso_punti{"indietro", 10, 5, 4, 8, "riga 4 del profilo fuori ordine", 6},
        caso_punti{"con_un_salto", 10, 5, 7, 8, "riga 7 del profilo fuori ordine", 6}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(piano_a_tratti_a_mano, senza_righe_o_con_la_sola_prima) {
    piano_profilo piano;
    EXPECT_EQ(codifica_profilo(piano), "");
    EXPECT_TRUE(righe_profilo(piano, 0, 5).empty());
    piano.crea(1);
    EXPECT_THROW(piano.inizia(), guasto_esecuzione);
    // Row 0 holds the integer origin in both columns.
    EXPECT_EQ(codifica_profilo(piano), byte({2, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(righe_profilo(piano, 0, 5),
              (std::vector<riga_profilo>{{valore_profilo::da_intero(0), valore_profilo::da_intero(0)}}));
    EXPECT_THROW(piano.aggiungi_punto(2, 0), guasto_esecuzione);
}

}  // namespace
