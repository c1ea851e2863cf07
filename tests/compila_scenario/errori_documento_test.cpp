// Small broken documents, one for every build error code a document can
// cause: exit status, code, position (where the compiler knows one), the
// document and line named, no binary file written (and, with --scrivi-sempre,
// those the builder would write), and the author's files left as they were.
//
// The line document below is 10000 m long: lunghezza_estesa 17000, so
// ultima_cella 340 and 341 cells; a position p is beyond the end when
// (p + 100) / 50 > 340, that is from 16901 m. Signals, slowdown cells and
// boards go into cell round(p / 50 + 1); code cuts into round(p / 50).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

#include "strumento_prova.h"
#include "support/prova.h"

namespace {

using prova::cartella_temporanea;
using prova::leggi_file;
using prova::scrivi_file;
using strumento::compila;
using strumento::q;
using strumento::righe;
namespace fs = std::filesystem;
using linee = std::vector<std::string>;

enum class documento { linea, treno, nessuno };

struct caso_errore {
    const char* nome;
    linee linea;
    linee treno;
    int32_t codice;
    const char* messaggio;  // the whole message, as the words and the JSON give it
    int32_t posizione;  // senza_posizione: the code comes with no position of its own
    documento dove;
    int32_t riga;  // line of the document named (0: none)
    bool binari;   // the three binary files are written with --scrivi-sempre
};

constexpr int32_t senza_posizione = -1;

void PrintTo(const caso_errore& c, std::ostream* os) { *os << c.nome; }

// Main-section lines of the line document start at line 4.
linee linea_con(const linee& principali) {
    linee l = {"[generale]", "lunghezza percorso, 10000", "[tracciato]"};
    l.insert(l.end(), principali.begin(), principali.end());
    l.push_back("[fine]");
    return l;
}

const linee linea_base = linea_con({});

// Items of the train document start at line 3.
linee treno_con(const linee& voci) {
    linee t = {"[generale]", "velocita, 0, 100"};
    t.insert(t.end(), voci.begin(), voci.end());
    t.push_back("[fine]");
    return t;
}

const linee treno_base = treno_con({});

std::string stazione(int posizione, int categoria, int lunghezza, const std::string& nome = "Prova") {
    return "stazione, " + std::to_string(posizione) + ", " + std::to_string(categoria) + ", " +
           std::to_string(lunghezza) + ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, " + nome;
}

std::string segnale(int posizione) {
    return "segnale, " + std::to_string(posizione) + ", 2, 4, 1, 0, 0, 2, 2, 1, 1, 0";
}

// Speed 60, 500 m long: start cell 61, end cell 71, warning cell 37 for x = 3000;
// the approach steps (f_ta) in cells 36 to 33.
std::string rallentamento(int x, int f_ta) {
    return "rallentamento, " + std::to_string(x) + ", 60, 500, 0, " + std::to_string(f_ta) + ", 0";
}

std::string cartello_v_max(int posizione) {
    return "indicatori_vmax, " + std::to_string(posizione) + ", 100, 100, 100, 0, 100, 100, 100, 0";
}

// 78 indication boards (cells 121, 123, ... 275) take entries 80 down to 3:
// the next free board entry is 2, so the first station fills the table.
linee settantotto_cartelli() {
    linee cartelli;
    for (int k = 0; k < 78; ++k) cartelli.push_back("cartello_indicatore, " + std::to_string(6000 + 100 * k) + ", (T)");
    return cartelli;
}

const caso_errore casi[] = {
    // The line document.
    {"lunghezza_oltre_1000000", {"[generale]", "lunghezza percorso, 1000001", "[fine]"}, treno_base, 1,
     "lunghezza della linea oltre 1000000 m", senza_posizione, documento::linea, 2, false},
    {"senza_sezione_generale", {"descrizione senza sezione", "lunghezza percorso, 10000"}, treno_base, 102,
     "sezione [generale] mancante", senza_posizione, documento::linea, 2, false},
    {"numero_oltre_32_bit_nella_linea", {"[generale]", "lunghezza percorso, 99999999999", "[fine]"}, treno_base, 25,
     "lunghezza della linea: numero '99999999999' oltre i 32 bit (il campo non sta in 32 bit)", senza_posizione,
     documento::linea, 2, false},
    {"ripetizione_con_inizio_non_multiplo",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 9 codici, 125, 6000", "[fine]"}, treno_base,
     3, "inizio della ripetizione segnali non multiplo di 50", senza_posizione, documento::linea, 3, true},
    {"ripetizione_con_fine_non_multipla",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali 9 codici, 100, 6025", "[fine]"}, treno_base,
     4, "fine della ripetizione segnali non multipla di 50", senza_posizione, documento::linea, 3, true},
    {"ripetizione_senza_numero_di_codici",
     {"[generale]", "lunghezza percorso, 10000", "ripetizione segnali codici, 100, 6000", "[fine]"}, treno_base, 5,
     "ripetizione segnali senza numero di codici (4 o 9)", senza_posizione, documento::linea, 3, true},
    {"curva_senza_classe", linea_con({"curvad, 1000, 100"}), treno_base, 103,
     "curva senza classe o tracciato oltre 1000000 m", senza_posizione, documento::linea, 4, true},
    {"cartello_indicatore_su_cella_occupata",
     linea_con({"cartello_indicatore, 1000, (A)", "cartello_indicatore, 1010, (B)"}), treno_base, 6,
     "cartello di indicazione su una cella occupata", 1010, documento::linea, 5, true},
    {"cartello_v_max_su_cella_occupata", linea_con({cartello_v_max(1000), cartello_v_max(1010)}), treno_base, 21,
     "cartello di velocità massima su una cella occupata", 1010, documento::linea, 5, true},
    {"pendenza_oltre_la_fine", linea_con({"pendenza, 16950, 2"}), treno_base, 15,
     "posizione oltre la fine della linea", 16950, documento::linea, 4, true},
    {"progressiva_non_multipla",
     {"[generale]", "lunghezza percorso, 10000", "progressiva chilometrica uno, 1025, 0, 0", "[fine]"}, treno_base,
     2, "progressiva chilometrica non multipla di 50", senza_posizione, documento::linea, 3, true},
    // The train document.
    {"velocita_oltre_la_fine", linea_base, treno_con({"velocita, 16950, 100"}), 15,
     "posizione oltre la fine della linea", 16950, documento::treno, 3, true},
    {"numero_oltre_16_bit_nel_treno", linea_base, treno_con({"sabbia, 40000"}), 25,
     "sabbia 40000 oltre i 16 bit (da -32768 a 32767)", senza_posizione,
     documento::treno, 3, true},
    {"abbattimento_su_cella_occupata", linea_base, treno_con({segnale(5000), "abbattimento, 5050, 270"}), 7,
     "punto di codice su una cella occupata", 5050, documento::treno, 4, true},
    {"stazione_non_multipla_di_50", linea_base, treno_con({stazione(1025, 12, 400)}), 8,
     "posizione della stazione non multipla di 50", 1025, documento::treno, 3, true},
    {"stazione_lunghezza_non_multipla_di_100", linea_base, treno_con({stazione(1000, 12, 450)}), 9,
     "lunghezza della stazione non multipla di 100", 1000, documento::treno, 3, true},
    {"tabella_stazioni_piena", linea_con(settantotto_cartelli()), treno_con({stazione(5000, 12, 400)}), 10,
     "tabella delle stazioni piena", senza_posizione, documento::treno, 3, true},
    {"segnale_su_cella_occupata", linea_base, treno_con({segnale(5000), segnale(5010)}), 16,
     "segnale su una cella occupata", 5010, documento::treno, 4, true},
    {"avviso_di_rallentamento_occupato", linea_base, treno_con({segnale(1800), rallentamento(3000, 0)}), 17,
     "cella dell'avviso di rallentamento occupata", 3000, documento::treno, 4, true},
    {"inizio_di_rallentamento_occupato", linea_base, treno_con({segnale(3000), rallentamento(3000, 0)}), 18,
     "cella di inizio rallentamento occupata", 3000, documento::treno, 4, true},
    {"fine_di_rallentamento_occupata", linea_base, treno_con({segnale(3500), rallentamento(3000, 0)}), 19,
     "cella di fine rallentamento occupata", 3000, documento::treno, 4, true},
    {"gradino_di_rallentamento_occupato", linea_base, treno_con({segnale(1700), rallentamento(3000, 1)}), 20,
     "cella di preavviso del rallentamento occupata", 3000, documento::treno, 4, true},
    // The rules in the author's terms: a signal's approach markers reach 400 m
    // back, so round(p / 50 + 1) - 8 must be a cell: p from 325 m; a station
    // written after one further along.
    {"segnale_prima_di_325_m", linea_base, treno_con({segnale(300)}), 25,
     "segnale a 300 m: un segnale sta ad almeno 325 m dall'inizio della linea, perché i suoi preavvisi (fino a "
     "400 m prima) cadano sulla linea",
     senza_posizione, documento::treno, 3, true},
    {"stazioni_fuori_ordine", linea_base, treno_con({stazione(3000, 12, 400, "A"), stazione(700, 12, 400, "B")}),
     22, "la stazione a 700 m viene prima della precedente (a 3000 m): le stazioni vanno scritte in ordine di posizione",
     700, documento::treno, 4, true},
    {"stazioni_troppo_vicine", linea_base, treno_con({stazione(1000, 12, 400, "A"), stazione(1500, 12, 400, "B")}),
     22, "la stazione a 1500 m comincia a meno di 350 m dalla fine della precedente", 1500, documento::treno, 4, true},
    {"stazione_finita_entro_100_m", linea_base, treno_con({stazione(0, 12, 100)}), 24,
     "fine della stazione entro i primi 100 m", senza_posizione, documento::treno, 3, true},
    // Found by the code placement pass, after the reading: no document line.
    // (Error 2 above is found after the reading too; the check names its line.)
    // Signal in cell 30 before the warning board in 37, boards in 29 and 28.
    {"nessun_posto_per_il_codice_prima_del_segnale", linea_con({cartello_v_max(1350), cartello_v_max(1400)}),
     treno_con({segnale(1450), rallentamento(3000, 0)}), 11,
     "nessuna cella libera per il codice prima del segnale", 1500, documento::nessuno, 0, true},
    // Code cuts in cells 54, 55, 56 before the start in 61.
    {"nessun_posto_per_il_codice_prima_dell_inizio", linea_base,
     treno_con({"abbattimento, 2700, 270", "abbattimento, 2750, 270", "abbattimento, 2800, 270",
                rallentamento(3000, 0)}),
     12, "nessuna cella libera per il codice prima dell'inizio del rallentamento", 3050, documento::nessuno, 0, true},
    // The 8th cell after the start (69) and both its neighbours are code cuts.
    {"nessun_posto_per_il_codice_nel_rallentamento", linea_base,
     treno_con({rallentamento(3000, 0), "abbattimento, 3400, 270", "abbattimento, 3450, 270",
                "abbattimento, 3500, 270"}),
     13, "nessuna cella libera per il codice nel rallentamento", 3450, documento::nessuno, 0, true},
};

class documento_con_errore : public ::testing::TestWithParam<caso_errore> {
protected:
    void SetUp() override {
        linea = autore / "linea.txt";
        treno = autore / "treno.txt";
        scrivi_file(linea, righe(GetParam().linea));
        scrivi_file(treno, righe(GetParam().treno));
        prima = strumento::istantanea(autore.percorso());
    }

