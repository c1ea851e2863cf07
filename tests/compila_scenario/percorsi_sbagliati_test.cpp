// Routes the compiler builds wrong without a word: each is named by the
// check at its line and column, in the author's terms, with its severity;
// an error ends the run with status 1 and writes nothing, and with
// --scrivi-sempre writes the bytes the builder itself writes.
//
// The base line is 10000 m long (cells 0 to 340); main-section lines added
// to it start at line 4. The base train has one station at 1000 m (area to
// 1200 m, stopping cell 23); items added to it start at line 4.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checker/controllo_documenti.h"
#include "code_pass/codici_identita.h"
#include "driver/memorizza_percorso.h"
#include "strumento_prova.h"

namespace {

using prova::cartella_temporanea;
using prova::scrivi_file;
using strumento::compila;
using strumento::q;
using strumento::righe;
using linee = std::vector<std::string>;

const char* const stazione_base = "stazione, 1000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 15, 0, Prova";

linee linea_con(const linee& voci) {
    linee l = {"[generale]", "lunghezza percorso, 10000", "[pendenze]"};
    l.insert(l.end(), voci.begin(), voci.end());
    l.push_back("[fine]");
    return l;
}

linee treno_con(const linee& voci) {
    linee t = {"[generale]", "velocita, 0, 100", stazione_base};
    t.insert(t.end(), voci.begin(), voci.end());
    t.push_back("[fine]");
    return t;
}

// The documents with nothing added. A case that alters only one document pairs it with the other
// base, so the finding it expects can only come from the altered one.
const linee linea_base = linea_con({});
const linee treno_base = treno_con({});

// One route built wrong, with the single finding it must produce. The nome, documento, riga,
// colonna, gravita, codice and messaggio fields are compared one by one against one element of the
// JSON "diagnostica" array.
struct caso {
    const char* nome;
    linee linea;
    linee treno;
    const char* documento;  // "linea.txt" or "treno.txt"
    int riga;               // 0: the whole document
    // As with riga, zero here stands for JSON null. treno_senza_alcuna_voce has both at zero,
    // because its document has no entry to point at.
    int colonna;
    // Either "errore" or "avviso". In the table, every "errore" case pairs with stato 1 and every
    // "avviso" case with stato 0.
    const char* gravita;
    const char* codice;
    const char* messaggio;
    // The exit status the run must end with. It also sets how many files the first test expects in
    // the output folder: 3 when the status is 0, none otherwise.
    int stato;
};

// GoogleTest calls this to print a parameter in failure output. Printing only the name keeps the
// report to one readable word instead of a dump of every document line.
void PrintTo(const caso& c, std::ostream* os) { *os << c.nome; }

// Each messaggio must match the tool's text byte for byte, so any change in wording has to be
// copied here. Each nome becomes a test name through the lambda at the instantiation, so names
// must be unique and made only of letters, digits and underscores. The wrapped values in the
// messages are plain 16-bit or 8-bit wraparound. For example, 40002 − 65536 = −25534, 300 − 256 =
// 44, 70000 − 65536 = 4464, and 291 − 256 = 35. The time 25:70:0 gives 25·3600 + 70·60 = 94200.
const caso casi[] = {
    // A slowdown whose end does not survive.
    {"rallentamento_di_lunghezza_negativa", linea_base, treno_con({"rallentamento, 3000, 60, -400, 0, 0, 0"}),
     "treno.txt", 4, 1, "errore", "rallentamento_senza_fine",
     "il rallentamento lungo -400 m ha la fine nella cella 53, prima dell'inizio nella cella 61, e resta senza "
     "fine; il passo dei codici, che cerca la fine dopo l'inizio, posa punti di codice ogni 400 m oltre il "
     "rallentamento; da 50 m in su la fine ha sempre una cella sua",
     1},
    {"rallentamento_di_20_m", linea_base, treno_con({"rallentamento, 3000, 120, 20, 0, 0, 0"}), "treno.txt", 4, 1,
     "errore", "rallentamento_senza_fine",
     "il rallentamento lungo 20 m ha inizio e fine nella stessa cella 61: l'inizio prende il posto della fine, e "
     "resta senza fine; da 50 m in su la fine ha sempre una cella sua",
     1},
    // A stopping cell over an item written before it.
    {"fermata_sulla_fine_del_rallentamento", linea_base,
     treno_con({"rallentamento, 3000, 60, 400, 0, 0, 0",
                "stazione, 3300, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 30, 0, Valle"}),
     "treno.txt", 5, 1, "errore", "fermata_sostituisce",
     "la fermata della stazione nella cella 69 sostituisce la fine del rallentamento della riga 4: il "
     "rallentamento resta senza fine (il passo dei codici la cerca oltre); con le stazioni scritte prima, il "
     "compilatore rifiuterebbe la riga 4 con l'errore 19",
     1},
    {"fermata_sul_segnale", linea_base,
     treno_con({"segnale, 3000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0",
                "stazione, 2900, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 30, 0, Valle"}),
     "treno.txt", 5, 1, "errore", "fermata_sostituisce",
     "la fermata della stazione nella cella 61 sostituisce il segnale della riga 4: il segnale è perso; con le "
     "stazioni scritte prima, il compilatore rifiuterebbe la riga 4 con l'errore 16",
     1},
    {"fermata_sul_punto_di_codice", linea_base,
     treno_con({"abbattimento, 3050, 270", "stazione, 2900, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 30, 0, Valle"}),
     "treno.txt", 5, 1, "errore", "fermata_sostituisce",
     "la fermata della stazione nella cella 61 sostituisce il punto di codice della riga 4: il punto di codice è "
     "perso; con le stazioni scritte prima, il compilatore rifiuterebbe la riga 4 con l'errore 7",
     1},
    // The pass puts a code point in the identity cell.
    {"codice_del_passo_nella_cella_1", linea_base,
     treno_con({"abbattimento, 100, 270", "abbattimento, 150, 270", "rallentamento, 350, 60, 400, 0, 0, 0"}),
     "treno.txt", 6, 1, "errore", "codice_nella_cella_1",
     "il passo dei codici mette un punto di codice (180) prima dell'inizio di questo rallentamento (cella 8) "
     "nella cella 1, dove il compilatore timbra l'identità dello scenario, perché le celle 3 e 2 sono occupate "
     "(il punto di codice della riga 5; il punto di codice della riga 4): la compilazione finirà con l'errore "
     "1250; sposta il rallentamento o libera una di quelle celle",
     1},
    // Breakpoints erased.
    {"progressive_con_la_stessa_posizione",
     {"[generale]", "lunghezza percorso, 10000", "progressiva chilometrica uno, 500, 1000, 0",
      "progressiva chilometrica due, 500, 2000, 0", "progressiva chilometrica tre, 100, 3000, 0", "[pendenze]",
      "[fine]"},
     treno_base, "linea.txt", 5, 1, "errore", "progressive_azzerate",
     "le progressive 'uno' e 'due' hanno la stessa posizione, la più grande (500 m): il compilatore non sa "
     "ordinarle e azzera tutte e tre le voci (posizioni, valori e segni); dai a ciascuna una posizione diversa",
     1},
    {"progressive_senza_valore_positivo",
     {"[generale]", "lunghezza percorso, 10000", "progressiva chilometrica uno, 0, -1000, 0", "[pendenze]",
      "[fine]"},
     treno_base, "linea.txt", 3, 1, "errore", "progressive_azzerate",
     "le posizioni delle progressive sommano a 0, e allora il compilatore le ordina per valore: nessun valore è "
     "positivo, e tutte e tre le voci sono azzerate",
     1},
    // A slowdown without a warning board: what an author may mean.
    {"rallentamento_a_1500_m_con_f_ta", linea_base, treno_con({"rallentamento, 1500, 60, 400, 0, 1, 0"}),
     "treno.txt", 4, 1, "avviso", "rallentamento_senza_avviso",
     "il rallentamento a 1500 m (non oltre 1500 m) non ha il cartello di avviso né i gradini di preavviso: il suo "
     "f_ta 1 è ignorato",
     0},
    {"rallentamento_a_1500_m", linea_base, treno_con({"rallentamento, 1500, 60, 400, 0, 0, 0"}), "treno.txt", 4, 1,
     "avviso", "rallentamento_senza_avviso",
     "il rallentamento a 1500 m (non oltre 1500 m) non ha il cartello di avviso né i gradini di preavviso", 0},
    // Code points stop inside a slowdown.
    {"codici_interrotti",
     linea_con({"cartello_indicatore, 3350, (A)", "cartello_indicatore, 3400, (B)", "cartello_indicatore, 3450, (C)"}),
     treno_con({"rallentamento, 3000, 60, 1200, 0, 0, 0"}), "treno.txt", 4, 1, "errore", "codici_interrotti",
     "nel rallentamento, le celle 68, 69 e 70 sono occupate: il passo dei codici non vi mette il punto di codice "
     "(errore 13) e da lì alla fine del rallentamento (cella 85) non ne mette altri",
     1},
    // Values that wrap in their fields.
    {"s1_di_4000", linea_base, treno_con({"segnale, 5000, 2, 4000, 1, 0, 0, 2, 2, 1, 1, 0"}), "treno.txt", 4, 1,
     "errore", "valore_troncato",
     "s1 × 10 + d1 del segnale vale 40002, che non sta nel suo campo (da -32768 a 32767): è memorizzato come "
     "-25534",
     1},
    {"tempo_del_segnale_di_300", linea_base, treno_con({"segnale, 5000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 300"}),
     "treno.txt", 4, 1, "errore", "valore_troncato",
     "il tempo del segnale vale 300, che non sta nel suo campo (da 0 a 255): è memorizzato come 44", 1},
    {"preavvisi_di_un_sx_9", linea_base, treno_con({"segnale, 5000, 9, 4, 1, 0, 0, 2, 2, 1, 1, 0"}), "treno.txt", 4,
     1, "errore", "valore_troncato",
     "(sx × 3 + dx) × 10 + 1 dei preavvisi del segnale vale 291, che non sta nel suo campo (da 0 a 255): è "
     "memorizzato come 35",
     1},
    {"d_v_di_70000", linea_base, treno_con({"rallentamento, 3000, 60, 400, 0, 0, 70000"}), "treno.txt", 4, 1,
     "errore", "valore_troncato",
     "d_v del rallentamento vale 70000, che non sta nel suo campo (da -32768 a 32767): è memorizzato come 4464", 1},
    {"punto_di_codice_di_70000", linea_base, treno_con({"abbattimento, 8000, 70000"}), "treno.txt", 4, 1, "errore",
     "valore_troncato",
     "il valore del punto di codice vale 70000, che non sta nel suo campo (da -32768 a 32767): è memorizzato come "
     "4464",
     1},
    {"strisce_di_4000", linea_con({"indicatori_vmax, 1500, 85, 90, 90, 4000, 85, 90, 90, 0"}), treno_base,
     "linea.txt", 4, 1, "errore", "valore_troncato",
     "strisces × 10 + strisced del cartello vale 40000, che non sta nel suo campo (da -32768 a 32767): è "
     "memorizzato come -25536",
     1},
    {"orario_di_stazione_25_70", linea_base,
     treno_con({"stazione, 3000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25, 70, 0, Valle"}), "treno.txt", 4, 1,
     "avviso", "orario_non_valido",
     "l'orario della stazione 25:70:0 non è un'ora del giorno: è memorizzato come 94200 secondi dalla mezzanotte",
     0},
    // Signal repetition.
    {"ripetizione_assente_senza_codici",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali, 0, 0", "[pendenze]", "[fine]"}, treno_base,
     "linea.txt", 3, 1, "errore", "ripetizione_non_valida",
     "la fine a 0 toglie la ripetizione, ma la chiave vuole lo stesso il numero dei codici (errore 5): scrivi "
     "'ripetizione segnali 4 codici' o 'ripetizione segnali 9 codici', o togli la riga",
     1},
    {"ripetizione_rovesciata",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 4 codici, 5000, 1000", "[pendenze]", "[fine]"},
     treno_base, "linea.txt", 3, 1, "errore", "ripetizione_non_valida",
     "la ripetizione segnali comincia a 5000 m, dopo la sua fine a 1000 m: scrivi prima l'inizio, poi la fine", 1},
    {"ripetizione_prima_della_linea",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 9 codici, -100, 1000", "[pendenze]", "[fine]"},
     treno_base, "linea.txt", 3, 1, "errore", "ripetizione_non_valida",
     "la ripetizione segnali comincia a -100 m, prima dell'inizio della linea", 1},
    {"ripetizione_oltre_la_linea",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 9 codici, 1000, 12000", "[pendenze]",
      "[fine]"},
     treno_base, "linea.txt", 3, 1, "errore", "ripetizione_non_valida",
     "la ripetizione segnali finisce a 12000 m, oltre la lunghezza della linea (10000 m)", 1},
    // A train without [generale].
    {"treno_senza_generale", linea_base, {"[generle]", "velocita, 0, 100", stazione_base, "[fine]"}, "treno.txt", 2,
     1, "errore", "generale_mancante",
     "manca la sezione [generale]: il compilatore non legge alcuna voce del treno, né velocità né stazioni né "
     "segnali, e il treno resta con velocità 0 ovunque; scrivi [generale] prima delle voci",
     1},
    {"treno_senza_alcuna_voce", linea_base, {"[generle]", "[fine]"}, "treno.txt", 0, 0, "errore",
     "generale_mancante",
     "manca la sezione [generale]: il compilatore non legge alcuna voce del treno, né velocità né stazioni né "
     "segnali, e il treno resta con velocità 0 ovunque; scrivi [generale] prima delle voci",
     1},
};

