// The strict check: one small document per finding, with the line, column,
// severity and code it must report; clean documents that must give none;
// and the compile of every case, which the check must leave as it was.
//
// The base line is 10000 m long: 341 cells (0 to 340); a position p is
// beyond the cells when p + 100 > 17000. Main-section lines added with
// linea_con() start at line 5. The base train has one station at 1000 m
// (category 12, 400 m: area end 1200, stopping cell 23) on line 6; items
// added with treno_con() start at line 7. Columns count bytes from 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "checker/controllo_documenti.h"
#include "code_pass/codici_identita.h"
#include "compiler/memorizza_dati.h"
#include "driver/memorizza_percorso.h"
#include "records/nomi_file.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace {

using linee = std::vector<std::string>;
using doc = documento_controllato;

std::string righe(const linee& l) { return prova::crlf(l); }

const linee linea_base = {"[generale]", "lunghezza percorso, 10000", "[pendenze]", "pendenza, 0, 0", "[fine]"};

linee linea_con(const linee& principali) {
    linee l(linea_base.begin(), linea_base.end() - 1);
    l.insert(l.end(), principali.begin(), principali.end());
    l.push_back("[fine]");
    return l;
}

const std::string stazione_base = "stazione, 1000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 15, 0, Prova";

const linee treno_base = {"[generale]", "orologio, 8 15 0", "[vel_limite]", "velocita, 0, 100",
                          "[stazioni]", stazione_base,      "[fine]"};

linee treno_con(const linee& voci) {
    linee t(treno_base.begin(), treno_base.end() - 1);
    t.insert(t.end(), voci.begin(), voci.end());
    t.push_back("[fine]");
    return t;
}

// The base train with its line i (from 0) replaced.
linee treno_con_riga(size_t i, const std::string& testo) {
    linee t = treno_base;
    t.at(i) = testo;
    return t;
}

const std::string segnale_5000 = "segnale, 5000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0";

struct caso {
    const char* nome;
    linee linea;
    linee treno;
    doc documento;
    int32_t riga;
    int32_t colonna;
    gravita livello;
    const char* codice;
};

void PrintTo(const caso& c, std::ostream* os) { *os << c.nome; }

constexpr gravita A = gravita::avviso;
constexpr gravita E = gravita::errore;

