// The built-in train document of train 670, written by its writer and
// compiled on the 2141 cells of the built-in line.
#include <gtest/gtest.h>

#include <string>

#include "banco_treno.h"
#include "documents/documenti.h"
#include "compiler/memorizza_dati.h"

namespace {

// The built-in train document is compiled alone on banco_treno's 2141 zero cells, so only what the
// train half writes is seen.
class treno_incorporato : public banco_treno {
protected:
    // The base SetUp must run first: it points s.file at the in-memory files and creates the
    // cells, which dati_treno writes into and compila_treno then reads.
    void SetUp() override {
        banco_treno::SetUp();
        dati_treno(s);
        compila_treno(s);
    }
    // Each comparison adds 1 or 0, so n is the number of cells of that type.
    int celle_di_tipo(uint8_t tipo) {
        int n = 0;
        for (const cella& x : s.celle) n += x.tipo_cella == tipo;
        return n;
    }
};

TEST_F(treno_incorporato, si_compila_senza_errori_e_viene_cancellato) {
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_FALSE(treno_presente());
}

// As lettura_treno_test shows, braked mass goes to 84.inizio_m, car count to 84.posizione_m, sand
// to 86.numero_a and the clock's hours, minutes and seconds to 86.numero_c to numero_e.
TEST_F(treno_incorporato, valori_generali_nelle_voci_84_e_86) {
    EXPECT_EQ(voce(84).inizio_m, 135);
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(voce(86).numero_a, 201);
    EXPECT_EQ(voce(86).numero_c, 12);
    EXPECT_EQ(voce(86).numero_d, 39);
    EXPECT_EQ(voce(86).numero_e, 53);
}

TEST_F(treno_incorporato, dodici_stazioni_nelle_voci_da_1_a_12) {
    struct {
        const char* nome;
        int categoria, inizio, fine, posizione;
        int fermata;  // stopping cell, 0: none (category 25 and above)
    } stazioni[] = {
        {"Roma Termini", 8, -500, 500, 0, 9},
        {"Roma Tiburtina", 12, 4000, 5000, 4500, 99},
        {"Roma Nomentana", 21, 7250, 7600, 7400, 151},
        {"Settebagni", 22, 15950, 16650, 16300, 332},
        {"P.C. Capena", 25, 32150, 32850, 32500, 0},
        {"P.M. S.Oreste", 12, 42200, 44300, 43250, 885},
        {"P.C. Gallese", 25, 60800, 61600, 61200, 0},
        {"Orte", 12, 68150, 68900, 68500, 1377},
        {"S. Liberato", 27, 73850, 74350, 74100, 0},
        {"Nera Montoro", 12, 77150, 78100, 77600, 1561},
        {"Narni-Amelia", 24, 83250, 83950, 83600, 1678},
        {"Terni", 2, 96150, 97050, 96600, 1940},
    };
    // Entries are counted from 1, and the stopping cell's valore_1 holds that same entry number.
    int numero = 1;
    for (const auto& k : stazioni) {
        const voce_stazione& v = voce(numero);
        EXPECT_EQ(v.nome_voce, k.nome);
        EXPECT_EQ(v.tipo_voce, k.categoria) << k.nome;
        EXPECT_EQ(v.inizio_m, k.inizio) << k.nome;
        EXPECT_EQ(v.fine_m, k.fine) << k.nome;
        EXPECT_EQ(v.posizione_m, k.posizione) << k.nome;
        if (k.fermata != 0) {
            EXPECT_EQ(c(k.fermata).tipo_cella, cella_stazione) << k.nome;
            EXPECT_EQ(c(k.fermata).valore_1, numero) << k.nome;
        }
        ++numero;
    }
    // No thirteenth station: entry 13 is still all default.
    EXPECT_EQ(voce(13), voce_stazione{});
    // tempo_s counts seconds from midnight: 12 × 3600 + 40 × 60 = 45600.
    EXPECT_EQ(voce(1).tempo_s, 45600);   // 12:40:00
    EXPECT_EQ(voce(8).tempo_s, 47760);   // 13:16:00
    EXPECT_EQ(voce(12).tempo_s, 48720);  // 13:32:00
    // Twelve stations less the three with no stopping cell (Capena, Gallese, S. Liberato) leave 9
    // station cells.
    EXPECT_EQ(celle_di_tipo(cella_stazione), 9);
}

TEST_F(treno_incorporato, segnali_e_punti_di_codice_nelle_loro_celle) {
    EXPECT_EQ(celle_di_tipo(cella_segnale), 37);
    EXPECT_EQ(celle_di_tipo(cella_codice_con_valore), 23);
    EXPECT_EQ(c(115).valore_1, 42);
    EXPECT_EQ(c(1308).tempo_segnale, 205);
    EXPECT_EQ(c(295).valore_4, 4);
    // These five cells are all code points carrying the same value, 270.
    for (int n : {20, 100, 140, 150, 300}) {
        EXPECT_EQ(c(n).tipo_cella, cella_codice_con_valore) << n;
        EXPECT_EQ(c(n).valore_1, 270) << n;
    }
}

TEST_F(treno_incorporato, profili_di_velocita_e_aderenza) {
    // Each pair gives the first and last cell checked for one speed code; cells from 2138 on keep
    // speed and adhesion 0.
    for (int n : {0, 126}) EXPECT_EQ(c(n).codice_velocita, 18) << n;
    for (int n : {127, 295}) EXPECT_EQ(c(n).codice_velocita, 22) << n;
    for (int n : {1918, 2137}) EXPECT_EQ(c(n).codice_velocita, 20) << n;
    EXPECT_EQ(c(2138).codice_velocita, 0);
    EXPECT_EQ(c(0).codice_aderenza, 85);
    EXPECT_EQ(c(2137).codice_aderenza, 85);
    EXPECT_EQ(c(2138).codice_aderenza, 0);
}

}  // namespace