// The bytes the builder's own sequence writes for two documents, by file
// name; empty when it would end on the identity cell instead.
std::map<std::string, std::string> binari_del_builder(const std::string& linea, const std::string& treno) {
    // Works in an in-memory file system, so the reference bytes never touch the disk and cannot
    // mix with the tool's own output folder.
    piattaforma::file_in_memoria memoria;
    stato_compilazione s;
    s.cartella = "uscita";
    // The tool is run on documents named linea.txt and treno.txt with no --nome or --treno, so it
    // writes Verzana_Lopri_* files numbered 670. These values make the reference file names match,
    // and changing either side breaks the map comparison.
    s.nome_scenario = "Verzana_Lopri";
    s.numero_treno = "670";
    s.file = &memoria;
    // The document paths are derived from s, so they are taken only after cartella, nome_scenario,
    // numero_treno and file have been set above.
    memoria.scrivi_nuovo(percorso_linea_txt(s), linea);
    memoria.scrivi_nuovo(percorso_treno_txt(s), treno);
    // The builder's sequence, stopping where it would end the process.
    if (!compila_e_posiziona(s, 1) || timbra_identita(s) != 0) return {};
    // Keys are bare file names, not paths. The map is compared whole against the tool's output
    // folder, so an empty map here means the tool must write no file at all.
    std::map<std::string, std::string> binari;
    for (const file_binario& f : codifica_binari(s))
        binari[std::filesystem::path(f.percorso).filename().string()] = f.dati;
    return binari;
}

