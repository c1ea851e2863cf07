// Gradients into the cells, curves into the track plan, and the main
// section's dispatch and comment skipping. Expected values by hand.
#include <algorithm>
#include <functional>
#include <string>

#include "banco_linea.h"

namespace prova_linea {
namespace {

// Cells n..m of a short line (ultima_cella 160) and their gradient codes.
struct tratto { int prima, ultima, codice; };
struct caso_pendenza {
    const char* nome;
    std::string documento;
    std::vector<tratto> tratti;
};

const caso_pendenza casi_pendenza[] = {
    {"nessuna_pendenza", documento({}), {{0, 157, 100}, {158, 160, 0}}},
    {"da_500", documento({"pendenza, 500, -4"}), {{0, 9, 100}, {10, 157, 96}, {158, 160, 0}}},
    // The second line at the same position: the cell at the cursor still gets
    // the first gradient, the second holds from the next cell on.
    {"due_alla_stessa_posizione", documento({"pendenza, 500, -4", "pendenza, 500, 2"}),
     {{0, 9, 100}, {10, 10, 96}, {11, 157, 102}}},
    {"a_75_dalla_cella_2", documento({"pendenza, 75, 5"}), {{0, 1, 100}, {2, 157, 105}}},
    {"a_125_dalla_cella_2", documento({"pendenza, 125, 5"}), {{0, 1, 100}, {2, 157, 105}}},
    {"a_175_dalla_cella_4", documento({"pendenza, 175, 5"}), {{0, 3, 100}, {4, 157, 105}}},
    {"a_zero_solo_valore", documento({"pendenza, 0, 7"}), {{0, 157, 107}, {158, 160, 0}}},
    {"negativa_solo_valore", documento({"pendenza, -75, 7"}), {{0, 157, 107}}},
    {"valore_vuoto_vale_zero", documento({"pendenza, 500, -4", "pendenza, 1000,  "}),
     {{0, 9, 100}, {10, 19, 96}, {20, 157, 100}}},
    {"bit_bassi", documento({"pendenza, 0, 200", "pendenza, 1000, -150"}), {{0, 19, 44}, {20, 157, 206}}},
    // Lines that do not advance the position still write one cell each; the
    // writes past cell 160 are dropped, with no failure.
    {"oltre_l_ultima_cella_scartate",
     documento({"pendenza, 7900, 1", "pendenza, 7900, 2", "pendenza, 7900, 2", "pendenza, 7900, 2", "pendenza, 7900, 3",
                "pendenza, 7900, 4"}),
     {{0, 157, 100}, {158, 158, 101}, {159, 160, 102}}},
    {"maiuscole", documento({"PENDENZA, 500, 4"}), {{0, 9, 100}, {10, 157, 104}}},
    // A third comment field in a row is tested as a key; a second is passed over.
    {"secondo_commento_passato_oltre", documento({"- nota", "-pendenza, 500, 4"}), {{0, 157, 100}}},
    {"terzo_commento_letto_come_chiave", documento({"- nota", "- nota", "-pendenza, 500, 4"}),
     {{0, 9, 100}, {10, 157, 104}}},
    // The last line of the document has no closing line after it.
    {"ultima_riga_senza_chiusura", generale_corto() + "pendenza, 500, -4", {{0, 9, 100}, {10, 157, 96}}},
    {"ultima_riga_solo_chiave", generale_corto() + righe({"pendenza, 500, -4"}) + "pendenza",
     {{0, 9, 100}, {10, 157, 96}}},
};

class pendenze : public banco_linea, public ::testing::WithParamInterface<caso_pendenza> {};

TEST_P(pendenze, codici_di_pendenza) {
    EXPECT_TRUE(compila(GetParam().documento));
    EXPECT_EQ(s.codice_errore, 0);
    for (const tratto& t : GetParam().tratti)
        for (int n = t.prima; n <= t.ultima; ++n) EXPECT_EQ(cl(n).codice_pendenza, t.codice) << "cella " << n;
}

INSTANTIATE_TEST_SUITE_P(linea, pendenze, ::testing::ValuesIn(casi_pendenza),
                         [](const auto& info) { return std::string(info.param.nome); });

class profilo : public banco_linea {
protected:
    double x(int r) const { return riga(r)[0].numero; }
    double y(int r) const { return riga(r)[1].numero; }
    // Row r turned by k from the step between the two rows stored before it.
    bool girata_di(int r, double k) const {
        double dx = x(r - 1) - x(r - 2), dy = y(r - 1) - y(r - 2);
        return x(r) == x(r - 1) + (dx + k * dy) && y(r) == y(r - 1) + (dy - k * dx);
    }
};

TEST_F(profilo, curva_breve_calcolata_a_mano) {
    // Class 4 (k = 0.001) from 2 m, 2 m long:
    // row 2 = (0, 2); row 3 = (0 + 0.001 x 1, 2 + 1) = (0.001, 3);
    // row 4 = (0.001 + (0.001 + 0.001 x 1), 3 + (1 - 0.001 x 0.001)) = (0.003, 3.999999);
    // row 5 straight: (0.003 + 0.002, 3.999999 + 0.999999) = (0.005, 4.999998).
    EXPECT_TRUE(compila(documento({"curvad4, 2, 2"})));
    EXPECT_EQ(riga(2)[0], valore_profilo::da_doppio(0));
    EXPECT_EQ(riga(2)[1], valore_profilo::da_doppio(2));
    EXPECT_DOUBLE_EQ(x(3), 0.001);
    EXPECT_DOUBLE_EQ(y(3), 3);
    EXPECT_DOUBLE_EQ(x(4), 0.003);
    EXPECT_DOUBLE_EQ(y(4), 3.999999);
    EXPECT_DOUBLE_EQ(x(5), 0.005);
    EXPECT_DOUBLE_EQ(y(5), 4.999998);
}

// The first curved row after a straight start along +y lies k to the +x
// side (or -k with an "s"); k by the class digit, the lowest digit first.
struct caso_classe { const char* chiave; double scarto_x; };

class classi : public profilo, public ::testing::WithParamInterface<caso_classe> {};

TEST_P(classi, prima_riga_curva) {
    EXPECT_TRUE(compila(documento({std::string(GetParam().chiave) + ", 10, 1"})));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_DOUBLE_EQ(x(11), GetParam().scarto_x);
    EXPECT_DOUBLE_EQ(y(11), 11);
    EXPECT_EQ(x(10), 0);
}

INSTANTIATE_TEST_SUITE_P(linea, classi,
                         ::testing::Values(caso_classe{"curvad1", 0.0001}, caso_classe{"curvad2", 0.0002},
                                           caso_classe{"curvad3", 0.0004}, caso_classe{"curvad4", 0.001},
                                           caso_classe{"curvad5", 0.002}, caso_classe{"curvad6", 0.003},
                                           caso_classe{"curvas1", -0.0001}, caso_classe{"CURVAS6", -0.003},
                                           caso_classe{"curvadestra1", -0.0001},  // the "s" of "destra"
                                           caso_classe{"curva61", 0.0001}, caso_classe{"curva 5 e 2", 0.0002}),
                         [](const ::testing::TestParamInfo<caso_classe>& info) {
                             // The keyword as written, blanks as underscores.
                             std::string nome = info.param.chiave;
                             std::replace(nome.begin(), nome.end(), ' ', '_');
                             return nome;
                         });

TEST_F(profilo, curva_sovrapposta_gira_solo_dal_cursore) {
    // The second curve starts at 15, behind the cursor (21): no straight
    // approach, rows 21 to 25 turn the other way; the third lies wholly
    // behind the cursor and changes nothing.
    EXPECT_TRUE(compila(documento({"curvad4, 10, 10", "curvas4, 15, 10", "curvad6, 20, 3"})));
    EXPECT_TRUE(girata_di(10, 0));
    for (int r = 11; r <= 20; ++r) EXPECT_TRUE(girata_di(r, 0.001)) << r;
    for (int r = 21; r <= 25; ++r) EXPECT_TRUE(girata_di(r, -0.001)) << r;
    for (int r = 26; r <= 40; ++r) EXPECT_TRUE(girata_di(r, 0)) << r;
}

TEST_F(profilo, lunghezza_vuota_non_gira) {
    EXPECT_TRUE(compila(documento({"curvad6, 10,  "})));
    for (int r = 2; r <= 7998; ++r) ASSERT_EQ(x(r), 0) << r;
}

TEST_F(profilo, curva_con_trattino_e_un_commento) {
    EXPECT_TRUE(compila(documento({"curva-d6, 100, 50"})));
    for (int r = 2; r <= 7998; ++r) ASSERT_EQ(x(r), 0) << r;
}

TEST_F(profilo, curva_oltre_l_ultima_riga_si_ferma_li) {
    // Line of 1000 m: rows 0 to 8000; the curve from 7900 would run to 8400.
    EXPECT_TRUE(compila(documento({"curvad1, 7900, 500"})));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(s.profilo_linea.righe(), 8001);
    for (int r = 7901; r <= 8000; ++r) ASSERT_TRUE(girata_di(r, 0.0001)) << r;
    EXPECT_EQ(riga(8000)[0].tag, valore_profilo::doppio);
}

TEST_F(profilo, completamento_lascia_vuote_le_ultime_due_righe) {
    EXPECT_TRUE(compila(documento({})));
    EXPECT_EQ(riga(7998)[1], valore_profilo::da_doppio(7998));
    EXPECT_EQ(riga(7999), riga_profilo{});
    EXPECT_EQ(riga(8000), riga_profilo{});
}

TEST_F(profilo, senza_profilo_le_curve_non_contano_neanche_senza_classe) {
    s.genera_profilo = 0;
    EXPECT_TRUE(compila(documento({"curvad, 100, 50", "pendenza, 500, 4"})));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_TRUE(s.profilo_linea.vuoto());
    EXPECT_EQ(cl(10).codice_pendenza, 104);
}

TEST_F(profilo, una_chiave_con_due_parole_chiave_esegue_entrambe) {
    // "pendenza" reads 500 and 4, then "montagna" reads 1000, 2000, 1.
    EXPECT_TRUE(compila(documento({"pendenza montagna, 500, 4, 1000, 2000, 1"})));
    EXPECT_EQ(cl(10).codice_pendenza, 104);
    EXPECT_EQ(cl(20).tipo_montagna, 1);
    EXPECT_EQ(cl(39).tipo_montagna, 1);
    EXPECT_EQ(cl(40).tipo_montagna, 0);
}

}  // namespace
}  // namespace prova_linea
