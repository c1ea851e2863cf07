// The built-in line description, written by dati_linea and compiled back.
// Every expected value below is worked out by hand from the document's lines.
#include <cmath>

#include "banco_linea.h"
#include "documents/documenti.h"

namespace prova_linea {
namespace {

class linea_incorporata : public banco_linea {
protected:
    void SetUp() override {
        dati_linea(s);
        ASSERT_TRUE(documento_presente()) << "dati_linea non ha scritto il documento";
        esito = compila_linea(s);
    }

    const valore_profilo& x(int r) const { return riga(r)[0]; }
    const valore_profilo& y(int r) const { return riga(r)[1]; }

    // Row r as the linear update of the step between rows r-2 and r-1,
    // turned by k per metre, with the stored rows as they stand.
    bool riga_girata_di(int r, double k) const {
        double dx = x(r - 1).numero - x(r - 2).numero;
        double dy = y(r - 1).numero - y(r - 2).numero;
        return x(r).numero == x(r - 1).numero + (dx + k * dy) && y(r).numero == y(r - 1).numero + (dy - k * dx);
    }

    bool esito = false;
};

TEST_F(linea_incorporata, compila_senza_errore_e_cancella_il_documento) {
    EXPECT_TRUE(esito);
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_FALSE(documento_presente());
}

TEST_F(linea_incorporata, voci_di_testata_81_86) {
    EXPECT_EQ(voce(84).fine_m, 100000);
    EXPECT_EQ(s.lunghezza_estesa, 107000);
    EXPECT_EQ(s.ultima_cella, 2140);
    EXPECT_EQ(s.celle.size(), 2141u);
    EXPECT_EQ(s.profilo_linea.righe(), 107001);

    struct terna { int voce, inizio, fine, posizione; };
    for (terna t : {terna{81, 93000, 1000, 0}, terna{82, 68000, 14000, 0}, terna{83, 0, 0, 0},
                    terna{85, 1, 0, 0}, terna{86, 6900, 66000, 9}}) {
        SCOPED_TRACE(t.voce);
        EXPECT_EQ(voce(t.voce).inizio_m, t.inizio);
        EXPECT_EQ(voce(t.voce).fine_m, t.fine);
        EXPECT_EQ(voce(t.voce).posizione_m, t.posizione);
    }
    EXPECT_EQ(voce(85).nome_voce, prova::nome_scenario);
    EXPECT_EQ(voce(86).nome_voce, prova::numero_treno);
}

TEST_F(linea_incorporata, codici_di_pendenza) {
    // Level to 500 m, -4 from 500, -8 from 1300, -6 from 1650, level from
    // 4000, +4 from 4800, level from 5800 ... and level from 96900 to the
    // fourth-last cell; the last three cells are never reached.
    struct tratto { int prima, ultima, codice; };
    for (tratto t : {tratto{0, 9, 100}, tratto{10, 25, 96}, tratto{26, 32, 92}, tratto{33, 79, 94},
                     tratto{80, 95, 100}, tratto{96, 115, 104}, tratto{1938, 2137, 100}, tratto{2138, 2140, 0}})
        for (int n = t.prima; n <= t.ultima; ++n) EXPECT_EQ(cl(n).codice_pendenza, t.codice) << "cella " << n;
}

TEST_F(linea_incorporata, profilo_fino_alla_prima_curva_e_righe_701_702) {
    EXPECT_EQ(x(0), valore_profilo::da_intero(0));
    EXPECT_EQ(y(0), valore_profilo::da_intero(0));
    EXPECT_EQ(x(1), valore_profilo::da_intero(0));
    EXPECT_EQ(y(1), valore_profilo::da_intero(1));
    for (int r = 2; r <= 700; ++r) {
        ASSERT_EQ(x(r), valore_profilo::da_doppio(0)) << "riga " << r;
        ASSERT_EQ(y(r), valore_profilo::da_doppio(r)) << "riga " << r;
    }
    // "curvad6, 700, 100": k = 0.003 from row 701. By hand:
    // 701 = (0 + (0 + 0.003 x 1), 700 + (1 - 0.003 x 0)) = (0.003, 701)
    // 702 = (0.003 + (0.003 + 0.003 x 1), 701 + (1 - 0.003 x 0.003)) = (0.009, 701.999991)
    EXPECT_EQ(x(701).tag, valore_profilo::doppio);
    EXPECT_DOUBLE_EQ(x(701).numero, 0.003);
    EXPECT_DOUBLE_EQ(y(701).numero, 701.0);
    EXPECT_DOUBLE_EQ(x(702).numero, 0.009);
    EXPECT_DOUBLE_EQ(y(702).numero, 701.999991);
    // The same two rows, bit for bit, from the update written out here.
    const double k = 0.003;
    const double x701 = 0.0 + (0.0 + k * 1.0), y701 = 700.0 + (1.0 - k * 0.0);
    const double dx = x701 - 0.0, dy = y701 - 700.0;
    EXPECT_EQ(x(701).numero, x701);
    EXPECT_EQ(y(701).numero, y701);
    EXPECT_EQ(x(702).numero, x701 + (dx + k * dy));
    EXPECT_EQ(y(702).numero, y701 + (dy - k * dx));
}

TEST_F(linea_incorporata, curva_sovrapposta_a_77850_gira_solo_le_righe_77901_77950) {
    // "curvad1, 77300, 600" turns rows 77301 to 77900; "curvad1, 77850, 100"
    // starts behind the cursor and turns rows 77901 to 77950 only; the next
    // curve starts at 78050.
    EXPECT_FALSE(riga_girata_di(77300, 0.0001));
    EXPECT_TRUE(riga_girata_di(77300, 0));
    for (int r = 77301; r <= 77950; ++r) ASSERT_TRUE(riga_girata_di(r, 0.0001)) << "riga " << r;
    for (int r = 77951; r <= 78050; ++r) ASSERT_TRUE(riga_girata_di(r, 0)) << "riga " << r;
    EXPECT_FALSE(riga_girata_di(77951, 0.0001));
}

TEST_F(linea_incorporata, ultime_due_righe_del_profilo_vuote) {
    EXPECT_EQ(x(106998).tag, valore_profilo::doppio);
    EXPECT_EQ(y(106998).tag, valore_profilo::doppio);
    for (int r : {106999, 107000}) {
        EXPECT_EQ(x(r), valore_profilo{}) << "riga " << r;
        EXPECT_EQ(y(r), valore_profilo{}) << "riga " << r;
    }
}

TEST_F(linea_incorporata, montagne) {
    EXPECT_EQ(s.numero_montagne, 14);
    struct tratto { int prima, ultima, tipo; };
    // 22400-24400 code 1; 36300-37300 and 37500-41800 (200 m apart) keep 1;
    // 44700-45000 keeps 1; 45100-46000 and 46100-47800 start 100 m after
    // the range before them and take 3.
    for (tratto t : {tratto{447, 447, 0}, tratto{448, 487, 1}, tratto{488, 491, 0}, tratto{726, 745, 1},
                     tratto{746, 749, 0}, tratto{750, 835, 1}, tratto{894, 899, 1}, tratto{900, 901, 0},
                     tratto{902, 919, 3}, tratto{920, 921, 0}, tratto{922, 955, 3}, tratto{956, 956, 0}})
        for (int n = t.prima; n <= t.ultima; ++n) EXPECT_EQ(cl(n).tipo_montagna, t.tipo) << "cella " << n;
    // Codes 1 and 2 ask for no markers.
    for (int n = 0; n <= s.ultima_cella; ++n) ASSERT_NE(cl(n).tipo_cella, cella_montagna) << "cella " << n;
}

TEST_F(linea_incorporata, cartelli_di_velocita_massima) {
    struct cartello { int cella; int16_t v1, v2, v3, v4; };
    for (cartello c : {cartello{28, 1717, 1818, 1818, 0},      // 1350 m: 85/90/90 both groups
                       cartello{331, 2828, 3232, 5050, 0},     // 16500 m: 140/160/250 both groups
                       cartello{1382, 1900, 2000, 2100, 0},    // 69050 m: second group empty
                       cartello{1416, 2800, 2900, 3000, 0},    // 70750 m: 140 with an empty second speed
                       cartello{1613, 2400, 2500, 2600, 20},   // 80600 m: two stripes
                       cartello{1625, 2400, 2500, 2600, 10}}) {  // 81200 m: one stripe
        SCOPED_TRACE(c.cella);
        EXPECT_EQ(cl(c.cella).tipo_cella, cella_cartello_v_max);
        EXPECT_EQ(cl(c.cella).valore_1, c.v1);
        EXPECT_EQ(cl(c.cella).valore_2, c.v2);
        EXPECT_EQ(cl(c.cella).valore_3, c.v3);
        EXPECT_EQ(cl(c.cella).valore_4, c.v4);
    }
}

TEST_F(linea_incorporata, cartelli_indicatori) {
    struct cartello { int cella, voce; const char* testo; };
    for (cartello c : {cartello{135, 80, "(Doppio   )(Bivio    )(Nomentano)"}, cartello{332, 79, "(DD)"},
                       cartello{894, 78, "(DD)"}, cartello{1257, 77, "(DD)"},
                       cartello{1314, 76, "(1\xB0 Bivio)(Orte Sud)"}, cartello{1347, 75, "(2\xB0 Bivio)(Orte Sud)"}}) {
        SCOPED_TRACE(c.cella);
        EXPECT_EQ(cl(c.cella).tipo_cella, cella_indicazione);
        EXPECT_EQ(cl(c.cella).valore_1, c.voce);
        EXPECT_EQ(voce(c.voce).nome_voce, c.testo);
    }
    EXPECT_EQ(s.prossima_indicazione, 74);
}

}  // namespace
}  // namespace prova_linea
