// The line profile read as a stream: the rows it gives and the files it
// refuses, held against the whole-file decoder of the output room, on
// profiles larger than the reader's block so that elements and columns
// straddle its edges.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "file_scenario.h"
#include "output/formato.h"
#include "prova_mostra.h"

namespace {

// Rows 0 and 1, then stretches of points straight and turned, then empty
// rows from 14000 on: every tag the format knows, over 140 kB a column.
std::string profilo_di_prova(int64_t righe) {
    piano_profilo piano;
    piano.crea(righe);
    piano.inizia();
    piano.aggiungi_punti(2, 5000, 0);
    piano.aggiungi_punti(5000, 9000, 0.002);
    piano.aggiungi_punti(9000, 14000, -0.0001);
    return codifica_profilo(piano);
}

std::vector<riga_profilo> righe_lette(const profilo_scenario& p) {
    std::vector<riga_profilo> righe;
    riga_profilo r;
    for (auto lettore = p.righe(); lettore.prossima(r);) righe.push_back(r);
    return righe;
}

bool stesse_righe(const std::vector<riga_profilo>& a, const std::vector<riga_profilo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 2; ++c)
            if (a[i][c].tag != b[i][c].tag ||
                std::bit_cast<uint64_t>(a[i][c].numero) != std::bit_cast<uint64_t>(b[i][c].numero))
                return false;
    return true;
}

TEST(profilo_in_lettura, righe_scritte_a_mano) {
    // Column 0: 16-bit 0, empty; column 1: 16-bit 1, the double 1.5.
    std::string dati("\x02\x00\x00\x00" "\x00\x00" "\x02\x00\x01\x00" "\x05\x00", 12);
    const uint64_t bit = std::bit_cast<uint64_t>(1.5);
    for (int i = 0; i < 8; ++i) dati += static_cast<char>(bit >> (8 * i));
    const auto righe = righe_lette(profilo_di("p", dati, 2));
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0][0], valore_profilo::da_intero(0));
    EXPECT_EQ(righe[0][1], valore_profilo::da_intero(1));
    EXPECT_EQ(righe[1][0], valore_profilo{});
    EXPECT_EQ(righe[1][1], valore_profilo::da_doppio(1.5));
}

TEST(profilo_in_lettura, le_righe_del_decodificatore_intero) {
    for (int64_t righe : {int64_t{14000}, int64_t{15000}, int64_t{20001}}) {
        const std::string dati = profilo_di_prova(righe);
        const profilo_scenario p = profilo_di("p", dati, righe);
        EXPECT_EQ(p.size(), righe);
        EXPECT_TRUE(stesse_righe(righe_lette(p), decodifica_profilo(dati))) << righe;
        // Read twice, the same rows: each reading starts again from row 0.
        EXPECT_TRUE(stesse_righe(righe_lette(p), righe_lette(p))) << righe;
        // In batches, whatever their size.
        for (size_t lotto : {size_t{7}, size_t{4096}}) {
            std::vector<riga_profilo> a_lotti, pezzo(lotto);
            auto lettore = p.righe();
            for (size_t n; (n = lettore.prossime(pezzo.data(), lotto)) != 0;)
                a_lotti.insert(a_lotti.end(), pezzo.begin(), pezzo.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_TRUE(stesse_righe(a_lotti, decodifica_profilo(dati))) << righe << " a lotti di " << lotto;
        }
    }
}

struct caso_guasto {
    const char* nome;
    std::function<void(std::string&)> guasta;
};

void PrintTo(const caso_guasto& c, std::ostream* os) { *os << c.nome; }

// Offsets far past the first block of 64 kB: the element of row 10002 starts
// at 4 + 4 + 10000 x 10 bytes.
const caso_guasto guasti[] = {
    {"etichetta_sconosciuta_oltre_il_primo_blocco", [](std::string& d) { d[100008] = 7, d[100009] = 0; }},
    {"etichetta_nell_ultima_riga", [](std::string& d) { d[d.size() - 2] = 1; }},
    {"troncato_nel_valore", [](std::string& d) { d.pop_back(); }},
    {"troncato_nell_etichetta", [](std::string& d) { d.push_back('\0'); }},
    {"elementi_dispari", [](std::string& d) { d.append(2, '\0'); }},
    {"un_byte", [](std::string& d) { d = std::string(1, '\0'); }},
};

class profilo_guasto : public ::testing::TestWithParam<caso_guasto> {};

// Refused with the whole-file decoder's own words, after the file's name.
TEST_P(profilo_guasto, rifiutato_come_dal_decodificatore_intero) {
    std::string dati = profilo_di_prova(15000);
    GetParam().guasta(dati);
    std::string atteso;
    try {
        decodifica_profilo(dati);
        FAIL() << "il decodificatore accetta il file";
    } catch (const formato_non_valido& e) {
        atteso = std::string("p: ") + e.what();
    }
    try {
        profilo_di("p", dati, 15000);
        FAIL() << "accettato";
    } catch (const file_illeggibile& e) {
        EXPECT_EQ(e.what(), atteso);
    }
}

INSTANTIATE_TEST_SUITE_P(profilo_in_lettura, profilo_guasto, ::testing::ValuesIn(guasti),
                         [](const ::testing::TestParamInfo<caso_guasto>& i) { return std::string(i.param.nome); });

TEST(profilo_in_lettura, righe_diverse_da_quelle_attese) {
    const std::string dati = profilo_di_prova(15000);
    EXPECT_THROW(profilo_di("p", dati, 15001), file_illeggibile);
    EXPECT_THROW(profilo_di("p", dati, 14999), file_illeggibile);
}

}  // namespace

namespace {

// The profile stays open while the scenario is shown: a build that puts a
// new profile in place under the same name meanwhile (a rename over it)
// changes nothing that is read.
TEST(profilo_in_lettura, il_file_aperto_resta_quello_letto) {
    prova::cartella_temporanea cartella;
    prova_mostra::genera_in(cartella.percorso());
    const nomi_scenario nomi = nomi_in_cartella(cartella.percorso().string(), "Verzana_Lopri", "670");
    const std::string originale = prova::leggi_file(nomi.profilo);
    const scenario s = leggi_scenario(nomi, true);

    // Same size, other rows: every double of the plan a little different.
    std::string altro = originale;
    for (size_t i = 8; i + 10 <= altro.size() / 2; i += 10) altro[i + 2] ^= 1;
    prova::scrivi_file(cartella / "nuovo.dat", altro);
    std::filesystem::rename(cartella / "nuovo.dat", nomi.profilo);

    ASSERT_TRUE(s.profilo);
    EXPECT_TRUE(stesse_righe(righe_lette(*s.profilo), decodifica_profilo(originale)));
}

}  // namespace
