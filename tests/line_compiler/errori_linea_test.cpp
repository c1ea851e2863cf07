// Every error code of the line half: its position, whether the document is
// deleted, whether the train half runs next, and the line that it names.
#include <string>

#include "banco_linea.h"
#include "records/codici_errore.h"

namespace prova_linea {
namespace {

// It differs from every position a case expects (7901, 1000, 1010, 1020), so a case that writes a
// position where it should not fails on the comparison.
constexpr int32_t posizione_precedente = 777;  // stands for "posizione_errore unchanged"

// One document and the state it must leave, each field compared against stato_compilazione after
// compila_linea returns.
struct caso_errore {
    const char* nome;
    std::string documento;
    bool prosegue;  // compila_linea returns true: the train half runs next
    int32_t codice;
    // Expected s.posizione_errore: posizione_precedente where the compile must leave the field
    // alone, else the metre the offending line gives.
    int32_t posizione;
    // Expected absence of the line document from the in-memory folder after the compile; every
    // case in the table expects it gone.
    bool cancellato;
    int32_t riga;
};

// A short line (1000 m): cells 0 to 160, positions up to 7900 m in range.
// Document lines: 1 "[generale]", 2 the line length, 3 "[curve]", 4 on: the body.
const caso_errore casi[] = {
    {"senza_generale", righe({"a", "b"}), false, codice::generale_mancante, posizione_precedente, true, 2},
    {"documento_vuoto", "", false, codice::generale_mancante, posizione_precedente, true, 1},
    {"generale_ultimo_campo", righe({"x", "[generale]"}), false, codice::generale_mancante, posizione_precedente,
     true, 2},
    {"lunghezza_oltre_1000000", righe({"[generale]", "lunghezza percorso, 1000001", "[fine]"}), false,
     codice::lunghezza_eccessiva, posizione_precedente, true, 2},
    {"ripetizione_inizio_125", righe({"[generale]", "lunghezza percorso, 1000", "ripetizione segnali 9, 125, 13", "[fine]"}),
     false, codice::ripetizione_inizio, posizione_precedente, true, 3},
    {"ripetizione_fine", righe({"[generale]", "lunghezza percorso, 1000", "ripetizione segnali 9, 6900, 66010", "[fine]"}),
     false, codice::ripetizione_fine, posizione_precedente, true, 3},
    {"ripetizione_senza_codici", righe({"[generale]", "lunghezza percorso, 1000", "ripetizione segnali, 6900, 66000", "[fine]"}),
     false, codice::ripetizione_codici, posizione_precedente, true, 3},
    {"pendenza_fuori_linea", documento({"pendenza, 7901, 4", "pendenza, 100, 2"}), true, codice::oltre_fine, 7901, true, 4},
    {"curva_fuori_linea", documento({"curvad1, 7901, 10"}), true, codice::oltre_fine, 7901, true, 4},
    {"montagna_fuori_linea", documento({"montagna, 7901, 7950, 1"}), true, codice::oltre_fine, 7901, true, 4},
    {"indicatori_fuori_linea", documento({"indicatori_vmax, 7901, 1, 1, 1, 0, 1, 1, 1, 0"}), true, codice::oltre_fine,
     7901, true, 4},
    {"cartello_fuori_linea", documento({"cartello_indicatore, 7901, (A)"}), true, codice::oltre_fine, 7901, true, 4},
    {"curva_senza_classe", documento({"curvad, 100, 50"}), false, codice::curva_senza_classe, posizione_precedente,
     true, 4},
    {"curva_oltre_1000000_in_curva",
     righe({"[generale]", "lunghezza percorso, 1000000", "[curve]", "curvad1, 999000, 2000", "[fine]"}), false,
     codice::curva_senza_classe, posizione_precedente, true, 4},
    {"curva_oltre_1000000_in_rettilineo",
     righe({"[generale]", "lunghezza percorso, 1000000", "[curve]", "curvad1, 1000500, 20", "[fine]"}), false,
     codice::curva_senza_classe, posizione_precedente, true, 4},
    {"due_cartelli_indicatori_in_una_cella",
     documento({"cartello_indicatore, 1000, (A)", "cartello_indicatore, 1010, (B)"}), false,
     codice::indicazione_occupata, 1010, true, 5},
    {"due_cartelli_di_velocita_in_una_cella",
     documento({"indicatori_vmax, 1000, 1, 1, 1, 0, 1, 1, 1, 0", "indicatori_vmax, 1020, 2, 2, 2, 0, 2, 2, 2, 0"}),
     false, codice::cartello_occupato, 1020, true, 5},
    {"cartello_indicatore_su_cartello_di_velocita",
     documento({"indicatori_vmax, 1000, 1, 1, 1, 0, 1, 1, 1, 0", "cartello_indicatore, 1000, (A)"}), false,
     codice::indicazione_occupata, 1000, true, 5},
    {"cartello_di_velocita_su_cartello_indicatore",
     documento({"cartello_indicatore, 1000, (A)", "indicatori_vmax, 1000, 1, 1, 1, 0, 1, 1, 1, 0"}), false,
     codice::cartello_occupato, 1000, true, 5},
};

// Each instance gets a fresh banco_linea, so the folder and the state start empty for every case.
class errori_linea : public banco_linea, public ::testing::WithParamInterface<caso_errore> {};

// Seeds the position, writes and compiles the case's document, then checks six outcomes in turn.
TEST_P(errori_linea, codice_posizione_cancellazione_e_riga) {
    const caso_errore& c = GetParam();
    // Seeded here so that the cases expecting posizione_precedente prove the compile never wrote
    // the field.
    s.posizione_errore = posizione_precedente;
    // compila stores the document under percorso() before compiling. In the table only the
    // oltre_fine cases expect true.
    EXPECT_EQ(compila(c.documento), c.prosegue);
    EXPECT_EQ(s.codice_errore, c.codice);
    EXPECT_EQ(s.posizione_errore, c.posizione);
    // documento_presente asks the in-memory folder, so cancellato true means the file is no longer
    // there.
    EXPECT_EQ(documento_presente(), !c.cancellato);
    // The document path is named in every case, including those that record no position.
    EXPECT_EQ(s.documento_errore, percorso());
    EXPECT_EQ(s.riga_errore, c.riga);
}

// The case names become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(linea, errori_linea, ::testing::ValuesIn(casi),
                         [](const auto& info) { return std::string(info.param.nome); });

// compila_linea is called without compila, so no document is written: the code is linea_mancante,
// no line is named (0), and no cell, profile row or file is created.
TEST_F(banco_linea, documento_mancante_101_senza_creare_nulla) {
    s.posizione_errore = posizione_precedente;
    EXPECT_FALSE(compila_linea(s));
    EXPECT_EQ(s.codice_errore, codice::linea_mancante);
    EXPECT_EQ(s.posizione_errore, posizione_precedente);
    EXPECT_TRUE(s.celle.empty());
    EXPECT_TRUE(s.profilo_linea.vuoto());
    EXPECT_TRUE(fs.file.empty());
    EXPECT_EQ(s.documento_errore, percorso());
    EXPECT_EQ(s.riga_errore, 0);
}

// 1000000 + 7000 gives 1007000 m of plan; 1007000 / 50 gives ultima_cella 20140, so cells 0 to
// 20140 make 20141; the profile has one row per metre 0 to 1007000, 1007001 rows.
TEST_F(banco_linea, lunghezza_di_1000000_accettata) {
    EXPECT_TRUE(compila(righe({"[generale]", "lunghezza percorso, 1000000", "[fine]"})));
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(s.lunghezza_estesa, 1007000);
    EXPECT_EQ(s.ultima_cella, 20140);
    EXPECT_EQ(s.celle.size(), 20141u);
    EXPECT_EQ(s.profilo_linea.righe(), 1007001);
}

// The rejected length is still stored in entry 84 before the check refuses it.
TEST_F(banco_linea, lunghezza_oltre_1000000_crea_nulla_ma_la_registra) {
    compila(righe({"[generale]", "lunghezza percorso, 1000001", "[fine]"}));
    EXPECT_EQ(voce(84).fine_m, 1000001);
    EXPECT_TRUE(s.celle.empty());
}

// Entry 86 holds both values as read, 125 and 13, though the check fails on the start.
TEST_F(banco_linea, ripetizione_legge_inizio_e_fine_prima_di_controllarli) {
    compila(righe({"[generale]", "lunghezza percorso, 1000", "ripetizione segnali 9, 125, 13", "[fine]"}));
    EXPECT_EQ(s.codice_errore, codice::ripetizione_inizio);
    EXPECT_EQ(voce(86).inizio_m, 125);
    EXPECT_EQ(voce(86).fine_m, 13);
}

TEST_F(banco_linea, fuori_linea_ferma_la_lettura_ma_completa_pendenza_e_profilo) {
    // Cells 0 to 9 level, 10 on -4; the line at 7901 stops the reading, so
    // the gradient at 2000 m and the curve never count.
    EXPECT_TRUE(compila(documento({"pendenza, 500, -4", "montagna, 7901, 7950, 1", "pendenza, 2000, 6",
                                   "curvad6, 3000, 100"})));
    EXPECT_EQ(s.codice_errore, codice::oltre_fine);
    EXPECT_EQ(s.posizione_errore, 7901);
    // Level ground is code 100, a gradient g is 100 + g: -4 gives 96. 500 / 50 = 10 is the first
    // cell at -4, and the fill stops at 157, leaving 158 to 160 at 0.
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(cl(n).codice_pendenza, 100) << n;
    for (int n = 10; n <= 157; ++n) EXPECT_EQ(cl(n).codice_pendenza, 96) << n;
    for (int n = 158; n <= 160; ++n) EXPECT_EQ(cl(n).codice_pendenza, 0) << n;
    EXPECT_EQ(s.numero_montagne, 0);
    // riga computes all rows once; row 7998 of the 8001 is still written although the reading
    // stopped at 7901.
    EXPECT_EQ(riga(7998)[0], valore_profilo::da_doppio(0));
    EXPECT_EQ(riga(7998)[1], valore_profilo::da_doppio(7998));
}

TEST_F(banco_linea, posizione_al_limite_accettata) {
    // p + 100 = 50 x ultima_cella = 8000.
    EXPECT_TRUE(compila(documento({"pendenza, 7900, 4"})));
    EXPECT_EQ(s.codice_errore, 0);
    // round(7900 / 50) = 158 = ultima_cella - 2: the cursor already stands
    // there, so the completion still writes that one cell and no more.
    EXPECT_EQ(cl(157).codice_pendenza, 100);
    // 100 + 4 = 104 in cell 158 only; 159 and 160 keep the 0 of cells no gradient reached.
    EXPECT_EQ(cl(158).codice_pendenza, 104);
    EXPECT_EQ(cl(159).codice_pendenza, 0);
    EXPECT_EQ(cl(160).codice_pendenza, 0);
}

// The curve runs from 999000 to 1001000, past the line's end: rows up to 1000000 are computed, and
// row 1000001 keeps a default value.
TEST_F(banco_linea, curva_oltre_1000000_lascia_le_righe_gia_calcolate) {
    compila(righe({"[generale]", "lunghezza percorso, 1000000", "[curve]", "curvad1, 999000, 2000", "[fine]"}));
    EXPECT_EQ(riga(1000000)[0].tag, valore_profilo::doppio);
    EXPECT_EQ(riga(1000001)[0], valore_profilo{});
}

}  // namespace
}  // namespace prova_linea
