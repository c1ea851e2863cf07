// The general section: keys and their case rules, comment skipping, the
// signal repetition, the line length, and the ordering of the progressives.
#include <string>

#include "banco_linea.h"
#include "line_compiler/procedure_linea.h"

namespace prova_linea {
namespace {

// Wraps the given keys in a general section with a 1000 m length, followed by an empty "[curve]"
// section and "[fine]".
std::string generale(std::initializer_list<std::string_view> chiavi) {
    return righe({"[generale]", "lunghezza percorso, 1000"}) + righe(chiavi) + righe({"[curve]", "[fine]"});
}

class sezione_generale : public banco_linea {};

// The extended length is the length plus 7000, so 9000 / 50 gives last cell 180.
TEST_F(sezione_generale, chiave_lunghezza_in_maiuscole_riconosciuta) {
    EXPECT_TRUE(compila(righe({"[GENERALE]", "LUNGHEZZA PERCORSO, 2000", "[fine]"})));
    EXPECT_EQ(voce(84).fine_m, 2000);
    EXPECT_EQ(s.ultima_cella, 180);
}

TEST_F(sezione_generale, chiavi_sensibili_alle_maiuscole_passate_oltre) {
    // Each key field below fails a case-sensitive test; its numbers are then
    // read one by one as key fields and change nothing.
    EXPECT_TRUE(compila(generale({"Progressiva chilometrica uno, 500, 100, 1", "progressiva chilometrica Tre, 700, 50, 0",
                                  "Sfondo uno, 5", "sfondo Due, 6", "Ripetizione segnali 9, 100, 200",
                                  "ripetizione Segnali 9, 100, 200"})));
    EXPECT_EQ(s.codice_errore, 0);
    // None of the progressive, background or repetition entries receives a value.
    for (int v : {81, 82, 83, 85, 86}) {
        EXPECT_EQ(voce(v).inizio_m, 0) << v;
        EXPECT_EQ(voce(v).fine_m, 0) << v;
        EXPECT_EQ(voce(v).posizione_m, 0) << v;
    }
}

TEST_F(sezione_generale, sfondi_conservati_fuori_ordine) {
    // One key field with all three words: "tre" is taken before "due".
    EXPECT_TRUE(compila(generale({"sfondo uno due tre, 1, 2, 3"})));
    // The three numbers fill inizio_m, fine_m and posizione_m of entry 85 in that order. Both
    // names stay untouched.
    EXPECT_EQ(voce(85).inizio_m, 1);
    EXPECT_EQ(voce(85).fine_m, 2);
    EXPECT_EQ(voce(85).posizione_m, 3);
    EXPECT_EQ(voce(85).nome_voce, prova::nome_scenario);
    EXPECT_EQ(voce(86).nome_voce, prova::numero_treno);
}

// The start 6900 is always stored. A key holding both 4 and 9 yields 4. With an end of 0 the code
// count stays 0, whatever the key says.
TEST_F(sezione_generale, numero_di_codici_della_ripetizione) {
    struct caso { const char* chiave; int32_t fine; int32_t codici; };
    for (caso c : {caso{"ripetizione segnali 4 o 9 codici", 66000, 4}, caso{"ripetizione segnali 9 codici", 66000, 9},
                   caso{"ripetizione segnali 4 codici", 0, 0}, caso{"ripetizione segnali 9 codici", 0, 0}}) {
        SCOPED_TRACE(c.chiave);
        std::string riga = std::string(c.chiave) + ", 6900, " + std::to_string(c.fine);
        EXPECT_TRUE(compila(generale({riga})));
        EXPECT_EQ(voce(86).inizio_m, 6900);
        EXPECT_EQ(voce(86).fine_m, c.fine);
        EXPECT_EQ(voce(86).posizione_m, c.codici);
    }
}

TEST_F(sezione_generale, ultima_cella_arrotondata_alla_pari) {
    // Extended length is length + 7000. The last cell is that length / 50, rounded half to even,
    // so 8074 / 50 = 161.48 gives 161. There is one cell per index up to the last, and one profile
    // row per metre including 0.
    struct caso { int32_t lunghezza, estesa, ultima; };
    // 8025 / 50 = 160.5 goes to 160; 8075 / 50 = 161.5 goes to 162.
    for (caso c : {caso{1000, 8000, 160}, caso{1025, 8025, 160}, caso{1075, 8075, 162}, caso{1074, 8074, 161}}) {
        SCOPED_TRACE(c.lunghezza);
        EXPECT_TRUE(compila(righe({"[generale]", "lunghezza percorso, " + std::to_string(c.lunghezza), "[fine]"})));
        EXPECT_EQ(s.lunghezza_estesa, c.estesa);
        EXPECT_EQ(s.ultima_cella, c.ultima);
        EXPECT_EQ(s.celle.size(), static_cast<size_t>(c.ultima) + 1);
        EXPECT_EQ(s.profilo_linea.righe(), int64_t{c.estesa} + 1);
    }
}

// The sizes follow the second value, 2000 m: 9000 / 50 + 1 = 181 cells and 9001 rows.
TEST_F(sezione_generale, seconda_chiave_di_lunghezza_ricrea_gli_archivi) {
    EXPECT_TRUE(compila(righe({"[generale]", "lunghezza percorso, 1000", "lunghezza percorso, 2000", "[fine]"})));
    EXPECT_EQ(s.celle.size(), 181u);
    EXPECT_EQ(s.profilo_linea.righe(), 9001);
}

// With genera_profilo at 0 the curve fills nothing and the profile stays empty, yet the cells are
// still made for 1000 m.
TEST_F(sezione_generale, senza_profilo_nessun_profilo) {
    s.genera_profilo = 0;
    EXPECT_TRUE(compila(documento({"curvad6, 700, 100"})));
    EXPECT_TRUE(s.profilo_linea.vuoto());
    EXPECT_EQ(s.celle.size(), 161u);
}

// Rows before "[generale]" are not read, including a length key, so the section's own 1000 m
// holds.
TEST_F(sezione_generale, testo_prima_di_generale_passato_oltre) {
    EXPECT_TRUE(compila(righe({"sfondo uno, 5", "lunghezza percorso, 9", "[generale]", "lunghezza percorso, 1000", "[fine]"})));
    EXPECT_EQ(voce(85).inizio_m, 0);
    EXPECT_EQ(voce(84).fine_m, 1000);
}

// Comment fields: up to ten in a row are passed over in the general section.
// The field after the last skipped one holds a key behind its "-": passed
// over as the tenth comment, tested as a key when it is the eleventh.
struct caso_commenti { int prima; bool tenuta; };

class commenti_generale : public banco_linea, public ::testing::WithParamInterface<caso_commenti> {};

// Builds prima comment rows, then the "-sfondo uno, 7" row.
TEST_P(commenti_generale, dieci_commenti_di_fila_al_massimo) {
    std::string testo = righe({"[generale]", "lunghezza percorso, 1000"});
    for (int i = 0; i < GetParam().prima; ++i) testo += righe({"- commento"});
    testo += righe({"-sfondo uno, 7", "[fine]"});
    EXPECT_TRUE(compila(testo));
    // With 0 or 9 comments before it, the "-sfondo" row is itself the first or tenth comment and
    // entry 85 stays 0. After 10 comments it is the eleventh and its key is read.
    EXPECT_EQ(voce(85).inizio_m, GetParam().tenuta ? 7 : 0);
}

INSTANTIATE_TEST_SUITE_P(linea, commenti_generale,
                         ::testing::Values(caso_commenti{0, false}, caso_commenti{9, false}, caso_commenti{10, true}),
                         [](const ::testing::TestParamInfo<caso_commenti>& info) {
                             return std::to_string(info.param.prima) + "_commenti_prima";
                         });

TEST_F(sezione_generale, intestazione_dopo_dieci_commenti_non_chiude_se_comincia_con_trattino) {
    // The eleventh comment "- [x]" holds both brackets but begins with "-":
    // the section goes on, so "sfondo uno" after it still counts.
    std::string testo = righe({"[generale]", "lunghezza percorso, 1000"});
    for (int i = 0; i < 10; ++i) testo += righe({"- commento"});
    testo += righe({"- [x]", "sfondo uno, 7", "[curve]", "sfondo due, 8", "[fine]"});
    EXPECT_TRUE(compila(testo));
    EXPECT_EQ(voce(85).inizio_m, 7);
    EXPECT_EQ(voce(85).posizione_m, 0);  // after "[curve]": the main section ignores it
}

// As the eleventh field, a quoted row whose text begins with blanks and holds brackets does not
// close the section, so the "sfondo uno" row after it still sets 7.
TEST_F(sezione_generale, commento_tra_virgolette_con_blank_iniziali_non_chiude) {
    std::string testo = righe({"[generale]", "lunghezza percorso, 1000"});
    for (int i = 0; i < 10; ++i) testo += righe({"- commento"});
    testo += righe({"\"  - [x]\"", "sfondo uno, 7", "[fine]"});
    EXPECT_TRUE(compila(testo));
    EXPECT_EQ(voce(85).inizio_m, 7);
}

// progressive_ordina on the three triples, given as (position, value, flag)
// for "tre" (entry 81), "due" (82) and "uno" (83) at the call.
struct terna { int32_t p, v, f; };
// Inputs go to entries 81, 82 and 83; e81..e83 are the triples expected there after the call.
struct caso_ordina {
    const char* nome;
    terna tre, due, uno;
    terna e81, e82, e83;
};

// Distinct positions sort from highest to lowest into 81, 82, 83. When two entries share the
// highest position, all three are cleared. When the lower two tie, the higher-numbered entry goes
// first. A flag of 1 adds 100 to that entry's value after sorting, so 1000 becomes 1100; flags 2
// and -1 add nothing.
const caso_ordina casi_ordina[] = {
    {"linea_incorporata", {0, 0, 0}, {93000, 1000, 0}, {68000, 14000, 0}, {93000, 1000, 0}, {68000, 14000, 0}, {0, 0, 0}},
    {"massima_condivisa", {100, 1, 0}, {500, 2, 0}, {500, 3, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"massima_condivisa_da_tre_e_uno", {500, 1, 1}, {100, 2, 1}, {500, 3, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"crescenti", {300, 1, 0}, {200, 2, 0}, {100, 3, 0}, {300, 1, 0}, {200, 2, 0}, {100, 3, 0}},
    {"decrescenti", {100, 1, 0}, {200, 2, 0}, {300, 3, 0}, {300, 3, 0}, {200, 2, 0}, {100, 1, 0}},
    {"tre_massima_due_e_uno_pari", {900, 1, 0}, {100, 2, 0}, {100, 3, 0}, {900, 1, 0}, {100, 3, 0}, {100, 2, 0}},
    {"due_massima_tre_e_uno_pari", {100, 1, 0}, {900, 2, 0}, {100, 3, 0}, {900, 2, 0}, {100, 3, 0}, {100, 1, 0}},
    {"uno_massima_tre_e_due_pari", {100, 1, 0}, {100, 2, 0}, {900, 3, 0}, {900, 3, 0}, {100, 2, 0}, {100, 1, 0}},
    {"posizioni_zero_vince_due", {0, 14000, 0}, {0, 1000, 0}, {0, 0, 0}, {0, 1000, 0}, {0, 14000, 0}, {0, 0, 0}},
    {"posizioni_zero_vince_uno", {0, 5, 0}, {0, 6, 0}, {0, 7, 0}, {0, 7, 0}, {0, 6, 0}, {0, 5, 0}},
    {"posizioni_zero_solo_tre", {0, 5, 0}, {0, 0, 0}, {0, -3, 0}, {0, 5, 0}, {0, 0, 0}, {0, -3, 0}},
    {"posizioni_zero_valori_nulli", {0, 0, 1}, {0, 0, 1}, {0, -5, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"somma_zero_non_tutte_zero", {-100, 7, 0}, {100, 0, 0}, {0, 0, 0}, {-100, 7, 0}, {100, 0, 0}, {0, 0, 0}},
    {"segnale_1_aggiunge_100", {0, 0, 0}, {93000, 14000, 0}, {68000, 1000, 1}, {93000, 14000, 0}, {68000, 1100, 1},
     {0, 0, 0}},
    {"solo_segnale_1_aggiunge", {300, 1, 2}, {200, 2, 1}, {100, 3, -1}, {300, 1, 2}, {200, 102, 1}, {100, 3, -1}},
};

// No document is compiled here: each case fills a fresh state by hand and calls progressive_ordina
// directly.
class ordina : public ::testing::TestWithParam<caso_ordina> {};

TEST_P(ordina, progressive_ordina) {
    const caso_ordina& c = GetParam();
    stato_compilazione s;
    // Writes one triple into entry v as position, value and flag.
    auto metti = [&s](int v, terna t) {
        s.tabella_stazioni[static_cast<size_t>(v)].inizio_m = t.p;
        s.tabella_stazioni[static_cast<size_t>(v)].fine_m = t.v;
        s.tabella_stazioni[static_cast<size_t>(v)].posizione_m = t.f;
    };
    metti(81, c.tre);
    metti(82, c.due);
    metti(83, c.uno);
    progressive_ordina(s);
    for (auto [v, t] : {std::pair{81, c.e81}, std::pair{82, c.e82}, std::pair{83, c.e83}}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(s.tabella_stazioni[static_cast<size_t>(v)].inizio_m, t.p);
        EXPECT_EQ(s.tabella_stazioni[static_cast<size_t>(v)].fine_m, t.v);
        EXPECT_EQ(s.tabella_stazioni[static_cast<size_t>(v)].posizione_m, t.f);
    }
}

INSTANTIATE_TEST_SUITE_P(linea, ordina, ::testing::ValuesIn(casi_ordina),
                         [](const auto& info) { return std::string(info.param.nome); });

// Position 900 ("due") goes to 81, 500 ("uno") to 82, and 100 ("tre") to 83. Entry 82's value
// becomes 1000 + 100 from its flag of 1.
TEST_F(sezione_generale, progressive_dal_documento_ordinate) {
    EXPECT_TRUE(compila(generale({"progressiva chilometrica uno, 500, 1000, 1", "progressiva chilometrica due, 900, 50, 0",
                                  "progressiva chilometrica tre, 100, 0, 0"})));
    EXPECT_EQ(voce(81).inizio_m, 900);
    EXPECT_EQ(voce(82).inizio_m, 500);
    EXPECT_EQ(voce(82).fine_m, 1100);
    EXPECT_EQ(voce(83).inizio_m, 100);
}

}  // namespace
}  // namespace prova_linea
