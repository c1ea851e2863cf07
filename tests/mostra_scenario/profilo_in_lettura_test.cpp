// The line profile read as a stream: the rows it gives and the files it
// refuses, held against the whole-file decoder of the output room, on
// profiles larger than the reader's block so that elements and columns
// straddle its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <iterator>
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

// A profile still to check, as leggi_scenario leaves it for its first reading.
profilo_scenario da_verificare(std::string dati, int64_t righe) {
    return profilo_scenario("p", sorgente_in_memoria(std::move(dati)), righe, "t", static_cast<int32_t>(righe - 7001));
}

// What scorri() gave after its last start from row 0, and how many starts.
struct scorsa {
    std::vector<riga_profilo> righe;
    int ripartenze = 0;
};

scorsa scorri_tutte(const profilo_scenario& p) {
    scorsa s;
    p.scorri([&] { s.righe.clear(), ++s.ripartenze; },
             [&](int64_t prima, const riga_profilo* righe, size_t n) {
                 EXPECT_EQ(prima, static_cast<int64_t>(s.righe.size()));
                 s.righe.insert(s.righe.end(), righe, righe + n);
             });
    return s;
}

// The reading that is the check gives the rows in one pass when column 1
// starts halfway, as a build writes it.
TEST(profilo_in_lettura, letto_e_verificato_in_una_lettura) {
    for (int64_t righe : {int64_t{14000}, int64_t{20001}}) {
        const std::string dati = profilo_di_prova(righe);
        const profilo_scenario p = da_verificare(dati, righe);
        EXPECT_FALSE(p.verificato());
        const scorsa s = scorri_tutte(p);
        EXPECT_EQ(s.ripartenze, 0);
        EXPECT_TRUE(stesse_righe(s.righe, decodifica_profilo(dati))) << righe;
        EXPECT_TRUE(p.verificato());
        // Later readings read the checked file.
        EXPECT_TRUE(stesse_righe(righe_lette(p), decodifica_profilo(dati))) << righe;
    }
}