namespace {

// Both built-in documents through the whole compiler: the line half creates
// the cells and hands over, the train half adds to them.
class costruzione_incorporata : public banco_treno {
protected:
    // Here memorizza_dati runs both halves in turn, so the cells made by the base SetUp are
    // dropped for the line half to create again.
    void SetUp() override {
        banco_treno::SetUp();
        s.celle.clear();  // the line half creates them
        dati_linea(s);
        dati_treno(s);
        memorizza_dati(s);
    }
};

// The line half leaves ultima_cella at 2140, the same count the train-only fixture assumes.
TEST_F(costruzione_incorporata, si_compila_senza_errori_e_cancella_entrambi_i_documenti) {
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(s.ultima_cella, 2140);
    EXPECT_FALSE(fs.esiste(percorso_linea_txt(s)));
    EXPECT_FALSE(treno_presente());
}

// Entry 84's fine_m is checked only in this full build, alongside the values the train half
// writes.
TEST_F(costruzione_incorporata, riempie_le_voci_84_e_86_e_dodici_stazioni) {
    EXPECT_EQ(voce(84).inizio_m, 135);
    EXPECT_EQ(voce(84).fine_m, 100000);
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(voce(86).numero_a, 201);
    EXPECT_EQ(voce(86).numero_c, 12);
    EXPECT_EQ(voce(86).numero_d, 39);
    EXPECT_EQ(voce(86).numero_e, 53);
    EXPECT_EQ(voce(12).nome_voce, "Terni");
    EXPECT_EQ(voce(13).nome_voce, "");
}

TEST_F(costruzione_incorporata, la_cella_di_fermata_di_settebagni_sostituisce_il_cartello_della_linea) {
    // Six indication boards: texts in entries 80 to 75, the one at 16550 m second.
    EXPECT_EQ(s.prossima_indicazione, 74);
    EXPECT_FALSE(voce(79).nome_voce.empty()) << "the board's text stays";
    // Cell 332 is Settebagni's stopping cell, station entry 4 as in the train-only table.
    EXPECT_EQ(c(332).tipo_cella, cella_stazione);
    EXPECT_EQ(c(332).valore_1, 4);
}

}  // namespace