    prova::esito_processo compila_in(const fs::path& uscita, const std::string& altre_opzioni = "") {
        return compila(q(linea) + " " + q(treno) + " -o " + q(uscita) + altre_opzioni, lavoro.percorso());
    }

    std::string documento_atteso() const {
        switch (GetParam().dove) {
        case documento::linea: return linea.string();
        case documento::treno: return treno.string();
        case documento::nessuno: return "";
        }
        return "";
    }

    cartella_temporanea autore;
    cartella_temporanea lavoro;
    fs::path linea;
    fs::path treno;
    std::map<std::string, std::string> prima;
};

// The line of standard error that reports build error `codice`, or "".
std::string riga_dell_errore(const std::string& errori, int32_t codice) {
    std::istringstream righe_errore(errori);
    const std::string chiave = "errore " + std::to_string(codice) + ": ";
    for (std::string r; std::getline(righe_errore, r);)
        if (r.find(chiave) != std::string::npos) return r;
    return "";
}

TEST_P(documento_con_errore, riga_codice_posizione_e_nessun_file_scritto) {
    const caso_errore& c = GetParam();
    cartella_temporanea uscita;
    auto esito = compila_in(uscita.percorso());

    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.uscita, "");
    const std::string riga = riga_dell_errore(esito.errori, c.codice);
    ASSERT_NE(riga, "") << esito.errori;
    // FILE:LINE: or FILE:LINE:COLUMN: (nothing without a document), then the
    // code, its whole message and the position where the compiler knows one.
    const std::string luogo =
        c.dove == documento::nessuno ? "" : documento_atteso() + ":" + std::to_string(c.riga) + ":";
    std::string coda = "errore " + std::to_string(c.codice) + ": " + c.messaggio;
    if (c.posizione != senza_posizione) coda += " (posizione " + std::to_string(c.posizione) + " m)";
    ASSERT_TRUE(riga.size() >= luogo.size() + coda.size() && riga.starts_with(luogo) && riga.ends_with(coda))
        << riga << "\natteso: " << luogo << "...:" << coda;
    const std::string colonna = riga.substr(luogo.size(), riga.size() - luogo.size() - coda.size());
    if (c.dove == documento::nessuno)
        EXPECT_EQ(colonna, "") << riga;
    else
        EXPECT_TRUE(std::regex_match(colonna, std::regex("([0-9]+:)? "))) << riga;
    // The last line repeats it and says that nothing was written.
    EXPECT_TRUE(esito.errori.ends_with("\n" + riga + "; nessun file scritto\n")) << esito.errori;

    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
    EXPECT_EQ(strumento::istantanea(autore.percorso()), prima);
    EXPECT_TRUE(prova::nomi_in(lavoro.percorso()).empty());
}

