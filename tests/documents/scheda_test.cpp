// The train card: 36 fixed-width lines, trailing blanks kept, the timetable's
// bars in the same columns on every line.
#include <set>
#include <string>
#include <vector>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "prova_documenti.h"

namespace {

class scheda_treno : public prova::documenti_in_memoria {
protected:
    void SetUp() override {
        documenti_in_memoria::SetUp();
        dati_scheda(s);
        testo = contenuto(percorso_scheda_treno(s));
        righe = prova::righe_crlf(testo);
        // A fatal failure in SetUp skips the body, so the indices up to 35 used below stay in
        // range.
        ASSERT_EQ(righe.size(), 36u);
    }
    std::string testo;
    std::vector<std::string> righe;
};

// Zero-based columns of every '|' in one line.
std::set<size_t> colonne_delle_barre(const std::string& riga) {
    std::set<size_t> colonne;
    for (size_t i = 0; i < riga.size(); ++i)
        if (riga[i] == '|') colonne.insert(i);
    return colonne;
}

TEST_F(scheda_treno, misura_2937_byte_tra_due_righe_vuote_in_testa_e_una_in_coda) {
    EXPECT_EQ(testo.size(), 2937u);
    EXPECT_TRUE(testo.starts_with("\r\n\r\n  ___"));
    EXPECT_TRUE(testo.ends_with("|_______|\r\n\r\n"));
    EXPECT_EQ(testo.find("riferimento fine del file"), std::string::npos);
    std::set<int> vuote;
    for (int n = 0; n < 36; ++n)
        if (righe[n].empty()) vuote.insert(n);
    // Only the two leading lines and the last one are empty.
    EXPECT_EQ(vuote, (std::set<int>{0, 1, 35}));
}

TEST_F(scheda_treno, ogni_riga_ha_la_sua_lunghezza) {
    const size_t lunghezze[] = {0, 0, 82, 83, 83, 90, 56, 64, 82, 83, 83, 89};
    for (int n = 0; n < 36; ++n) {
        const size_t attesa = n < 12 ? lunghezze[n] : n < 35 ? 90 : 0;
        EXPECT_EQ(righe[n].size(), attesa) << "voce " << n << ": " << righe[n];
    }
}

TEST_F(scheda_treno, i_blank_in_coda_sono_scritti) {
    EXPECT_TRUE(righe[5].ends_with("|_______135%_______|       "));
    EXPECT_EQ(righe[5].find_last_not_of(' '), 90u - 8);  // seven blanks after the last bar
    EXPECT_EQ(righe[6], std::string(56, ' '));
    EXPECT_TRUE(righe[7].ends_with("ROMA TERMINI         "));
    EXPECT_EQ(righe[7].find_last_not_of(' '), 64u - 10);  // nine blanks after "TERMINI"
    // Searching the raw bytes shows the 56 blanks are written right up to the CR LF, not trimmed.
    EXPECT_NE(testo.find(std::string(56, ' ') + "\r\n"), std::string::npos);
}

TEST_F(scheda_treno, il_segno_di_grado_e_un_solo_byte) {
    EXPECT_NE(righe[5].find("Scheda n\xB0 1/3"), std::string::npos);
    size_t alti = 0;
    for (unsigned char c : testo) alti += c > 0x7F;
    // The degree sign is the only byte above 0x7F in the whole card.
    EXPECT_EQ(alti, 1u);
}

TEST_F(scheda_treno, le_barre_dell_orario_nelle_stesse_colonne) {
    // One blank, then nine bars around cells of 5, 5, 9, 1, 28, 20, 5 and 7 characters.
    std::set<size_t> barre = {1};
    size_t colonna = 1;
    // Each cell adds its width plus one for its bar: 1, 7, 13, 23, 25, 54, 75, 81, 89.
    for (size_t larghezza : {5, 5, 9, 1, 28, 20, 5, 7}) barre.insert(colonna += larghezza + 1);
    ASSERT_EQ(*barre.rbegin(), 89u);
    for (int n = 16; n <= 34; ++n) {
        EXPECT_EQ(colonne_delle_barre(righe[n]), barre) << "voce " << n << ": " << righe[n];
        EXPECT_EQ(righe[n][0], ' ');
    }
    // The heads join some cells: the 40 characters of "Progr Km ... Servizio" span cells 3 to 5.
    const std::set<size_t> testata_alta = {1, 13, 54, 75, 81, 89};
    const std::set<size_t> testata_bassa = {1, 7, 13, 54, 75, 81, 89};
    EXPECT_EQ(colonne_delle_barre(righe[12]), testata_alta);
    EXPECT_EQ(colonne_delle_barre(righe[13]), testata_alta);
    EXPECT_EQ(colonne_delle_barre(righe[14]), testata_bassa);
    EXPECT_EQ(colonne_delle_barre(righe[15]), testata_bassa);
    // Columns 14 to 53, the span between the bars at 13 and 54.
    EXPECT_EQ(righe[13].substr(14, 40), " Progr Km   Localita' di  Servizio      ");
}

TEST_F(scheda_treno, segni_nella_colonna_di_un_carattere) {
    // Column 24, between the bars of columns 23 and 25.
    const std::pair<int, char> segni[] = {{16, ' '}, {19, ' '}, {20, '/'}, {21, '\\'}, {22, '/'},
                                          {23, '\\'}, {24, '/'},  {25, ' '}, {33, ' '}, {34, '_'}};
    // Each listed row holds the given mark in the one-character cell at column 24.
    for (const auto& [voce, segno] : segni) EXPECT_EQ(righe[voce][24], segno) << "voce " << voce;
    EXPECT_EQ(righe[21], R"( |     | 180 |  31.950 |\| P.C. CAPENA                |      12.59         |     | .   . |)");
}

TEST_F(scheda_treno, prima_e_ultima_riga_del_disegno) {
    EXPECT_EQ(righe[2], "  __________________________________                            __________________");
    EXPECT_EQ(righe[16], " |  30 |     |   0.000 | | Roma Termini               |          12.40     |  /  |       |");
    EXPECT_EQ(righe[33], " | 100 |  95 | 111.500 | | Terni                      | 13.32        (1.0) |     |       |");
    EXPECT_EQ(righe[34], " |_____|_____|_________|_|____________________________|____________________|_____|_______|");
}

TEST_F(scheda_treno, il_numero_sulla_scheda_non_viene_dallo_stato) {
    // The card is written the same with any train number in the state; the number 670 is part of
    // the fixed text.
    s.numero_treno = "999";
    dati_scheda(s);
    const std::string altra = contenuto(percorso_scheda_treno(s));
    EXPECT_EQ(altra, testo);
    EXPECT_NE(altra.find(" |   TRENO n. 670  |"), std::string::npos);
    EXPECT_EQ(altra.find("999"), std::string::npos);
}

}  // namespace