const caso casi[] = {
    // Keywords and sections.
    {"parola_sbagliata_nella_linea", linea_con({"pendneza, 500, 2"}), treno_base, doc::linea, 5, 1, A,
     "parola_sconosciuta"},
    {"parola_sbagliata_nel_treno", linea_base, treno_con({"segnal, 5000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0"}), doc::treno,
     7, 1, A, "parola_sconosciuta"},
    {"voce_nella_sezione_sbagliata", linea_base, treno_con({"velocita, 5000, 80"}), doc::treno, 7, 1, A,
     "sezione_sbagliata"},
    {"sezione_sconosciuta", linea_con({"[tracciato]"}), treno_base, doc::linea, 5, 1, A, "sezione_sconosciuta"},
    {"voce_del_treno_nella_linea", linea_con({"stazione, 1000"}), treno_base, doc::linea, 5, 1, A,
     "voce_dell_altro_documento"},
    {"ultima_voce_mai_letta",
     {"[generale]", "lunghezza percorso, 10000", "[pendenze]", "pendenza, 0, 0", "montagna"}, treno_base, doc::linea,
     5, 1, A, "ultima_voce_ignorata"},
    {"testo_prima_di_generale", linea_base, [] {
         linee t = treno_base;
         t.insert(t.begin(), "titolo del treno");
         return t;
     }(),
     doc::treno, 1, 1, A, "testo_ignorato"},
    {"comando_generale_fuori_sezione", linea_con({"sfondo uno, 1"}), treno_base, doc::linea, 5, 1, A,
     "sezione_sbagliata"},
    // Fields.
    {"campi_mancanti", linea_con({"pendenza, 500", "pendenza, 1000, 2"}), treno_base, doc::linea, 5, 1, A,
     "campi_mancanti"},
    {"campi_in_piu", linea_con({"pendenza, 500, 2, 7"}), treno_base, doc::linea, 5, 19, A, "campi_in_piu"},
    {"virgola_decimale", linea_con({"pendenza, 500, 8,5"}), treno_base, doc::linea, 5, 18, A, "campi_in_piu"},
    // Numbers.
    {"punto_decimale", linea_con({"pendenza, 500, 8.5"}), treno_base, doc::linea, 5, 16, A, "numero_non_intero"},
    {"separatore_delle_migliaia", linea_con({"pendenza, 1.000, 2"}), treno_base, doc::linea, 5, 11, A,
     "separatore_migliaia"},
    {"unita_attaccata", linea_con({"pendenza, 500m, 2"}), treno_base, doc::linea, 5, 11, A, "unita_dopo_numero"},
    {"unita_dopo_uno_spazio", linea_con({"pendenza, 500 m, 2"}), treno_base, doc::linea, 5, 15, A,
     "unita_dopo_numero"},
    {"numero_vuoto", linea_con({"pendenza, , 2"}), treno_base, doc::linea, 5, 11, A, "numero_vuoto"},
    {"spazio_nel_numero", linea_con({"pendenza, 1 000, 2"}), treno_base, doc::linea, 5, 13, A, "spazio_nel_numero"},
    {"tabulazioni_nell_orologio", linea_base, treno_con_riga(1, "orologio, 8\t15\t0"), doc::treno, 2, 11, A,
     "tabulazione_nel_numero"},
    {"parola_al_posto_del_numero", linea_con({"pendenza, cinquecento, 2"}), treno_base, doc::linea, 5, 11, A,
     "numero_non_valido"},
    // Range.
    {"pendenza_oltre_8_bit", linea_con({"pendenza, 500, 200"}), treno_base, doc::linea, 5, 16, A, "fuori_intervallo"},
    {"numero_oltre_16_bit", linea_base, treno_con({"sabbia, 40000"}), doc::treno, 7, 9, E, "25"},
    {"numero_oltre_32_bit", linea_con({"pendenza, 99999999999, 2"}), treno_base, doc::linea, 5, 11, E, "25"},
    {"velocita_non_multipla_di_5", linea_base, treno_con_riga(3, "velocita, 0, 102"), doc::treno, 4, 14, A,
     "velocita_arrotondata"},
    // Positions.
    {"posizione_non_multipla_di_50", linea_con({"pendenza, 510, 2"}), treno_base, doc::linea, 5, 11, A,
     "posizione_arrotondata"},
    {"oltre_la_lunghezza", linea_con({"pendenza, 12000, 2"}), treno_base, doc::linea, 5, 11, A, "oltre_la_lunghezza"},
    {"oltre_le_celle", linea_con({"pendenza, 16950, 2"}), treno_base, doc::linea, 5, 11, E, "15"},
    {"punto_di_codice_nella_cella_1", linea_base, treno_con({"abbattimento, 50, 270"}), doc::treno, 7, 1, E, "1250"},
    {"rallentamento_nella_cella_1", linea_base, treno_con({"rallentamento, 0, 0, 500, 0, 0, 5"}), doc::treno, 7, 1, E,
     "1251"},
    {"punto_di_codice_senza_valore_nella_cella_1", linea_base, treno_con({"abbattimento, 50, 0"}), doc::treno, 7, 1,
     A, "cella_identita"},
    {"pendenze_fuori_ordine", linea_con({"pendenza, 2000, 2", "pendenza, 1000, 3"}), treno_base, doc::linea, 6, 1, A,
     "fuori_ordine"},
    {"curve_sovrapposte", linea_con({"curvas4, 1000, 500", "curvas4, 1200, 100"}), treno_base, doc::linea, 6, 1, A,
     "curve_sovrapposte"},
    {"due_segnali_in_una_cella", linea_base, treno_con({segnale_5000, "segnale, 5010, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0"}),
     doc::treno, 8, 1, E, "16"},
    // The board at 1100 m takes cell 23, where the station stops.
    {"fermata_sul_cartello", linea_con({"cartello_indicatore, 1100, (A)"}), treno_base, doc::treno, 6, 1, A,
     "stessa_cella"},
    {"stazione_non_multipla_di_50", linea_base,
     treno_con({"stazione, 3025, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, 0, B"}), doc::treno, 7, 11, E, "8"},
    // The train.
    {"nessuna_stazione", linea_base, {"[generale]", "[vel_limite]", "velocita, 0, 100", "[fine]"}, doc::treno, 0, 0,
     A, "nessuna_stazione"},
    {"orario_all_indietro", linea_base,
     treno_con({"stazione, 3000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 10, 0, B"}), doc::treno, 7, 1, A,
     "orario_indietro"},
    {"nome_vuoto", linea_base, treno_con({"stazione, 3000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, 0, "}),
     doc::treno, 7, 66, A, "nome_vuoto"},
    // Text.
    {"nome_in_utf8", linea_base,
     treno_con({"stazione, 3000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, 0, Citt\xC3\xA0"}), doc::treno, 7, 66,
     A, "testo_multibyte"},
    {"segno_di_ordine_dei_byte", linea_base, treno_con_riga(0, "\xEF\xBB\xBF[generale]"), doc::treno, 1, 1, A, "bom"},
    {"terzo_commento_di_fila", linea_con({"- a", "- b", "- c", "pendenza, 500, 2"}), treno_base, doc::linea, 7, 1, A,
     "terzo_commento"},
    {"commento_senza_trattino", linea_base, treno_con({"nota sul segnale nuovo"}), doc::treno, 7, 1, A,
     "testo_come_voce"},
    // The general section.
    {"ripetizione_non_multipla",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 9 codici, 125, 6000", "[fine]"}, treno_base,
     doc::linea, 3, 1, E, "3"},
    {"progressiva_non_multipla",
     {"[generale]", "lunghezza percorso, 10000", "progressiva chilometrica uno, 1025, 0, 0", "[fine]"}, treno_base,
     doc::linea, 3, 1, A, "progressiva_non_multipla"},
    {"lunghezza_oltre_1000000", {"[generale]", "lunghezza percorso, 1000001", "[fine]"}, treno_base, doc::linea, 2,
     21, E, "1"},
    // Routes built wrong: the check runs the code placement pass on its own
    // copy of the cells, and the compile after it must be the same.
    {"rallentamento_di_lunghezza_negativa", linea_base, treno_con({"rallentamento, 3000, 60, -400, 0, 0, 0"}),
     doc::treno, 7, 1, E, "rallentamento_senza_fine"},
    {"fermata_sul_segnale", linea_base,
     treno_con({"segnale, 3000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0",
                "stazione, 2900, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 30, 0, Valle"}),
     doc::treno, 8, 1, E, "fermata_sostituisce"},
    {"codice_del_passo_nella_cella_1", linea_base,
     treno_con({"abbattimento, 100, 270", "abbattimento, 150, 270", "rallentamento, 350, 60, 400, 0, 0, 0"}),
     doc::treno, 9, 1, E, "codice_nella_cella_1"},
    {"codici_interrotti",
     linea_con({"cartello_indicatore, 3350, (A)", "cartello_indicatore, 3400, (B)", "cartello_indicatore, 3450, (C)"}),
     treno_con({"rallentamento, 3000, 60, 1200, 0, 0, 0"}), doc::treno, 7, 1, E, "codici_interrotti"},
    // The two documents.
    {"documenti_scambiati", treno_base, linea_base, doc::linea, 0, 0, E, "documenti_scambiati"},
    {"stesso_documento", linea_base, linea_base, doc::linea, 0, 0, E, "stesso_documento"},
};