TEST_P(documento_con_errore, scrivi_sempre_scrive_quel_che_il_generatore_scriverebbe) {
    const caso_errore& c = GetParam();
    cartella_temporanea uscita;
    auto esito = compila_in(uscita.percorso(), " --scrivi-sempre");
    EXPECT_EQ(esito.stato, 1);
    if (c.binari) {
        EXPECT_EQ(prova::nomi_in(uscita.percorso()), std::set<std::string>(strumento::binari_con_profilo.begin(),
                                                                           strumento::binari_con_profilo.end()));
        EXPECT_EQ(fs::file_size(uscita / prova::file_celle), 15u * 341u);
    } else {
        EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
    }
    EXPECT_EQ(strumento::istantanea(autore.percorso()), prima);
}

TEST_P(documento_con_errore, in_json) {
    const caso_errore& c = GetParam();
    cartella_temporanea uscita;
    auto esito = compila_in(uscita.percorso(), " --json");
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, "");
    auto j = nlohmann::json::parse(esito.uscita);
    EXPECT_EQ(strumento::chiavi(j), strumento::chiavi_esito);
    EXPECT_EQ(j["codice_errore"], c.codice);
    if (c.posizione == senza_posizione)
        EXPECT_TRUE(j["posizione_errore"].is_null());
    else
        EXPECT_EQ(j["posizione_errore"], c.posizione);
    EXPECT_EQ(j["messaggio"], c.messaggio);
    // `rapporto` is the last line the words print for the same run.
    cartella_temporanea uscita_parole;
    const auto parole = compila_in(uscita_parole.percorso());
    ASSERT_TRUE(parole.errori.ends_with("\n")) << parole.errori;
    const std::string ultima = parole.errori.substr(parole.errori.rfind('\n', parole.errori.size() - 2) + 1);
    EXPECT_EQ(j["rapporto"], ultima.substr(0, ultima.size() - 1));
    EXPECT_TRUE(ultima.ends_with("; nessun file scritto\n")) << ultima;
    if (c.dove == documento::nessuno) {
        EXPECT_TRUE(j["documento"].is_null());
        EXPECT_TRUE(j["riga"].is_null());
    } else {
        EXPECT_EQ(j["documento"], documento_atteso());
        EXPECT_EQ(j["riga"], c.riga);
    }
    EXPECT_EQ(j["celle"], c.binari ? 341 : 0);
    EXPECT_TRUE(j["file_scritti"].empty());
    // The build error is one of the findings, with the same line, and the
    // only one that comes from the compile; the others are the check's.
    int trovate = 0;
    for (const auto& d : j["diagnostica"]) {
        EXPECT_EQ(strumento::chiavi(d), strumento::chiavi_diagnostica);
        if (d["origine"] != "compilazione") {
            EXPECT_EQ(d["origine"], "controllo") << d;
            continue;
        }
        ++trovate;
        EXPECT_EQ(d["gravita"], "errore");
        EXPECT_EQ(d["codice"], c.codice);
        EXPECT_EQ(d["messaggio"], c.messaggio);
        if (c.dove != documento::nessuno) {
            EXPECT_EQ(d["riga"], c.riga);
        }
    }
    EXPECT_EQ(trovate, 1) << esito.uscita;
    EXPECT_EQ(strumento::istantanea(autore.percorso()), prima);
}