// Valid, but no build writes it: rows 0 and 1 of column 0 as doubles, so
// column 0 is 12 bytes longer than column 1. The reading finds out at the
// end, and the rows come again from row 0, as a check of the whole file reads them.
TEST(profilo_in_lettura, colonna_1_non_a_meta_si_riparte_da_capo) {
    std::string dati = profilo_di_prova(15000);
    std::string doppio_zero("\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10);
    dati.replace(0, 8, doppio_zero + doppio_zero);  // two 4-byte integers 0 and 0
    ASSERT_EQ(decodifica_profilo(dati)[0][0], valore_profilo::da_doppio(0));
    const profilo_scenario p = da_verificare(dati, 15000);
    const scorsa s = scorri_tutte(p);
    EXPECT_EQ(s.ripartenze, 1);
    EXPECT_TRUE(stesse_righe(s.righe, decodifica_profilo(dati)));
    // righe() checks the whole file first: no start again there.
    EXPECT_TRUE(stesse_righe(righe_lette(da_verificare(dati, 15000)), decodifica_profilo(dati)));
}

// Faults in column 1 too: at its first element, past a block into it, and
// one element less in it (the file still halves evenly).
const caso_guasto guasti_colonna_1[] = {
    {"etichetta_sconosciuta_all_inizio_della_colonna_1", [](std::string& d) { d[d.size() / 2] = 9; }},
    {"etichetta_sconosciuta_nella_colonna_1", [](std::string& d) { d[d.size() / 2 + 100008] = 3; }},
    {"un_elemento_vuoto_in_meno", [](std::string& d) { d.resize(d.size() - 2); }},
};

class profilo_guasto_da_verificare : public ::testing::TestWithParam<caso_guasto> {};

// Refused by the reading that is the check with the words a check of the
// whole file has, whatever rows went by before the fault was met.
TEST_P(profilo_guasto_da_verificare, rifiutato_come_dal_decodificatore_intero) {
    std::string dati = profilo_di_prova(15000);
    GetParam().guasta(dati);
    std::string atteso;
    try {
        decodifica_profilo(dati);
        FAIL() << "il decodificatore accetta il file";
    } catch (const formato_non_valido& e) {
        atteso = std::string("p: ") + e.what();
    }
    const profilo_scenario p = da_verificare(dati, 15000);
    try {
        scorri_tutte(p);
        FAIL() << "accettato";
    } catch (const file_illeggibile& e) {
        EXPECT_EQ(e.what(), atteso);
    }
    EXPECT_FALSE(p.verificato());
    // And by righe(), which checks first.
    try {
        da_verificare(dati, 15000).righe();
        FAIL() << "accettato";
    } catch (const file_illeggibile& e) {
        EXPECT_EQ(e.what(), atteso);
    }
}

std::vector<caso_guasto> tutti_i_guasti() {
    std::vector<caso_guasto> tutti(std::begin(guasti), std::end(guasti));
    tutti.insert(tutti.end(), std::begin(guasti_colonna_1), std::end(guasti_colonna_1));
    return tutti;
}

INSTANTIATE_TEST_SUITE_P(profilo_in_lettura, profilo_guasto_da_verificare, ::testing::ValuesIn(tutti_i_guasti()),
                         [](const ::testing::TestParamInfo<caso_guasto>& i) { return std::string(i.param.nome); });

// A file that gives other bytes from its second reading from the start on:
// as if a program wrote into it while it was shown.
class sorgente_che_cambia : public sorgente_byte {
public:
    sorgente_che_cambia(std::string prima, std::string dopo) : prima_(std::move(prima)), dopo_(std::move(dopo)) {}
    uint64_t dimensione() const override { return prima_.size(); }
    size_t leggi(uint64_t posizione, char* dove, size_t n) const override {
        if (posizione == 0) ++letture_dall_inizio_;
        const std::string& d = letture_dall_inizio_ > 1 ? dopo_ : prima_;
        if (posizione >= d.size()) return 0;
        const size_t quanti = std::min<uint64_t>(n, d.size() - posizione);
        std::memcpy(dove, d.data() + posizione, quanti);
        return quanti;
    }

private:
    std::string prima_, dopo_;
    mutable int letture_dall_inizio_ = 0;
};

// The reading that is the check meets a fault the whole check then does not
// find: the file changed between the two, and it is refused as such.
TEST(profilo_in_lettura, cambiato_tra_la_lettura_e_il_controllo) {
    const std::string buono = profilo_di_prova(15000);
    std::string guasto = buono;
    guasto[guasto.size() / 2] = 9;
    const profilo_scenario p("p", std::make_shared<sorgente_che_cambia>(guasto, buono), 15000, "t", 15000 - 7001);
    try {
        scorri_tutte(p);
        FAIL() << "accettato";
    } catch (const file_illeggibile& e) {
        EXPECT_EQ(std::string(e.what()),
                  "p: il file è cambiato durante la lettura (al byte " + std::to_string(buono.size() / 2) + ")");
    }
}

// Whole and valid, but of other rows than the table wants: refused in the
// words that hold the profile against the table.
TEST(profilo_in_lettura, da_verificare_con_altre_righe) {
    const std::string dati = profilo_di_prova(15000);
    for (int64_t righe : {int64_t{14999}, int64_t{15001}}) {
        try {
            scorri_tutte(da_verificare(dati, righe));
            FAIL() << righe;
        } catch (const file_illeggibile& e) {
            EXPECT_EQ(std::string(e.what()), "p: 15000 righe, ma la linea di " + std::to_string(righe - 7001) +
                                                 " m della tabella t ne vuole " + std::to_string(righe) +
                                                 ": i file sono di due scenari diversi");
        }
    }
}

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
    // Checked as it is opened, or by its first reading, after the rename.
    for (const controllo_profilo controllo :
         {controllo_profilo::alla_lettura_del_file, controllo_profilo::alla_prima_lettura}) {
        prova::cartella_temporanea cartella;
        prova_mostra::genera_in(cartella.percorso());
        const nomi_scenario nomi = nomi_in_cartella(cartella.percorso().string(), "Verzana_Lopri", "670");
        const std::string originale = prova::leggi_file(nomi.profilo);
        const scenario s = leggi_scenario(nomi, true, controllo);

        // Same size, other rows: every double of the plan a little different.
        std::string altro = originale;
        for (size_t i = 8; i + 10 <= altro.size() / 2; i += 10) altro[i + 2] ^= 1;
        prova::scrivi_file(cartella / "nuovo.dat", altro);
        std::filesystem::rename(cartella / "nuovo.dat", nomi.profilo);

        ASSERT_TRUE(s.profilo);
        EXPECT_TRUE(stesse_righe(scorri_tutte(*s.profilo).righe, decodifica_profilo(originale)));
        EXPECT_TRUE(stesse_righe(righe_lette(*s.profilo), decodifica_profilo(originale)));
    }
}

}  // namespace