class percorso_sbagliato : public ::testing::TestWithParam<caso> {
protected:
    prova::esito_processo esegui(const caso& c, const std::string& opzioni) {
        scrivi_file(lavoro / "linea.txt", righe(c.linea));
        scrivi_file(lavoro / "treno.txt", righe(c.treno));
        // The documents are passed by relative name from the working folder, so the JSON
        // "documento" field is exactly "linea.txt" or "treno.txt" and can be compared to
        // c.documento. --json makes the output parseable, and opzioni must begin with a space.
        return compila("linea.txt treno.txt -o " + q(uscita.percorso()) + " --json" + opzioni, lavoro.percorso());
    }
    cartella_temporanea lavoro;
    cartella_temporanea uscita;
};

TEST_P(percorso_sbagliato, nominato_alla_sua_riga_con_il_suo_stato) {
    const caso& c = GetParam();
    // Runs without --scrivi-sempre, so an error case must end with no file written.
    const auto esito = esegui(c, "");
    // On a wrong status, both streams are printed so the tool's own explanation appears in the
    // failure.
    EXPECT_EQ(esito.stato, c.stato) << esito.uscita << esito.errori;
    const auto j = nlohmann::json::parse(esito.uscita);
    // A case with riga 0 must match a finding whose "riga" is null, not 0. The same rule applies
    // to colonna on the next line.
    const nlohmann::json riga = c.riga > 0 ? nlohmann::json(c.riga) : nlohmann::json(nullptr);
    const nlohmann::json colonna = c.colonna > 0 ? nlohmann::json(c.colonna) : nlohmann::json(nullptr);
    const auto& d = j.at("diagnostica");
    // The run may report other findings besides this one. Only the presence of one element
    // matching every field is required, so extra diagnostics do not fail the test.
    const bool trovata = std::any_of(d.begin(), d.end(), [&](const nlohmann::json& v) {
        return v["documento"] == c.documento && v["riga"] == riga && v["colonna"] == colonna &&
               v["gravita"] == c.gravita && v["codice"] == c.codice && v["messaggio"] == c.messaggio;
    });
    // On failure, the whole diagnostics array is printed, one level indented, to show what was
    // found instead.
    EXPECT_TRUE(trovata) << d.dump(1);
    // An error writes nothing; a warning alone leaves the build's files.
    EXPECT_EQ(prova::nomi_in(uscita.percorso()).size(), c.stato == 0 ? 3u : 0u);
}