INSTANTIATE_TEST_SUITE_P(casi, documento_con_errore, ::testing::ValuesIn(casi),
                         [](const ::testing::TestParamInfo<caso_errore>& info) { return info.param.nome; });

// A marker or identity slot that the documents filled stops the run: the
// error names the line of the item in cell 1, says why, and comes in JSON;
// no binary file is written.
struct caso_identita {
    const char* nome;
    linee treno;
    int32_t codice;
    const char* messaggio;  // the code's meaning, before what the item is
    const char* cosa;       // the item the message names
};

void PrintTo(const caso_identita& c, std::ostream* os) { *os << c.nome; }

const caso_identita casi_identita[] = {
    // A code cut in cell 1 fills its valore_1, the slot of marker 5121.
    {"marcatore_occupato", treno_con({"abbattimento, 50, 270"}), 1250, "marcatore di identità già presente",
     "il punto di codice"},
    // A slowdown start in cell 1 with speed 0 and d_v 5 fills valore_2, the identity code's slot.
    {"codice_di_identita_occupato", treno_con({"rallentamento, 0, 0, 500, 0, 0, 5"}), 1251,
     "codice di identità già presente", "l'inizio del rallentamento"},
};

class identita_occupata : public ::testing::TestWithParam<caso_identita> {};