std::string elenco(const std::vector<diagnostica>& d) {
    std::ostringstream os;
    for (const diagnostica& x : d)
        os << (x.documento == doc::linea ? "linea" : "treno") << ":" << x.riga << ":" << x.colonna << " "
           << (x.livello == gravita::errore ? "errore " : "avviso ") << x.codice << ": " << x.messaggio << "\n";
    return os.str();
}

class controllo_di_un_caso : public ::testing::TestWithParam<caso> {};

TEST_P(controllo_di_un_caso, riga_colonna_gravita_e_codice) {
    const caso& c = GetParam();
    const auto trovate = controlla_documenti(righe(c.linea), righe(c.treno), true);
    const bool presente = std::any_of(trovate.begin(), trovate.end(), [&c](const diagnostica& d) {
        return d.documento == c.documento && d.riga == c.riga && d.colonna == c.colonna && d.livello == c.livello &&
               d.codice == c.codice;
    });
    EXPECT_TRUE(presente) << elenco(trovate);
    for (const diagnostica& d : trovate) {
        EXPECT_FALSE(d.messaggio.empty()) << d.codice;
        // A named finding is one the table lists (the reference explains the
        // table's), with the same severity.
        if (codice_numerico(d) != 0) continue;
        const auto nomi = diagnostiche_con_nome();
        const auto voce = std::find_if(nomi.begin(), nomi.end(),
                                       [&d](const nome_diagnostica& n) { return d.codice == n.codice; });
        ASSERT_NE(voce, nomi.end()) << d.codice << " manca dalla tabella dei nomi";
        EXPECT_EQ(voce->livello, d.livello) << d.codice;
    }
}

// A build of scenario "Prova", train 1, in the folder "prova" of `memoria`,
// with these two documents lying there.
void metti_i_documenti(stato_compilazione& s, piattaforma::file_in_memoria& memoria, const std::string& linea,
                       const std::string& treno) {
    s.cartella = "prova";
    s.nome_scenario = "Prova";
    s.numero_treno = "1";
    s.file = &memoria;
    memoria.scrivi_nuovo(percorso_linea_txt(s), linea);
    memoria.scrivi_nuovo(percorso_treno_txt(s), treno);
}

