// The train and run description: 107 lines, the sections in order, the blanks
// that the rows keep and the eight empty lines among the signals.
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "prova_documenti.h"

namespace {

// Each test builds the train document again with dati_treno, reads it from percorso_treno_txt and
// splits it at CR LF.
class documento_treno : public prova::documenti_in_memoria {
protected:
    void SetUp() override {
        documenti_in_memoria::SetUp();
        dati_treno(s);
        testo = contenuto(percorso_treno_txt(s));
        righe = prova::righe_crlf(testo);
        // Checked in SetUp because the tests below index righe directly, up to entry 106. A
        // shorter document stops here instead of reading past the end.
        ASSERT_EQ(righe.size(), 107u);
    }
    std::string testo;
    std::vector<std::string> righe;
};

// The marker text never reaches the file: writing stops at the marker entry instead of writing it.
TEST_F(documento_treno, misura_4231_byte_da_generale_a_fine) {
    EXPECT_EQ(testo.size(), 4231u);
    EXPECT_EQ(righe.front(), "[generale]");
    EXPECT_EQ(righe.back(), "[fine]");
    EXPECT_EQ(testo.find("riferimento fine del file"), std::string::npos);
}

// The header indices also fix each section's span; for example, signals run from 32 to 81. Exactly
// eight lines start with "[", so no other line looks like a header.
TEST_F(documento_treno, le_sezioni_in_ordine_senza_righe_di_rallentamento) {
    const std::pair<int, const char*> intestazioni[] = {
        {0, "[generale]"}, {5, "[aderenze]"},     {7, "[vel_limite]"}, {17, "[stazioni]"},
        {30, "[rallentamenti]"}, {31, "[segnali]"}, {82, "[codici]"},  {106, "[fine]"},
    };
    for (const auto& [voce, atteso] : intestazioni) EXPECT_EQ(righe[voce], atteso) << "voce " << voce;
    int quante = 0;
    for (const auto& r : righe) quante += r.starts_with("[");
    EXPECT_EQ(quante, 8);
    // The CR LF on both sides makes [rallentamenti] a whole line followed directly by [segnali].
    // The section exists but has no rows.
    EXPECT_NE(testo.find("\r\n[rallentamenti]\r\n[segnali]\r\n"), std::string::npos);
    EXPECT_EQ(testo.find("rallentamento,"), std::string::npos);
}

// The raw text is searched as well as the split lines, to show the trailing blank comes before CR
// LF and is not lost when the line is written.
TEST_F(documento_treno, orologio_e_avviso_s_oreste_finiscono_con_un_blank) {
    EXPECT_EQ(righe[4], "orologio,    12              39            53 ");
    EXPECT_NE(testo.find("53 \r\n"), std::string::npos);
    EXPECT_EQ(righe[57], "- avviso s.Oreste ");
    EXPECT_NE(testo.find("\r\n- avviso s.Oreste \r\n"), std::string::npos);
}

// Entries 36 to 72 all fall inside the signals section. Any other empty line, or a missing one,
// changes the set.
TEST_F(documento_treno, le_otto_righe_vuote_e_nessun_altra) {
    std::set<int> vuote;
    for (int n = 0; n < 107; ++n)
        if (righe[n].empty()) vuote.insert(n);
    EXPECT_EQ(vuote, (std::set<int>{36, 46, 54, 60, 63, 66, 69, 72}));
}

TEST_F(documento_treno, aderenza_e_limiti_con_la_posizione_in_otto_colonne) {
    EXPECT_EQ(righe[6], "aderenza,       0,    85");
    EXPECT_EQ(righe[8], "velocita,       0,   90");
    EXPECT_EQ(righe[16], "velocita,   95900,   100");
    const std::regex limite(R"(velocita,[ \d]{8},   \d+)");
    const std::regex colonna(R"( *\d+)");
    for (int n = 8; n <= 16; ++n) {
        EXPECT_TRUE(std::regex_match(righe[n], limite)) << righe[n];
        EXPECT_TRUE(std::regex_match(righe[n].substr(9, 8), colonna)) << righe[n];
    }
}

TEST_F(documento_treno, dodici_stazioni_con_diciassette_campi_e_il_nome_in_coda) {
    const char* nomi[] = {"Roma Termini", "Roma Tiburtina", "Roma Nomentana", "Settebagni",
                          "P.C. Capena",  "P.M. S.Oreste",  "P.C. Gallese",   "Orte",
                          "S. Liberato",  "Nera Montoro",   "Narni-Amelia",   "Terni"};
    long ultima = -1;
    for (int n = 18; n <= 29; ++n) {
        SCOPED_TRACE(righe[n]);
        std::vector<std::string> campi;
        size_t inizio = 0;
        for (size_t virgola; (virgola = righe[n].find(',', inizio)) != std::string::npos; inizio = virgola + 1)
            campi.push_back(righe[n].substr(inizio, virgola - inizio));
        campi.push_back(righe[n].substr(inizio));
        ASSERT_EQ(campi.size(), 18u);
        EXPECT_EQ(campi[0], "stazione");
        EXPECT_EQ(campi[17], std::string(" ") + nomi[n - 18]);
        // stol skips the leading blanks, so "       0" reads as 0.
        const long posizione = std::stol(campi[1]);
        EXPECT_GT(posizione, ultima);
        ultima = posizione;
    }
    EXPECT_EQ(righe[18], "stazione,       0,  8,  500,  1, 0, 0,  4,1,0,  2,1,1,    1,  12,40, 0, Roma Termini");
    EXPECT_EQ(righe[29], "stazione,   96600,  2,  900,  0, 1, 0,  1,1,0,  2,1,1,    0,  13,32, 0, Terni");
}

TEST_F(documento_treno, segnali_commenti_e_righe_vuote_tra_segnali_e_codici) {
    int segnali = 0, commenti = 0, vuote = 0;
    const std::regex undici_valori(R"(segnale(, *\d+){11})");
    for (int n = 32; n <= 81; ++n) {
        if (righe[n].starts_with("segnale")) {
            ++segnali;
            EXPECT_TRUE(std::regex_match(righe[n], undici_valori)) << righe[n];
        } else if (righe[n].starts_with("- avviso ")) {
            ++commenti;
        } else {
            EXPECT_EQ(righe[n], "") << "voce " << n;
            ++vuote;
        }
    }
    EXPECT_EQ(segnali, 37);
    EXPECT_EQ(commenti, 5);
    EXPECT_EQ(vuote, 8);
    // Two spacings side by side, kept as they stand.
    EXPECT_EQ(righe[32], "segnale,    1400,   2, 4, 1,  0, 0,    2,  2,1,1, 0");
    EXPECT_EQ(righe[35], "segnale,    5700,   2, 4, 1,  0, 0,    2,  2,1,1, 0");
    // This line alone uses the narrower spacing, and it is expected as it stands.
    EXPECT_EQ(righe[39], "segnale,   7250, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0");
    EXPECT_EQ(righe[74], "segnale,   65350,   2, 2, 3,  4, 2,    2,  2,1,1, 205");
    EXPECT_EQ(righe[81], "segnale,   95900,   2, 3, 1,  0, 0,    0,  0,0,0, 0");
}

TEST_F(documento_treno, ventitre_punti_di_abbattimento) {
    std::vector<int> posizioni;
    for (int p = 1000; p <= 7000; p += 1000) posizioni.push_back(p);
    for (int p = 7500; p <= 15000; p += 500) posizioni.push_back(p);
    ASSERT_EQ(posizioni.size(), 23u);
    for (size_t i = 0; i < posizioni.size(); ++i) {
        char atteso[64];
        std::snprintf(atteso, sizeof atteso, "abbattimento,%8d,   270", posizioni[i]);
        EXPECT_EQ(righe[83 + i], atteso);
    }
    EXPECT_EQ(righe[83], "abbattimento,    1000,   270");
    EXPECT_EQ(righe[105], "abbattimento,   15000,   270");
}

}  // namespace