// With --scrivi-sempre the exit status stays the case's own, but the files written must be exactly
// the builder's bytes. For codice_nella_cella_1 the builder stops at the identity stamp, so both
// sides are empty.
TEST_P(percorso_sbagliato, con_scrivi_sempre_i_byte_del_builder) {
    const caso& c = GetParam();
    const auto esito = esegui(c, " --scrivi-sempre");
    EXPECT_EQ(esito.stato, c.stato) << esito.uscita << esito.errori;
    // The reference is built from the same text the fixture wrote to disk (righe of the case's
    // lines), so both sides start from identical bytes.
    EXPECT_EQ(strumento::contenuti(uscita.percorso()), binari_del_builder(righe(c.linea), righe(c.treno)));
}

// The fourth argument names each instance after its case, for example
// casi/percorso_sbagliato.s1_di_4000/... in the report, instead of an index.
INSTANTIATE_TEST_SUITE_P(casi, percorso_sbagliato, ::testing::ValuesIn(casi),
                         [](const ::testing::TestParamInfo<caso>& info) { return info.param.nome; });

// The pass's code point in cell 1 is error 1250 at the slowdown's line,
// with no file even with --scrivi-sempre.
TEST(percorsi_sbagliati, errore_1250_del_passo_alla_riga_del_rallentamento) {
    // This is the same route as codice_nella_cella_1, checked here for the top-level error fields
    // rather than the diagnostics list.
    cartella_temporanea lavoro, uscita;
    scrivi_file(lavoro / "linea.txt", righe(linea_base));
    scrivi_file(lavoro / "treno.txt", righe(treno_con({"abbattimento, 100, 270", "abbattimento, 150, 270",
                                                         "rallentamento, 350, 60, 400, 0, 0, 0"})));
    const auto esito =
        compila("linea.txt treno.txt -o " + q(uscita.percorso()) + " --json --scrivi-sempre", lavoro.percorso());
    // The error number, document and line are read from top-level JSON keys, separate from the
    // "diagnostica" array used by the table.
    const auto j = nlohmann::json::parse(esito.uscita);
    EXPECT_EQ(j["codice_errore"], 1250);
    EXPECT_EQ(j["documento"], "treno.txt");
    EXPECT_EQ(j["riga"], 6);
    // Even with --scrivi-sempre nothing is written, which agrees with binari_del_builder returning
    // an empty map for this route.
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
}

// The names of the findings about routes built wrong.
const std::set<std::string> nomi_nuovi = {"generale_mancante",     "rallentamento_senza_fine", "fermata_sostituisce",
                                          "codice_nella_cella_1",  "progressive_azzerate",     "codici_interrotti",
                                          "valore_troncato",       "ripetizione_non_valida",
                                          "rallentamento_senza_avviso"};

// The built-in documents must raise none of the route findings listed above. A check that begins
// firing on the built-in scenario fails here, while codes not in the set are not checked.
TEST(percorsi_sbagliati, i_documenti_incorporati_non_ne_danno_alcuno) {
    const strumento::coppia_documenti d = strumento::documenti_incorporati();
    // Runs the checks once with each value of the third argument, and the rule above must hold in
    // both runs.
    for (bool profilo : {true, false})
        for (const diagnostica& x : controlla_documenti(d.linea, d.treno, profilo))
            EXPECT_FALSE(nomi_nuovi.count(x.codice)) << x.codice << " alla riga " << x.riga << ": " << x.messaggio;
}

}  // namespace