// The compiled bytes of a build: through the tool's sequence (stamping and
// encoding in memory), or "" for a build that ends on an identity slot or
// creates no cells.
std::vector<file_binario> compila_in_memoria(const std::string& linea, const std::string& treno) {
    piattaforma::file_in_memoria memoria;
    stato_compilazione s;
    metti_i_documenti(s, memoria, linea, treno);
    if (!compila_e_posiziona(s, 1) || timbra_identita(s) != 0) return {};
    return codifica_binari(s);
}

// The builder's own sequence, writing into memory, for the same documents.
std::vector<std::string> binari_del_generatore(const std::string& linea, const std::string& treno) {
    piattaforma::file_in_memoria memoria;
    stato_compilazione s;
    metti_i_documenti(s, memoria, linea, treno);
    if (memorizza_percorso(s, 1) != 0) return {};
    std::vector<std::string> binari;
    for (const std::string& percorso : percorsi_binari(s, true)) binari.push_back(memoria.leggi(percorso));
    return binari;
}

TEST_P(controllo_di_un_caso, non_cambia_cio_che_si_compila) {
    const caso& c = GetParam();
    const std::string linea = righe(c.linea), treno = righe(c.treno);
    const auto prima = compila_in_memoria(linea, treno);
    controlla_documenti(linea, treno, true);
    const auto dopo = compila_in_memoria(linea, treno);
    ASSERT_EQ(prima.size(), dopo.size());
    for (size_t i = 0; i < prima.size(); ++i) EXPECT_EQ(prima[i].dati, dopo[i].dati) << prima[i].percorso;
    // And the tool's sequence gives the builder's bytes.
    if (!prima.empty()) {
        const auto generatore = binari_del_generatore(linea, treno);
        ASSERT_EQ(prima.size(), generatore.size());
        for (size_t i = 0; i < prima.size(); ++i) EXPECT_EQ(prima[i].dati, generatore[i]) << prima[i].percorso;
    }
}

INSTANTIATE_TEST_SUITE_P(casi, controllo_di_un_caso, ::testing::ValuesIn(casi),
                         [](const ::testing::TestParamInfo<caso>& info) { return info.param.nome; });

TEST(controllo_documenti, documenti_puliti_nessuna_voce) {
    EXPECT_EQ(elenco(controlla_documenti(righe(linea_base), righe(treno_base), true)), "");
}

// Without the track plan a curve line is not read at all: nothing to say of its fields.
TEST(controllo_documenti, senza_profilo_le_curve_non_sono_lette) {
    const auto trovate = controlla_documenti(righe(linea_con({"curvas4, 1000, 500", "curvas4, 1200, 100"})),
                                             righe(treno_base), false);
    for (const diagnostica& d : trovate)
        EXPECT_TRUE(d.codice == "sezione_sbagliata") << elenco(trovate);
}

// Every finding in both documents, not just the first, in document order.
TEST(controllo_documenti, ogni_voce_in_ordine_di_documento) {
    const auto trovate = controlla_documenti(righe(linea_con({"pendneza, 500, 2", "pendenza, 500, 8.5"})),
                                             righe(treno_con({"stazione, 3025, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                                              "0, 8, 20, 0, B",
                                                              "[segnali]", segnale_5000,
                                                              "segnale, 5010, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0"})),
                                             true);
    std::vector<std::string> codici;
    for (const diagnostica& d : trovate)
        codici.push_back((d.documento == doc::linea ? "L" : "T") + std::to_string(d.riga) + ":" + d.codice);
    // Two errors (8, 16) and three warnings; 5010 m goes into cell round(5060 / 50) = 101, like 5000 m.
    EXPECT_EQ(codici, (std::vector<std::string>{"L5:parola_sconosciuta", "L6:numero_non_intero", "T7:8", "T10:16",
                                                "T10:posizione_arrotondata"}))
        << elenco(trovate);
}

