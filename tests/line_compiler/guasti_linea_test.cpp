// Run-time failures of the line half: an element that does not exist, a
// number too wide, a read past the end. Each one throws at the moment of the
// access (the one handler above turns it into code 25), and what was
// written before it stays.
#include <functional>
#include <string>

#include "banco_linea.h"

namespace prova_linea {
namespace {

// A document that makes compila_linea throw, and a check of the state left behind. The document is
// built by a function, only when the test runs.
struct caso_guasto {
    const char* nome;
    // Copied into s.genera_profilo, overriding the fixture's 1; only senza_lunghezza_senza_profilo
    // sets 0.
    int32_t genera_profilo;
    std::function<std::string()> documento;
    std::function<void(const stato_compilazione&)> resta;  // what stays written
};

// The body must end each of its lines with CR LF itself; "[fine]" closes the document.
std::string con_corpo(const std::string& corpo) { return generale_corto() + corpo + "[fine]\r\n"; }

// Ranges of 50 m, each starting where the one before ends: i = 0 gives 0 to 50, i = 1 gives 50 to
// 100.
std::string montagne(int quante) {
    std::string corpo;
    for (int i = 0; i < quante; ++i) corpo += "montagna, " + std::to_string(i * 50) + ", " + std::to_string(i * 50 + 50) + ", 1\r\n";
    return con_corpo(corpo);
}

// One sign every 50 m, that is one per cell, named T0, T1 and so on.
std::string cartelli(int quanti) {
    std::string corpo;
    for (int i = 0; i < quanti; ++i) corpo += "cartello_indicatore, " + std::to_string(i * 50) + ", T" + std::to_string(i) + "\r\n";
    return con_corpo(corpo);
}

const caso_guasto casi[] = {
    {"senza_lunghezza_con_profilo", 1, [] { return righe({"[generale]", "sfondo uno, 4", "[curve]", "[fine]"}); },
     [](const stato_compilazione& s) {
         // The value of "sfondo uno, 4" is stored before the missing length faults, and no cell is
         // made.
         EXPECT_EQ(s.tabella_stazioni[85].inizio_m, 4);
         EXPECT_TRUE(s.celle.empty());
     }},
    {"senza_lunghezza_senza_profilo", 0,
     [] { return righe({"[generale]", "[curve]", "pendenza, -100, 4", "montagna, -200, -150, 1", "[fine]"}); },
     [](const stato_compilazione& s) { EXPECT_EQ(s.numero_montagne, 1); }},
    {"lunghezza_negativa", 1, [] { return righe({"[generale]", "lunghezza percorso, -8000", "[fine]"}); },
     [](const stato_compilazione& s) {
         EXPECT_EQ(s.tabella_stazioni[84].fine_m, -8000);
         EXPECT_TRUE(s.celle.empty());
     }},
    {"profilo_di_una_riga", 1, [] { return righe({"[generale]", "lunghezza percorso, -7000", "[fine]"}); },
     [](const stato_compilazione& s) {
         // -7000 + 7000 leaves 0 m of plan: one cell and one profile row.
         EXPECT_EQ(s.celle.size(), 1u);
         EXPECT_EQ(s.profilo_linea.righe(), 1);
     }},
    {"lunghezza_oltre_32_bit", 1, [] { return righe({"[generale]", "lunghezza percorso, 99999999999", "[fine]"}); },
     [](const stato_compilazione& s) { EXPECT_TRUE(s.celle.empty()); }},
    {"commenti_generali_fino_alla_fine", 1, [] { return righe({"[generale]", "- a", "- b"}); },
     [](const stato_compilazione&) {}},
    {"valore_mancante_in_fondo", 1, [] { return generale_corto() + "pendenza, 500"; },
     [](const stato_compilazione& s) { EXPECT_EQ(s.celle.size(), 161u); }},
    {"montagna_prima_della_cella_0", 1, [] { return con_corpo("montagna, -100, 500, 1\r\n"); },
     [](const stato_compilazione& s) {
         EXPECT_EQ(s.numero_montagne, 1);
         // The first range goes in slot 1, with its start of -100 kept as read.
         EXPECT_EQ(s.inizi_montagna[1], -100);
     }},
    {"ottantunesima_montagna", 1, [] { return montagne(81); },
     [](const stato_compilazione& s) {
         EXPECT_EQ(s.numero_montagne, 81);
         // Slot 80 holds the 80th range's start, 79 × 50 = 3950; the 81st faults, so cell 80,
         // where it would begin, stays 0.
         EXPECT_EQ(s.inizi_montagna[80], 79 * 50);
         EXPECT_EQ(s.celle[0].tipo_montagna, 1);
         EXPECT_EQ(s.celle[79].tipo_montagna, 3);  // each range adjoins the one before it
         EXPECT_EQ(s.celle[80].tipo_montagna, 0);
     }},
    {"ottantaduesimo_cartello_indicatore", 1, [] { return cartelli(82); },
     [](const stato_compilazione& s) {
         // Entry 0 holds T80, the 81st sign's name, when the 82nd fails.
         EXPECT_EQ(s.tabella_stazioni[0].nome_voce, "T80");
         EXPECT_EQ(s.celle[82].tipo_cella, cella_indicazione);  // the cell is marked before the entry fails
         EXPECT_EQ(s.celle[82].valore_1, -1);
     }},
    {"velocita_oltre_16_bit", 1, [] { return con_corpo("indicatori_vmax, 1350, 0, 1639, 0, 0, 0, 0, 0, 0\r\n"); },
     [](const stato_compilazione& s) {
         // Cell 28 is marked and its first value written as 0 before 1639 is found too wide.
         EXPECT_EQ(s.celle[28].tipo_cella, cella_cartello_v_max);
         EXPECT_EQ(s.celle[28].valore_1, 0);
     }},
    {"velocita_sotto_16_bit", 1, [] { return con_corpo("indicatori_vmax, 1350, -1639, 0, 0, 0, 0, 0, 0, 0\r\n"); },
     [](const stato_compilazione&) {}},
    {"progressiva_oltre_32_bit", 1,
     [] { return righe({"[generale]", "lunghezza percorso, 1000", "progressiva uno, 100, 2147483600, 1", "[fine]"}); },
     [](const stato_compilazione& s) { EXPECT_EQ(s.tabella_stazioni[83].fine_m, 2147483600); }},
};

// Lets gtest print a case by its name, since its function members have no printer of their own.
void PrintTo(const caso_guasto& c, std::ostream* os) { *os << c.nome; }

class guasti_linea : public banco_linea, public ::testing::WithParamInterface<caso_guasto> {};

// The throw sets no code inside compila_linea: codice_errore stays 0 in every case.
TEST_P(guasti_linea, guasto_al_momento_dell_accesso) {
    s.genera_profilo = GetParam().genera_profilo;
    EXPECT_THROW(compila(GetParam().documento()), guasto_esecuzione);
    EXPECT_EQ(s.codice_errore, 0);
    GetParam().resta(s);
}

INSTANTIATE_TEST_SUITE_P(linea, guasti_linea, ::testing::ValuesIn(casi),
                         [](const auto& info) { return std::string(info.param.nome); });

// 80 ranges fit. The 80th ends at 80 × 50 = 4000 in slot 80, one below the count that faults.
TEST_F(banco_linea, ottanta_montagne_ci_stanno) {
    std::string corpo;
    for (int i = 0; i < 80; ++i) corpo += "montagna, " + std::to_string(i * 50) + ", " + std::to_string(i * 50 + 50) + ", 1\r\n";
    EXPECT_TRUE(compila(con_corpo(corpo)));
    EXPECT_EQ(s.numero_montagne, 80);
    EXPECT_EQ(s.fini_montagna[80], 80 * 50);
}

// Every read of the substitute folder fails, so the failure surfaces as errore_file, not
// guasto_esecuzione, and sets no code.
TEST_F(banco_linea, documento_illeggibile_e_un_guasto) {
    struct file_muti : piattaforma::file_in_memoria {
        std::string leggi(const std::string& percorso) override {
            throw piattaforma::errore_file("leggere", percorso, "accesso negato");
        }
    } muti;
    // The state reads from the substitute instead of the fixture's folder. The document is present
    // there, so the failure comes from the read alone.
    s.file = &muti;
    muti.file[percorso()] = documento({});
    EXPECT_THROW(compila_linea(s), piattaforma::errore_file);
    EXPECT_EQ(s.codice_errore, 0);
}

}  // namespace
}  // namespace prova_linea
