// mostra_scenario --documenti: documents rebuilt from built files compile
// back to the same bytes (the built-in route, a table of small routes with
// every kind of item, the fuzz corpora); a hand-edited file gets the closest
// documents, the list of differences and status 1; the exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/documenti_in_ingresso.h"
#include "fuzz/percorsi_generati.h"
#include "prova_mostra.h"
#include "ricostruzione.h"

namespace prova_mostra {
namespace {

using strumento::righe;

/// The three files of a folder by name (the profile only when there).
std::map<std::string, std::string> binari(const fs::path& cartella) {
    std::map<std::string, std::string> b;
    for (const std::string& nome : strumento::binari_con_profilo)
        if (fs::exists(cartella / nome)) b[nome] = prova::leggi_file(cartella / nome);
    return b;
}

/// mostra_scenario --documenti from `scenario` into a new folder, then
/// compila_scenario on what it wrote: the files it gives, by name.
struct giro {
    prova::esito_processo mostra;
    std::string linea, treno;
    std::map<std::string, std::string> di_nuovo;
};

giro fai_giro(const fs::path& scenario, const std::string& opzioni = "") {
    prova::cartella_temporanea documenti, di_nuovo;
    giro g;
    g.mostra = esegui_mostra(q(scenario) + " --documenti " + q(documenti.percorso()) + " " + opzioni);
    if (!fs::exists(documenti / "linea.txt")) return g;
    g.linea = prova::leggi_file(documenti / "linea.txt");
    g.treno = prova::leggi_file(documenti / "treno.txt");
    auto esito = strumento::compila(q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " +
                                        q(di_nuovo.percorso()) + " " + opzioni,
                                    documenti.percorso());
    if (esito.stato != 0) throw std::runtime_error("compila_scenario non riuscito: " + esito.errori + esito.uscita);
    g.di_nuovo = binari(di_nuovo.percorso());
    return g;
}

TEST(documenti_ricostruiti, percorso_incorporato_byte_per_byte) {
    prova::cartella_temporanea scenario;
    genera_in(scenario.percorso());
    const giro g = fai_giro(scenario.percorso());
    EXPECT_EQ(g.mostra.stato, 0) << g.mostra.uscita << g.mostra.errori;
    EXPECT_EQ(g.di_nuovo, strumento::binari_del_generatore());
    // What an author writes: sections in order, one record per line with
    // its comment, the built-in route's own curves and stations, each
    // keyword as the reference spells it (curvad6, not curva6d).
    for (const char* riga : {"[generale]\r\n", "\r\n[curve]\r\ncurvad6,  700,  100,  - km 0+700 curva a destra di classe 6 lunga 100 m\r\n",
                             "\r\ncurvas6,  950,  50,  - km 0+950 curva a sinistra di classe 6 lunga 50 m\r\n",
                             "\r\n[pendenze]\r\npendenza,  0,  0,  - dal km 0+000 pendenza 0 per mille\r\n",
                             "\r\nmontagna,  22400,  24400,  1,  - montagna di tipo 1 dal km 22+400 al km 24+400\r\n",
                             "\r\n[cartelli]\r\nindicatori_vmax,  1350,  85,  90,  90,  0,  85,  90,  90,  0,  - km 1+350 cartelli di velocita' massima\r\n",
                             "\r\n[fine]\r\n"})
        EXPECT_NE(g.linea.find(riga), std::string::npos) << riga;
    for (const char* riga : {"\r\n[stazioni]\r\nstazione,  0,  8,  500,  1,  0,  0,  4,  1,  0,  2,  1,  1,  1,  12,  40,  0,  Roma Termini,  - km 0+000 stazione di categoria 8\r\n",
                             "\r\nsegnale,  65350,  2,  2,  3,  4,  2,  2,  2,  1,  1,  205,  - km 65+350 segnale\r\n",
                             "\r\nabbattimento,  15000,  270,  - km 15+000 punto di codice di valore 270\r\n"})
        EXPECT_NE(g.treno.find(riga), std::string::npos) << riga;
}

// ---- a table of small routes ----

struct percorso {
    const char* nome;
    std::vector<std::string> linea, treno;
    std::vector<std::string> attese_linea, attese_treno;  // records the rebuilt documents must hold
};

std::string documento_linea(const std::vector<std::string>& corpo) {
    std::vector<std::string> r = {"[generale]", "lunghezza percorso, 8000"};
    const bool generale = !corpo.empty() && corpo[0].find("progressiva") != std::string::npos;
    if (!generale) r.push_back("[curve]");
    r.insert(r.end(), corpo.begin(), corpo.end());
    r.push_back("[fine]");
    return righe(r);
}

std::string documento_treno(const std::vector<std::string>& corpo) {
    std::vector<std::string> r = {"[generale]", "numero vetture, 6", "velocita, 0, 100"};
    r.insert(r.end(), corpo.begin(), corpo.end());
    r.push_back("[fine]");
    return righe(r);
}

// A line of 8000 m: cells 0 to 300, plan rows 0 to 15000. Expected records
// worked out from the compiler's rules.
const percorso percorsi[] = {
    {"curve_di_ogni_classe_e_lato",
     {"curva1, 100, 50", "curva1s, 200, 50", "curva2, 300, 50", "curva2s, 400, 50", "curva3, 500, 50",
      "curva3s, 600, 50", "curva4, 700, 50", "curva4s, 800, 50", "curva5, 900, 50", "curva5s, 1000, 50",
      "curva6, 1100, 50", "curva6s, 1200, 50"},
     {},
     {"curvad1,  100,  50", "curvas1,  200,  50", "curvad3,  500,  50", "curvas5,  1000,  50", "curvas6,  1200,  50"},
     {}},
    // The second turns only the rows after the first one's end (1600 m).
    {"curve_sovrapposte", {"curvad1, 1000, 600", "curvas3, 1400, 400"}, {}, {"curvad1,  1000,  600", "curvas3,  1600,  200"}, {}},
    // Cut at the plan's last row, 15000; a curve line may start up to 14900 m.
    {"curva_tagliata_all_ultima_riga", {"curvad6, 14800, 150", "curvas6, 14850, 900"}, {},
     {"curvad6,  14800,  150", "curvas6,  14900,  100"}, {}},
    {"pendenze", {"pendenza, 0, 3", "pendenza, 520, -4", "pendenza, 530, 7", "pendenza, 4000, 0"}, {},
     {"pendenza,  0,  3", "pendenza,  500,  -4", "pendenza,  550,  7", "pendenza,  4000,  0"}, {}},
    // Type 12 marks every fourth cell; 100 m after the one before, type 3.
    {"montagne", {"montagna, 1000, 2000, 12", "montagna, 2100, 3000, 1", "montagna, 5000, 5500, 2"}, {},
     {"montagna,  1000,  2000,  12", "montagna,  2100,  3000,  3", "montagna,  5000,  5500,  2"}, {}},
    // 100 / 5 + 100 x 20 = 2020 packed: 100 both sides; 95 alone: 1900.
    {"cartelli_di_ogni_genere",
     {"indicatori_vmax, 1000, 100, 100, 100, 0, 100, 100, 100, 0", "indicatori_vmax, 2000, 95, 100, 105, 2, , , , 1",
      "cartello_indicatore, 3000, (Bivio)(Nord)", "cartello_indicatore, 3500, \"(Bivio, Sud)\""},
     {},
     {"indicatori_vmax,  1000,  100,  100,  100,  0,  100,  100,  100,  0",
      "indicatori_vmax,  2000,  95,  100,  105,  2,  0,  0,  0,  1", "cartello_indicatore,  3000,  (Bivio)(Nord)",
      "cartello_indicatore,  3500,  \"(Bivio, Sud)\""},
     {}},
    // Areas 350 m apart at least: 300-750, 1400-2050, 2600-2800, 3300-3500,
    // 3900-4350 (5: 300 m before, 150 after), 4700-5150, 5600-6000 (7: 200 m
    // either side), 6500-6700, 7100-7300, 7700-7900, 8300-8500, 8900-9100,
    // 9500-9900.
    {"stazioni_di_ogni_categoria", {},
     {"stazione, 500, 12, 400, 0, 0, 1, 0,0,0, 0,0,0, 0, 7,30,0, Uno", "stazione, 1700, 12, 600, 0, 2, 1, 1,1,0, 4,1,1, 0, 7,34,0, Due",
      "stazione, 2700, 1, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Tre", "stazione, 3400, 2, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Quattro",
      "stazione, 4200, 5, 300, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Cinque", "stazione, 5000, 6, 300, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Sei",
      "stazione, 5800, 7, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Sette", "stazione, 6600, 21, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Otto",
      "stazione, 7200, 22, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Nove", "stazione, 7800, 24, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Dieci",
      "stazione, 8400, 25, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Undici", "stazione, 9000, 27, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Dodici",
      "stazione, 9700, 8, 200, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Tredici"},
     {},
     // The first station loses field 6 but keeps the 50 m it gave its area.
     {"stazione,  500,  12,  400,  0,  0,  1,", "stazione,  1700,  12,  600,  0,  2,  1,  1,  1,  0,  4,  1,  1,  0,  7,  34,  0,  Due",
      "stazione,  4200,  5,  300,", "stazione,  9700,  8,  200,"}},
    {"segnali_e_rallentamenti", {},
     {"segnale, 1000, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0", "segnale, 2500, 1, 4, 1, 0, 3, 1, 3, 1, 0, 0",
      "segnale, 6000, 2, 2, 3, 4, 2, 2, 2, 1, 1, 205", "segnale, 7000, 2, 4, 1, 0, 0, 0, 0, 0, 0, 50",
      "rallentamento, 1200, 60, 300, 0, 0, 0", "rallentamento, 4025, 40, 500, 1, 1, 30"},
     {},
     // A time from 1 to 100 is kept as 101.
     {"segnale,  2500,  1,  4,  1,  0,  3,  1,  3,  1,  0,  0", "segnale,  7000,  2,  4,  1,  0,  0,  0,  0,  0,  0,  101",
      "rallentamento,  1200,  60,  300,  0,  0,  0", "rallentamento,  4025,  40,  500,  1,  1,  30"}},
    // The author's code points (with and without a value) beside the ones
    // the pass puts before a slowdown's start.
    {"punti_di_codice", {},
     {"rallentamento, 5000, 60, 500, 0, 0, 0", "abbattimento, 1000, 270", "abbattimento, 2000, 0", "abbattimento, 3000, 180"},
     {},
     {"abbattimento,  1000,  270", "abbattimento,  2000,  0", "abbattimento,  3000,  180"}},
    {"progressive_alla_stessa_posizione",
     {"progressiva chilometrica uno, 3000, 100, 1", "progressiva chilometrica due, 1000, 200, 0",
      "progressiva chilometrica tre, 1000, 300, 0", "ripetizione segnali 4 codici, 500, 6000"},
     {},
     {"ripetizione segnali 4 codici,  500,  6000"},
     {}},
};

class percorsi_piccoli : public ::testing::TestWithParam<percorso> {};

TEST_P(percorsi_piccoli, tornano_byte_per_byte) {
    const percorso& p = GetParam();
    prova::cartella_temporanea scenario;
    compila_in(scenario.percorso(), documento_linea(p.linea), documento_treno(p.treno));
    const giro g = fai_giro(scenario.percorso());
    EXPECT_EQ(g.mostra.stato, 0) << g.mostra.uscita << g.mostra.errori;
    EXPECT_EQ(g.di_nuovo, binari(scenario.percorso()));
    for (const std::string& r : p.attese_linea) EXPECT_NE(g.linea.find("\r\n" + r), std::string::npos) << r << "\n" << g.linea;
    for (const std::string& r : p.attese_treno) EXPECT_NE(g.treno.find("\r\n" + r), std::string::npos) << r << "\n" << g.treno;
}

INSTANTIATE_TEST_SUITE_P(documenti_ricostruiti, percorsi_piccoli, ::testing::ValuesIn(percorsi),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(documenti_ricostruiti, senza_profilo_dice_che_mancano_le_curve) {
    prova::cartella_temporanea scenario;
    compila_in(scenario.percorso(), linea_esempio(), treno_esempio(), "--senza-profilo");
    const giro g = fai_giro(scenario.percorso(), "--senza-profilo");
    EXPECT_EQ(g.mostra.stato, 0) << g.mostra.errori;
    EXPECT_NE(g.mostra.uscita.find("manca: le curve"), std::string::npos) << g.mostra.uscita;
    EXPECT_NE(g.linea.find("[curve]\r\n- curve non ricostruite"), std::string::npos);
    EXPECT_EQ(g.di_nuovo, binari(scenario.percorso()));
}

// ---- files no document can give ----

void cambia_byte(const fs::path& file, size_t offset, char nuovo) {
    std::string dati = prova::leggi_file(file);
    dati.at(offset) = nuovo;
    prova::scrivi_file(file, dati);
}

TEST(documenti_ricostruiti, file_modificato_a_mano_elenca_le_differenze) {
    prova::cartella_temporanea scenario, documenti, di_nuovo;
    genera_in(scenario.percorso());
    // A signal time (byte 9 of a cell) in cell 10, where no signal stands:
    // no document line writes one there.
    cambia_byte(scenario / "Verzana_Lopri_670.dat", 10 * 15 + 9, static_cast<char>(77));
    const auto esito = esegui_mostra(q(scenario.percorso()) + " --documenti " + q(documenti.percorso()));
    EXPECT_EQ(esito.stato, 1) << esito.errori;
    EXPECT_NE(esito.uscita.find("i file contengono ciò che nessun documento può dare: questi sono i documenti più "
                                "vicini, che compilati danno 1 differenza:\n  Verzana_Lopri_670.dat cella 10 "
                                "tempo_segnale: costruito 77, dai documenti 0\n"),
              std::string::npos)
        << esito.uscita;
    EXPECT_NE(esito.uscita.find(std::string("nessun documento ridà i file quando c'è: ") + casi_senza_ritorno),
              std::string::npos);
    // The closest documents are written, and give the built-in route's files.
    auto compilato = strumento::compila(q(documenti / "linea.txt") + " " + q(documenti / "treno.txt") + " -o " +
                                            q(di_nuovo.percorso()),
                                        documenti.percorso());
    EXPECT_EQ(compilato.stato, 0);
    EXPECT_EQ(binari(di_nuovo.percorso()), strumento::binari_del_generatore());
}

TEST(documenti_ricostruiti, le_prime_cento_differenze_poi_quante_altre) {
    prova::cartella_temporanea scenario, documenti;
    genera_in(scenario.percorso());
    // A signal time in 130 empty cells (type byte 0).
    const fs::path celle = scenario / "Verzana_Lopri_670.dat";
    std::string dati = prova::leggi_file(celle);
    int cambiate = 0;
    for (size_t n = 2; cambiate < 130; ++n)
        if (dati.at(n * 15) == 0) dati.at(n * 15 + 9) = 77, ++cambiate;
    prova::scrivi_file(celle, dati);
    const auto esito = esegui_mostra(q(scenario.percorso()) + " --documenti " + q(documenti.percorso()));
    EXPECT_EQ(esito.stato, 1);
    EXPECT_NE(esito.uscita.find("compilati danno 130 differenze:\n"), std::string::npos) << esito.uscita;
    size_t righe = 0;
    for (size_t i = esito.uscita.find("tempo_segnale: costruito 77"); i != std::string::npos;
         i = esito.uscita.find("tempo_segnale: costruito 77", i + 1))
        ++righe;
    EXPECT_EQ(righe, 100u);
    EXPECT_NE(esito.uscita.find("\n  e altre 30\n"), std::string::npos) << esito.uscita;
}

TEST(documenti_ricostruiti, riga_del_profilo_modificata) {
    prova::cartella_temporanea scenario, documenti;
    genera_in(scenario.percorso());
    // Column 0 holds rows 0 and 1 (tag 2 and two bytes each), then rows 2 on
    // (tag 5 and eight bytes each): row 5000's x starts at 8 + 4998 x 10;
    // its last byte is the double's sign and exponent.
    const fs::path profilo = scenario / "Verzana_Lopri_linea.dat";
    const size_t x_5000 = 8 + 4998 * 10;
    std::string dati = prova::leggi_file(profilo);
    ASSERT_EQ(dati.at(x_5000), 5);
    dati.at(x_5000 + 2) = static_cast<char>(dati.at(x_5000 + 2) ^ 1);  // a low bit of the mantissa
    prova::scrivi_file(profilo, dati);
    const auto esito = esegui_mostra(q(scenario.percorso()) + " --documenti " + q(documenti.percorso()));
    EXPECT_EQ(esito.stato, 1);
    EXPECT_NE(esito.uscita.find("compilati danno 1 differenza:\n  Verzana_Lopri_linea.dat riga 5000 x: costruito "),
              std::string::npos)
        << esito.uscita;
}

TEST(documenti_ricostruiti, stati_di_uscita) {
    prova::cartella_temporanea scenario, documenti;
    genera_in(scenario.percorso());
    // A document already there is never replaced.
    prova::scrivi_file(documenti / "treno.txt", "mio");
    auto esito = esegui_mostra(q(scenario.percorso()) + " --documenti " + q(documenti.percorso()));
    EXPECT_EQ(esito.stato, 2);
    EXPECT_NE(esito.errori.find("esiste già"), std::string::npos) << esito.errori;
    EXPECT_EQ(prova::leggi_file(documenti / "treno.txt"), "mio");
    EXPECT_FALSE(fs::exists(documenti / "linea.txt"));
    // A folder that does not exist, and options it does not go with.
    esito = esegui_mostra(q(scenario.percorso()) + " --documenti " + q(documenti / "manca"));
    EXPECT_EQ(esito.stato, 2);
    esito = esegui_mostra(q(scenario.percorso()) + " --json --documenti " + q(scenario.percorso()));
    EXPECT_EQ(esito.stato, 2);
    // The scenario's files are never touched.
    const auto prima = strumento::istantanea(scenario.percorso());
    prova::cartella_temporanea altra;
    esito = esegui_mostra(q(scenario.percorso()) + " --documenti " + q(altra.percorso()));
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(strumento::istantanea(scenario.percorso()), prima);
}

// ---- the cases the reference names as beyond any document ----

struct caso_senza_ritorno {
    const char* nome;
    std::vector<std::string> linea, treno;
};

// Each builds without error, and its files lose what was written: the
// rebuilt documents give other bytes (the tool then says status 1). A code
// point, a mountain marker or a slowdown's end cell under a stopping cell is
// lost without a trace: the documents without it give the same bytes.
const caso_senza_ritorno senza_ritorno[] = {
    // Case 2: the station's area ends at 3200 m, its stopping cell is 63,
    // where the signal at 3100 m stood.
    {"segnale_sotto_la_fermata", {}, {"segnale, 3100, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0", "stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}},
    // The slowdown from 3100 m starts in cell 63 (its end, in 73, and its
    // warning board, in 39, stay).
    {"inizio_del_rallentamento_sotto_la_fermata", {},
     {"rallentamento, 3100, 60, 500, 0, 0, 0", "stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}},
    // The text-less board takes entry 80, the next one 79; rebuilt, the
    // text-less one is gone and the next one takes 80.
    {"cartello_senza_testo_sotto_la_fermata", {"cartello_indicatore, 3100, ", "cartello_indicatore, 5000, (Bivio)"},
     {"stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}},
    // Case 3: the signal in cell 70 marks 68, 66, 64 and 62; the station's
    // stopping cell 63 marks 62 to 59, written after it.
    {"preavviso_della_stazione_sopra_il_segnale", {}, {"segnale, 3450, 2, 4, 1, 0, 0, 2, 2, 1, 1, 0", "stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}},
    // Case 4: cells 20-40 and 41-60, both type 3 with markers: one range of
    // cells whose markers change step at cell 41.
    {"montagne_con_segni_che_si_toccano", {"montagna, 1000, 2050, 13", "montagna, 2050, 3050, 12"}, {}},
    {"montagna_dentro_un_altra", {"montagna, 1000, 3000, 12", "montagna, 2000, 2500, 11"}, {}},
};

TEST(documenti_ricostruiti, perso_senza_traccia_sotto_la_fermata) {
    // The code point in cell 63, the end of the slowdown from 2600 m for
    // 500 m in cell 63 and the marker of the range of type 12 in cell 63 (its
    // fourth cell from 60) give way to the stopping cell.
    for (const auto& [linea, treno] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{}, {"abbattimento, 3150, 270", "stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}},
             {{}, {"rallentamento, 2600, 60, 500, 0, 0, 0", "stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}},
             {{"montagna, 3000, 3200, 12"}, {"stazione, 3000, 12, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, 0,0,0, Una"}}})
        EXPECT_EQ(fuzz::giro_completo(documento_linea(linea), documento_treno(treno), true), fuzz::esito_giro::identico);
}

class casi_senza_ritorno_nominati : public ::testing::TestWithParam<caso_senza_ritorno> {};

TEST_P(casi_senza_ritorno_nominati, i_documenti_ricostruiti_danno_altri_byte) {
    const caso_senza_ritorno& c = GetParam();
    documenti_ricostruiti r;
    EXPECT_EQ(fuzz::giro_completo(documento_linea(c.linea), documento_treno(c.treno), true, &r), fuzz::esito_giro::diverso);
    EXPECT_GT(r.differenze_totali, 0);
}

INSTANTIATE_TEST_SUITE_P(documenti_ricostruiti, casi_senza_ritorno_nominati, ::testing::ValuesIn(senza_ritorno),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the fuzz corpora ----

// Every input of the build's corpora that builds without error comes back
// whole, in memory.
TEST(documenti_ricostruiti, corpora_del_fuzz) {
    int provati = 0;
    for (const char* cartella : {"catena", "controllo"}) {
        for (const auto& voce : fs::directory_iterator(fs::path(CARTELLA_SORGENTI) / "fuzz" / "corpus" / cartella)) {
            const std::string dati = prova::leggi_file(voce.path());
            const auto d = fuzz::leggi_ingresso(reinterpret_cast<const uint8_t*>(dati.data()), dati.size());
            if (!d.treno) continue;
            documenti_ricostruiti r;
            const auto esito = fuzz::giro_completo(d.linea, *d.treno, d.profilo != 0, &r);
            if (esito == fuzz::esito_giro::errore_build) continue;
            ++provati;
            EXPECT_EQ(esito, fuzz::esito_giro::identico)
                << voce.path() << ": " << r.differenze_totali << " differenze, la prima "
                << (r.differenze.empty() ? "" : r.differenze[0].dove + " " + r.differenze[0].campo);
        }
    }
    EXPECT_GT(provati, 0);
}

}  // namespace
}  // namespace prova_mostra