// One root cause, one finding: a unit after a number moves the fields that
// follow by one, so the unit is no number of its own and the fields left
// over at the line's end are blamed on the unit, not on a decimal comma; a
// line length that is not a number is not followed by a warning for each
// position past 0 m.
TEST(controllo_documenti, una_causa_un_messaggio) {
    struct caso {
        const char* nome;
        std::vector<std::string> linea, treno;
        std::vector<std::string> attese;  // "L4:codice: message"
    };
    const caso casi_causa[] = {
        {"unita_con_uno_spazio",
         {"[generale]", "lunghezza percorso, 10000", "[cartelli]",
          "indicatori_vmax, 1000, 120 km/h, 100, 100, 0, 100, 100, 100, 0", "[fine]"},
         treno_base,
         {"L4:unita_dopo_numero: dopo il numero, 'k...' è letto come il campo successivo: togli l'unità",
          "L4:campi_in_piu: campi in più in fondo alla riga: da '0' in poi non sono valori della voce (l'unità "
          "dopo un numero ha spostato di un posto i campi che seguono: togli l'unità)"}},
        {"virgola_decimale", linea_con({"pendenza, 500, 2,5"}), treno_base,
         {"L5:campi_in_piu: campi in più in fondo alla riga: da '5' in poi non sono valori della voce (una virgola "
          "decimale? i numeri sono interi)"}},
        {"lunghezza_non_numerica",
         {"[generale]", "lunghezza percorso, 21.000", "[pendenze]", "pendenza, 2000, 5", "[fine]"},
         {"[generale]", "[vel_limite]", "velocita, 0, 100", "velocita, 3000, 90", "[stazioni]", stazione_base,
          "[segnali]", "segnale, 5000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0", "[fine]"},
         {"L2:separatore_migliaia: lunghezza della linea '21.000': il punto delle migliaia rende il campo non "
          "numerico, letto come 0; scrivi 21000"}},
    };
    for (const caso& c : casi_causa) {
        std::vector<std::string> trovate;
        for (const diagnostica& d : controlla_documenti(righe(c.linea), righe(c.treno), true))
            trovate.push_back((d.documento == doc::linea ? "L" : "T") + std::to_string(d.riga) + ":" + d.codice + ": " +
                              d.messaggio);
        EXPECT_EQ(trovate, c.attese) << c.nome;
    }
}

// Values that fit their fields but that no route means, each named, at the
// line and column of the value (of the record, for a board and a slowdown).
TEST(controllo_documenti, valori_implausibili) {
    struct caso {
        const char* nome;
        std::vector<std::string> linea, treno;
        std::vector<std::string> attese;  // "L5:7:codice: message"
    };
    const caso casi_plausibili[] = {
        {"velocita_dieci_volte", linea_base, treno_con({"[vel_limite]", "velocita, 3000, 1200"}),
         {"T8:17:velocita_implausibile: velocità 1200 km/h: più di quanto corra ogni treno (al massimo 300 km/h); "
          "forse 120?"}},
        {"velocita_al_limite", linea_base, treno_con({"[vel_limite]", "velocita, 3000, 300"}), {}},
        {"velocita_non_decuplicata", linea_base, treno_con({"[vel_limite]", "velocita, 3000, 305"}),
         {"T8:17:velocita_implausibile: velocità 305 km/h: più di quanto corra ogni treno (al massimo 300 km/h)"}},
        {"cartello", {"[generale]", "lunghezza percorso, 10000", "[cartelli]",
                      "indicatori_vmax, 1500, 100, 90, 90, 0, 850, 90, 90, 0", "[fine]"},
         treno_base,
         {"L4:1:cartello_implausibile: cartello con la velocità 850 km/h: più di quanto corra ogni treno (al massimo "
          "300 km/h); forse 85?"}},
        {"pendenza_ripida", linea_con({"pendenza, 2000, -61"}), treno_base,
         {"L5:17:pendenza_implausibile: pendenza -61 ‰: più ripida di ogni linea a aderenza naturale (al massimo "
          "60 ‰ in salita o in discesa)"}},
        {"pendenza_al_limite", linea_con({"pendenza, 2000, 60"}), treno_base, {}},
        // The limit where the slowdown starts: 100 from 0 m, 80 from 4000 m.
        {"rallentamento", linea_base,
         treno_con({"[vel_limite]", "velocita, 4000, 80", "[rallentamenti]", "rallentamento, 3000, 90, 400, 0, 0, 0",
                    "rallentamento, 5000, 90, 400, 0, 0, 0", "rallentamento, 7000, 80, 400, 0, 0, 0"}),
         {"T11:1:rallentamento_piu_veloce: rallentamento a 90 km/h a 5000 m, dove la linea ha il limite di 80 km/h: "
          "un rallentamento va più piano della linea"}},
    };
    for (const caso& c : casi_plausibili) {
        std::vector<std::string> trovate;
        for (const diagnostica& d : controlla_documenti(righe(c.linea), righe(c.treno), true))
            trovate.push_back((d.documento == doc::linea ? "L" : "T") + std::to_string(d.riga) + ":" +
                              std::to_string(d.colonna) + ":" + d.codice + ": " + d.messaggio);
        EXPECT_EQ(trovate, c.attese) << c.nome;
    }
}

// A taken cell is told with a verb and the record's own position: 5010 m
// goes into cell round(5010 / 50) + 1 = 101, where the signal at 5000 m stands.
TEST(controllo_documenti, cella_occupata_con_posizione_in_metri) {
    const auto trovate =
        controlla_documenti(righe(linea_base),
                            righe(treno_con({segnale_5000, "segnale, 5010, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0"})), true);
    const auto errore = std::find_if(trovate.begin(), trovate.end(), [](const diagnostica& d) { return d.codice == "16"; });
    ASSERT_NE(errore, trovate.end()) << elenco(trovate);
    EXPECT_EQ(errore->messaggio,
              "il segnale (voce a 5010 m) cade nella cella 101, già occupata: vi sta il segnale della riga 7");
}