TEST_P(identita_occupata, nomina_la_riga_e_non_scrive_file_binari) {
    const caso_identita& c = GetParam();
    cartella_temporanea autore;
    cartella_temporanea uscita;
    scrivi_file(autore / "linea.txt", righe(linea_base));
    scrivi_file(autore / "treno.txt", righe(c.treno));
    auto prima = strumento::istantanea(autore.percorso());
    const std::string comando = q(autore / "linea.txt") + " " + q(autore / "treno.txt") + " -o " + q(uscita.percorso());

    auto esito = compila(comando, autore.percorso());
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.uscita, "");
    const std::string riga = riga_dell_errore(esito.errori, c.codice);
    EXPECT_EQ(riga.rfind((autore / "treno.txt").string() + ":3:1: errore " + std::to_string(c.codice) + ": " +
                             c.messaggio + ": " + c.cosa + " nella cella 1",
                         0),
              0u)
        << esito.errori;
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());

    auto json = compila(comando + " --json", autore.percorso());
    EXPECT_EQ(json.stato, 1);
    auto j = nlohmann::json::parse(json.uscita);
    EXPECT_EQ(j["codice_errore"], c.codice);
    EXPECT_EQ(j["documento"], (autore / "treno.txt").string());
    EXPECT_EQ(j["riga"], 3);
    EXPECT_EQ(j["messaggio"].get<std::string>().rfind(std::string(c.messaggio) + ": " + c.cosa + " nella cella 1", 0),
              0u)
        << j["messaggio"];
    EXPECT_TRUE(j["posizione_errore"].is_null());
    EXPECT_TRUE(j["file_scritti"].empty());
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());

    // Not even --scrivi-sempre writes a build whose identity was not stamped.
    auto sempre = compila(comando + " --scrivi-sempre", autore.percorso());
    EXPECT_EQ(sempre.stato, 1);
    EXPECT_TRUE(sempre.errori.ends_with("; nessun file scritto\n")) << sempre.errori;
    EXPECT_TRUE(prova::nomi_in(uscita.percorso()).empty());
    EXPECT_EQ(strumento::istantanea(autore.percorso()), prima);
}

INSTANTIATE_TEST_SUITE_P(casi, identita_occupata, ::testing::ValuesIn(casi_identita),
                         [](const ::testing::TestParamInfo<caso_identita>& info) { return info.param.nome; });

// What an author does: read the line named, fix it, compile again.
TEST(correzione_dell_autore, la_riga_indicata_e_quella_da_correggere) {
    cartella_temporanea autore;
    cartella_temporanea uscita;
    linee treno = treno_con({segnale(5000), stazione(1000, 12, 450), "sabbia, 201"});
    scrivi_file(autore / "linea.txt", righe(linea_base));
    scrivi_file(autore / "treno.txt", righe(treno));
    const std::string comando =
        q(autore / "linea.txt") + " " + q(autore / "treno.txt") + " -o " + q(uscita.percorso()) + " --json";

    auto j = nlohmann::json::parse(compila(comando, autore.percorso()).uscita);
    ASSERT_EQ(j["codice_errore"], 9);
    ASSERT_EQ(j["documento"], (autore / "treno.txt").string());
    const int riga = j["riga"];
    ASSERT_EQ(riga, 4);
    treno[static_cast<size_t>(riga - 1)] = stazione(1000, 12, 400);
    scrivi_file(autore / "treno.txt", righe(treno));

    auto esito = compila(q(autore / "linea.txt") + " " + q(autore / "treno.txt") + " -o " + q(uscita.percorso()),
                         autore.percorso());
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita,
              "compilato senza errori: celle 341, stazioni 1, segnali 1, punti di codice posati dal compilatore: 0; "
              "4 avvisi; scritti in '" + uscita.percorso().string() +
                  "': Verzana_Lopri_linea.dat, Verzana_Lopri_670.sim, Verzana_Lopri_670.dat\n");  // [tracciato] is no section of the line; three train items stand under [generale]
}

}  // namespace