// Document text quoted in a finding is UTF-8, so that a console or a JSON
// reader shows it: single bytes above 127 as their Latin-1 letters, UTF-8
// sequences as written. The unknown keyword "pend\xE8nza" (0xE8, "è") and a
// keyword written in UTF-8 ("pend\xC3\xA8nza", the same letter).
struct caso_citazione {
    const char* nome;
    std::string riga;
    std::string citata;
};

class citazione_in_utf8 : public ::testing::TestWithParam<caso_citazione> {};

TEST_P(citazione_in_utf8, nel_messaggio) {
    const auto trovate = controlla_documenti(righe(linea_con({GetParam().riga})), righe(treno_base), true);
    const auto voce = std::find_if(trovate.begin(), trovate.end(),
                                   [](const diagnostica& d) { return d.codice == "parola_sconosciuta"; });
    ASSERT_NE(voce, trovate.end()) << elenco(trovate);
    EXPECT_NE(voce->messaggio.find(GetParam().citata), std::string::npos) << voce->messaggio;
}

INSTANTIATE_TEST_SUITE_P(
    casi, citazione_in_utf8,
    ::testing::Values(caso_citazione{"latin1", "pend\xE8nza, 500, 2", "'pend\xC3\xA8nza'"},
                      caso_citazione{"utf8", "pend\xC3\xA8nza, 500, 2", "'pend\xC3\xA8nza'"},
                      caso_citazione{"grado_latin1", "pendenz\xB0, 500, 2", "'pendenz\xC2\xB0'"},
                      caso_citazione{"utf8_troncato_alla_fine", "pendenz\xC3, 500, 2", "'pendenz\xC3\x83'"}),
    [](const ::testing::TestParamInfo<caso_citazione>& i) { return std::string(i.param.nome); });

}  // namespace

namespace {

// The check and the compile agree on the build error where the compile stops
// reading: the check reports it at the compile's line, and predicts no build
// error on a line the compile read and went past. Each case is a pair the
// check once got wrong; the compile's own outcome, worked out by hand in the
// comment, is held too, so that a case cannot drift into testing nothing.
// Lines and cells as at the top of this file (the base line has cells 0 to
// 340; a position p of the main section is beyond them when p + 100 > 17000).
struct caso_concorde {
    const char* nome;
    linee linea, treno;
    bool profilo;
    int32_t codice;  // the compile's outcome
    doc documento;
    int32_t riga;
    std::vector<std::pair<doc, int32_t>> quindici;  // the 15s the compile stops a document's reading on first
    std::vector<const char*> mai;                    // build codes the check must not predict at all
};

void PrintTo(const caso_concorde& c, std::ostream* os) { *os << c.nome; }

const caso_concorde casi_concordi[] = {
    // round(-195 / 50) = -4: the range's first cell does not exist.
    {"montagna_prima_della_cella_0", linea_con({"[montagne]", "montagna, -195, 17275, 5"}), treno_base, true, 25,
     doc::linea, 6, {}, {}},
    // The signal takes ten fields from line 6; cell round(0 / 50 + 1) = 1, its
    // first approach marker in cell -1.
    {"segnale_con_i_campi_della_riga_dopo", linea_base,
     {"[generale]", "[vel_limite]", "velocita, 0, 100", "[segnali]", "segnale, 0",
      "velocita, 200, 100, 1, 2, 3, 4, 5, 6, 7", "[fine]"},
     true, 25, doc::treno, 6, {}, {}},
    // No length: the plan has no rows when the general section closes (line 2)...
    {"senza_lunghezza_con_tracciato", {"[generale]", "[pendenze]", "pendenza, 0, 0", "[fine]"}, treno_base, true, 25,
     doc::linea, 2, {}, {}},
    // ... and without the plan, the range test reads the last cell as 0: 500 m
    // is beyond it, and the gradients then fill no cell.
    {"senza_lunghezza_senza_tracciato", {"[generale]", "[pendenze]", "pendenza, 500, 2", "[fine]"}, treno_base, false,
     25, doc::linea, 3, {{doc::linea, 3}}, {}},
    // The same, and the check reads past the end afterwards.
    {"senza_lunghezza_poi_la_fine", {"[generale]", "[pendenze]", "pendenza, 500, 2", "montagna, 0"}, treno_base,
     false, 25, doc::linea, 3, {{doc::linea, 3}}, {}},
    // The station's category is the word "velocita" (0), its length 400 and
    // its opzione_a 300, too wide for its byte: all from line 6.
    {"campo_di_un_byte_dalla_riga_dopo", linea_base,
     {"[generale]", "[vel_limite]", "velocita, 0, 100", "[stazioni]", "stazione, 3000", "velocita, 400, 300",
      "[fine]"},
     true, 25, doc::treno, 6, {}, {}},
    // The category 2000, too wide for its byte, starts line 6: the read
    // fails before the compiler moves its line on from 5.
    {"campo_di_un_byte_a_inizio_riga", linea_base,
     {"[generale]", "[vel_limite]", "velocita, 0, 100", "[stazioni]", "stazione, 3000",
      "2000, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 15, 0, Nome", "[fine]"},
     true, 25, doc::treno, 5, {}, {}},
    // 2000 km/h goes into cells 0 to 19 when line 4 fills them.
    {"velocita_scritta_dalla_riga_dopo", linea_base,
     {"[generale]", "[vel_limite]", "velocita, 0, 2000", "velocita, 1000, 100", "[stazioni]", stazione_base,
      "[fine]"},
     true, 25, doc::treno, 4, {}, {}},
    // The 2000 km/h would fail at the closing, but 5010 m falls in the signal's
    // cell 101 first, and the compile never closes.
    {"velocita_della_chiusura_dopo_un_errore", linea_base,
     {"[generale]", "[vel_limite]", "velocita, 0, 2000", "[segnali]", segnale_5000,
      "segnale, 5010, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0", "[fine]"},
     true, 16, doc::treno, 6, {}, {}},
    // The adhesion cursor goes to cell 338, then one cell a line: 338, 339,
    // 340, and line 7 writes cell 341.
    {"aderenza_oltre_l_ultima_cella", linea_base,
     {"[generale]", "[aderenze]", "aderenza, 16900, 50", "aderenza, 50, 60", "aderenza, 50, 60", "aderenza, 50, 60",
      "aderenza, 50, 60", "[vel_limite]", "velocita, 0, 100", "[stazioni]", stazione_base, "[fine]"},
     true, 25, doc::treno, 7, {}, {}},
    // Three lines take the cursor to 341: the closing writes there. The
    // compile names no line; the check names the last adhesion line.
    {"aderenza_oltre_l_ultima_cella_alla_chiusura", linea_base,
     {"[generale]", "[aderenze]", "aderenza, 16900, 50", "aderenza, 50, 60", "aderenza, 50, 60", "aderenza, 50, 60",
      "[vel_limite]", "velocita, 0, 100", "[stazioni]", stazione_base, "[fine]"},
     true, 25, doc::treno, 0, {}, {}},
    // The last speed fills the cells left at the closing.
    {"velocita_alla_chiusura", linea_base, treno_con_riga(3, "velocita, 0, 2000"), true, 25, doc::treno, 0, {}, {}},
    // Category 6 from p - l to p + 150: 1000 + 2147483600 m is beyond 32 bits.
    {"area_della_stazione_oltre_32_bit", linea_base,
     treno_con({"stazione, 3000, 6, -2147483600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, 0, Lontana"}), true, 25,
     doc::treno, 7, {}, {}},
    // Position -2147483600 is in range, and the area starts 550 m before it,
    // beyond 32 bits.
    {"area_della_stazione_sotto_32_bit", linea_base,
     treno_con({"stazione, -2147483600, 25, 1100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, 0, Lontana"}), true, 25,
     doc::treno, 7, {}, {}},
    // A station before the one at 1000 m, but with a negative length its area
    // starts at 500 + 2000 m, past 1200 + 350 m: the compiler finds it no
    // closer than 350 m, and the build has no error at all.
    {"stazione_prima_con_l_area_dopo", linea_base,
     treno_con({"stazione, 500, 25, -4000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, 0, Indietro"}), true, 0, doc::treno,
     0, {}, {"22"}},
    // The seconds end line 7 and the name is line 8: 1000000 h is beyond 32
    // bits as soon as the time is read, before the name.
    {"orario_oltre_32_bit_col_nome_dalla_riga_dopo", linea_base,
     treno_con({"stazione, 3000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000000, 0, 0", "Lontana"}), true, 25,
     doc::treno, 7, {}, {}},
    // Line length read as 0: cells 0 to 140, positions up to 6900 m. Each
    // document stops at its own first position beyond them.
    {"lunghezza_illeggibile_e_il_treno_oltre", {"[generale]", "lunghezza percorso, 21.000", "[pendenze]",
                                                "pendenza, 8000, 5", "[fine]"},
     {"[generale]", "[vel_limite]", "velocita, 0, 100", "velocita, 7000, 80", "[fine]"}, true, 15, doc::treno, 4,
     {{doc::linea, 4}, {doc::treno, 4}}, {}},
    // The line stops at line 4: the board of line 6, in the signal's cell 101,
    // is never placed.
    {"cella_presa_dopo_l_arresto_della_linea",
     linea_con({"pendenza, 17000, 0", "[indicazioni]", "cartello_indicatore, 5000, (A)"}), treno_con({segnale_5000}),
     true, 15, doc::linea, 5, {{doc::linea, 5}}, {"16"}},
    // The breakpoint with the flag 1 takes 100 more when the general section
    // closes at line 4, beyond 32 bits.
    {"progressiva_oltre_32_bit",
     {"[generale]", "lunghezza percorso, 10000", "progressiva chilometrica uno, 100, 2147483600, 1", "[pendenze]",
      "pendenza, 0, 0", "[fine]"},
     treno_base, true, 25, doc::linea, 4, {}, {}},
    // -7000 m leaves one cell and a plan of one row, which cannot start.
    {"lunghezza_meno_7000_con_tracciato", {"[generale]", "lunghezza percorso, -7000", "[pendenze]", "[fine]"},
     treno_base, true, 25, doc::linea, 3, {}, {}},
};

class controllo_concorde : public ::testing::TestWithParam<caso_concorde> {};

TEST_P(controllo_concorde, con_la_compilazione) {
    const caso_concorde& c = GetParam();
    const std::string linea = righe(c.linea), treno = righe(c.treno);
    piattaforma::file_in_memoria memoria;
    stato_compilazione s;
    metti_i_documenti(s, memoria, linea, treno);
    s.genera_profilo = c.profilo ? 1 : 0;
    memorizza_dati(s);
    EXPECT_EQ(s.codice_errore, c.codice);
    if (c.codice != 0) {
        EXPECT_EQ(s.documento_errore, c.documento == doc::linea ? percorso_linea_txt(s) : percorso_treno_txt(s));
    }
    EXPECT_EQ(s.riga_errore, c.riga);

    const auto trovate = controlla_documenti(linea, treno, c.profilo);
    // Where the compile names no line, the check names the line that causes it.
    auto riportato = [&](int32_t codice, doc d, int32_t riga) {
        return std::any_of(trovate.begin(), trovate.end(), [&](const diagnostica& x) {
            return codice_numerico(x) == codice && x.documento == d && (x.riga == riga || (riga == 0 && x.alla_chiusura));
        });
    };
    if (c.codice != 0) {
        EXPECT_TRUE(riportato(c.codice, c.documento, c.riga)) << elenco(trovate);
    }
    for (const auto& [d, riga] : c.quindici) EXPECT_TRUE(riportato(15, d, riga)) << elenco(trovate);
    // Where the compile stopped reading each document: the line of its first
    // 15 or of the outcome, 0 when it read the document to its end, -1 when
    // it never read it.
    int32_t arresto[2] = {0, 0};
    for (const doc d : {doc::linea, doc::treno}) {
        int32_t& a = arresto[static_cast<int>(d)];
        if (c.documento == d) a = c.riga;
        for (const auto& [d15, riga] : c.quindici)
            if (d15 == d) a = riga;
    }
    if (c.documento == doc::linea && c.quindici.empty()) arresto[1] = -1;
    for (const diagnostica& x : trovate) {
        const int32_t k = codice_numerico(x);
        if (x.livello != gravita::errore || k == 0 || k == 1250 || k == 1251 || x.riga == 0) continue;
        if (x.alla_chiusura) {
            // Met after the document's last line: when the compile closes the
            // document (read to its end, or stopped on a 15), its outcome there.
            const int32_t a = arresto[static_cast<int>(x.documento)];
            const bool chiusa = a == 0 || std::any_of(c.quindici.begin(), c.quindici.end(), [&](const auto& q) {
                                    return q.first == x.documento && q.second == a;
                                });
            if (chiusa) {
                EXPECT_TRUE(c.riga == 0 && k == c.codice && x.documento == c.documento) << elenco(trovate);
            }
            continue;
        }
        for (const char* mai : c.mai) EXPECT_NE(x.codice, mai) << elenco(trovate);
        const int32_t a = arresto[static_cast<int>(x.documento)];
        const bool letta_oltre = a == 0 || (a > 0 && x.riga < a);
        const bool data = riportato(k, x.documento, x.riga) && k == c.codice && x.documento == c.documento &&
                          x.riga == c.riga;
        EXPECT_FALSE(letta_oltre && !data) << "errore " << x.codice << " alla riga " << x.riga << "\n"
                                           << elenco(trovate);
    }
}

INSTANTIATE_TEST_SUITE_P(casi, controllo_concorde, ::testing::ValuesIn(casi_concordi),
                         [](const ::testing::TestParamInfo<caso_concorde>& info) { return info.param.nome; });

}  // namespace
