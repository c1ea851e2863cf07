// The authors' reference docs/documenti.md against the real compila_scenario:
// every example is compiled as printed and must give the outcome stated next
// to it; the build error codes it explains are exactly the program's.
//
// Outcome statements (one a line in an `esito` block):
//   stato N                      exit status
//   codice N | posizione N       codice_errore, posizione_errore
//   documento linea|treno|nessuno, riga N|nessuna   where the error is reported
//   celle N, stazioni N, segnali N, codici_posati N  the summary counts
//   rapporto TEXT                the build's line in words (FILE:LINE: errore N: ..., or the
//                                summary), without the column and without what follows the
//                                last "; " about files written or warnings counted
//   avviso NAME                  the check warns NAME; every warning the check gives must be
//                                stated, so that the reference explains each one
//   controllo_errore NAME        the check reports the named error NAME (an error about the pair
//                                of documents); every such error must be stated, like a warning
//   errori TEXT                  standard error holds TEXT (no JSON then)
//   file_scritti N               binary files in the output folder (every example runs with
//                                --scrivi-sempre, so that what a failed build compiled can be
//                                looked at, as the builder writes it)
//   cella N CAMPO V              a field of track cell N
//   voce N CAMPO V               a field of table entry N (nome_voce: the rest;
//                                byte_nome: the byte length of nome_voce)
//   profilo R x|y <|>|= V        a coordinate of plan row R (= within 1e-6)
//   opzioni ARGS                 extra options on the command line
//   a_capo LF|CR                 the documents' lines end so (default CR LF)
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <sstream>

#include "checker/controllo_documenti.h"
#include "compila_scenario.h"
#include "esempi.h"
#include "output/formato.h"
#include "reader/grammatica.h"
#include "records/codici_errore.h"
#include "support/prova.h"

namespace {

using documentazione::esempio;
namespace fs = std::filesystem;

const fs::path riferimento = fs::path(SORGENTI_PROGETTO) / "docs" / "documenti.md";

std::vector<esempio> esempi_del_riferimento() { return documentazione::esempi_di(prova::leggi_file(riferimento)); }

// For the list of parameters, made before any test runs: an unreadable
// reference gives no example here, and the tests of the reference as a
// whole then fail with the reason.
std::vector<esempio> esempi_se_leggibili() {
    try {
        return esempi_del_riferimento();
    } catch (const std::exception&) {
        return {};
    }
}

// ---- one example ----

struct esecuzione {
    prova::esito_processo processo;
    nlohmann::json json;  // null when the tool printed none
    fs::path uscita;
};

int64_t campo_cella(const cella& c, const std::string& campo) {
    const std::map<std::string, int64_t> campi = {
        {"tipo_cella", c.tipo_cella},         {"valore_1", c.valore_1},
        {"valore_2", c.valore_2},             {"valore_3", c.valore_3},
        {"valore_4", c.valore_4},             {"tempo_segnale", c.tempo_segnale},
        {"preavviso", c.preavviso},           {"tipo_montagna", c.tipo_montagna},
        {"codice_velocita", c.codice_velocita}, {"codice_pendenza", c.codice_pendenza},
        {"codice_aderenza", c.codice_aderenza}};
    auto it = campi.find(campo);
    if (it == campi.end()) throw std::runtime_error("campo di cella sconosciuto: " + campo);
    return it->second;
}

int64_t campo_voce(const voce_stazione& v, const std::string& campo) {
    const std::map<std::string, int64_t> campi = {
        {"tipo_voce", v.tipo_voce}, {"inizio_m", v.inizio_m},   {"fine_m", v.fine_m},
        {"posizione_m", v.posizione_m}, {"opzione_a", v.opzione_a}, {"numero_a", v.numero_a},
        {"numero_b", v.numero_b},   {"numero_c", v.numero_c},   {"numero_d", v.numero_d},
        {"numero_e", v.numero_e},   {"opzione_b", v.opzione_b}, {"opzione_c", v.opzione_c},
        {"opzione_d", v.opzione_d}, {"opzione_e", v.opzione_e}, {"tempo_s", v.tempo_s}};
    auto it = campi.find(campo);
    if (it == campi.end()) throw std::runtime_error("campo di voce sconosciuto: " + campo);
    return it->second;
}

std::string resto(std::istringstream& in) {
    std::string r;
    std::getline(in, r);
    if (!r.empty() && r[0] == ' ') r.erase(0, 1);
    return r;
}

esecuzione esegui(const esempio& e, const prova::cartella_temporanea& cartella) {
    std::string opzioni;
    std::string fine_riga = "\r\n";
    for (const std::string& r : e.esito) {
        if (r.rfind("opzioni ", 0) == 0) opzioni += " " + r.substr(8);
        if (r == "a_capo LF") fine_riga = "\n";
        if (r == "a_capo CR") fine_riga = "\r";
    }
    prova::scrivi_file(cartella / "linea.txt", prova::con_fine_riga(e.linea, fine_riga));
    prova::scrivi_file(cartella / "treno.txt", prova::con_fine_riga(e.treno, fine_riga));
    fs::create_directory(cartella / "uscita");
    esecuzione x;
    x.uscita = cartella / "uscita";
    x.processo = prova::esegui(prova::tra_apici(COMPILA_SCENARIO_EXE) +
                                   " linea.txt treno.txt -o uscita --json --scrivi-sempre" + opzioni,
                               cartella.percorso());
    if (!x.processo.uscita.empty()) x.json = nlohmann::json::parse(x.processo.uscita);
    return x;
}

// The build's words in a report line: "FILE:LINE:COLUMN: " loses its column,
// and the outcome after the last "; " (files written or not, warnings) goes.
std::string parole_del_build(std::string r) {
    // Where the files went is the tool's, not the build's.
    if (const size_t dove = r.rfind("; scritti in '"); dove != std::string::npos) r.erase(dove);
    for (const char* esito : {"; nessun file scritto", "; file scritti comunque (--scrivi-sempre)"})
        if (r.ends_with(esito)) r.erase(r.size() - std::strlen(esito));
    const size_t avvisi = r.rfind("; ");
    if (avvisi != std::string::npos && (r.ends_with(" avviso") || r.ends_with(" avvisi"))) r.erase(avvisi);
    // FILE:LINE:COLUMN: -> FILE:LINE:
    const size_t errore = r.find(": errore ");
    if (errore != std::string::npos) {
        const size_t due_punti = r.rfind(':', errore - 1);
        const size_t prima = due_punti == std::string::npos ? std::string::npos : r.rfind(':', due_punti - 1);
        if (prima != std::string::npos && prima + 1 < due_punti &&
            r.find_first_not_of("0123456789", prima + 1) == due_punti)
            r.erase(due_punti, errore - due_punti);
    }
    return r;
}

// Checks one statement; the failure message names it.
void verifica(const std::string& affermazione, const esecuzione& x) {
    SCOPED_TRACE(affermazione);
    std::istringstream in(affermazione);
    std::string chiave;
    in >> chiave;
    auto json = [&](const char* campo) -> const nlohmann::json& {
        if (x.json.is_null()) throw std::runtime_error("nessun JSON; errori: " + x.processo.errori);
        return x.json.at(campo);
    };
    auto numero_o_null = [&](const char* campo) {
        std::string atteso = resto(in);
        const nlohmann::json& v = json(campo);
        EXPECT_EQ(v.is_null() ? std::string("nessuna") : v.dump(), atteso == "nessuno" ? "nessuna" : atteso);
    };
    if (chiave == "stato") {
        int atteso = 0;
        in >> atteso;
        EXPECT_EQ(x.processo.stato, atteso) << x.processo.errori;
    } else if (chiave == "codice") {
        int64_t atteso = 0;
        in >> atteso;
        EXPECT_EQ(json("codice_errore").get<int64_t>(), atteso);
    } else if (chiave == "posizione") {
        numero_o_null("posizione_errore");
    } else if (chiave == "riga") {
        numero_o_null("riga");
    } else if (chiave == "documento") {
        const std::string atteso = resto(in);
        const nlohmann::json& v = json("documento");
        EXPECT_EQ(v.is_null() ? std::string("nessuno") : fs::path(v.get<std::string>()).stem().string(), atteso);
    } else if (chiave == "celle" || chiave == "stazioni" || chiave == "segnali" || chiave == "codici_posati") {
        int64_t atteso = 0;
        in >> atteso;
        EXPECT_EQ(json(chiave.c_str()).get<int64_t>(), atteso);
    } else if (chiave == "rapporto") {
        EXPECT_EQ(parole_del_build(json("rapporto").get<std::string>()), resto(in));
    } else if (chiave == "avviso") {
        const std::string atteso = resto(in);
        const auto& d = json("diagnostica");
        EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](const nlohmann::json& v) {
            return v["gravita"] == "avviso" && v["codice"] == atteso;
        })) << x.processo.uscita;
    } else if (chiave == "controllo_errore") {
        const std::string atteso = resto(in);
        const auto& d = json("diagnostica");
        EXPECT_TRUE(std::any_of(d.begin(), d.end(), [&](const nlohmann::json& v) {
            return v["gravita"] == "errore" && v["codice"] == atteso;
        })) << x.processo.uscita;
    } else if (chiave == "errori") {
        const std::string atteso = resto(in);
        EXPECT_NE(x.processo.errori.find(atteso), std::string::npos) << x.processo.errori;
    } else if (chiave == "file_scritti") {
        size_t atteso = 0;
        in >> atteso;
        EXPECT_EQ(prova::nomi_in(x.uscita).size(), atteso);
    } else if (chiave == "cella") {
        int64_t n = 0, atteso = 0;
        std::string campo;
        in >> n >> campo >> atteso;
        const auto celle = decodifica_celle(prova::leggi_file(x.uscita / prova::file_celle));
        ASSERT_LT(n, static_cast<int64_t>(celle.size()));
        EXPECT_EQ(campo_cella(celle[static_cast<size_t>(n)], campo), atteso);
    } else if (chiave == "voce") {
        int64_t n = 0;
        std::string campo;
        in >> n >> campo;
        const auto tabella = decodifica_tabella(prova::leggi_file(x.uscita / prova::file_tabella));
        ASSERT_LT(n, voci_tabella);
        const voce_stazione& v = tabella[static_cast<size_t>(n)];
        if (campo == "nome_voce") {
            EXPECT_EQ(v.nome_voce, resto(in));
        } else if (campo == "byte_nome") {
            size_t atteso = 0;
            in >> atteso;
            EXPECT_EQ(v.nome_voce.size(), atteso);
        } else {
            int64_t atteso = 0;
            in >> atteso;
            EXPECT_EQ(campo_voce(v, campo), atteso);
        }
    } else if (chiave == "profilo") {
        int64_t r = 0;
        std::string asse, confronto;
        double atteso = 0;
        in >> r >> asse >> confronto >> atteso;
        const auto profilo = decodifica_profilo(prova::leggi_file(x.uscita / prova::file_profilo));
        ASSERT_LT(r, static_cast<int64_t>(profilo.size()));
        const valore_profilo& v = profilo[static_cast<size_t>(r)][asse == "x" ? 0 : 1];
        ASSERT_NE(v.tag, valore_profilo::vuoto);
        if (confronto == "<") EXPECT_LT(v.numero, atteso);
        else if (confronto == ">") EXPECT_GT(v.numero, atteso);
        else EXPECT_NEAR(v.numero, atteso, 1e-6);
    } else if (chiave != "opzioni" && chiave != "a_capo") {
        FAIL() << "affermazione sconosciuta";
    }
}

class esempio_del_riferimento : public testing::TestWithParam<esempio> {};

TEST_P(esempio_del_riferimento, da_l_esito_dichiarato) {
    const esempio& e = GetParam();
    SCOPED_TRACE("docs/documenti.md:" + std::to_string(e.riga_md));
    ASSERT_FALSE(e.linea.empty()) << "nessun documento della linea";
    ASSERT_FALSE(e.treno.empty()) << "nessun documento del treno";
    prova::cartella_temporanea cartella;
    const esecuzione x = esegui(e, cartella);
    bool stato_dichiarato = false;
    for (const std::string& affermazione : e.esito) {
        if (affermazione.empty()) continue;
        stato_dichiarato |= affermazione.rfind("stato ", 0) == 0;
        verifica(affermazione, x);
    }
    EXPECT_TRUE(stato_dichiarato) << "ogni esito dichiara lo stato di uscita";
    // Every warning of the check is one the reference states, and so explains:
    // in the example's outcome, or in the base example's for the warnings its
    // skeleton documents give to every example built on them.
    std::vector<std::string> dichiarati = e.esito;
    for (const esempio& altro : esempi_se_leggibili())
        if (altro.nome == "base") dichiarati.insert(dichiarati.end(), altro.esito.begin(), altro.esito.end());
    // So is every named error (the build codes have their own section).
    if (!x.json.is_null())
        for (const auto& d : x.json["diagnostica"]) {
            if (!d["codice"].is_string()) continue;
            const std::string dichiarato =
                (d["gravita"] == "avviso" ? "avviso " : "controllo_errore ") + d["codice"].get<std::string>();
            EXPECT_NE(std::find(dichiarati.begin(), dichiarati.end(), dichiarato), dichiarati.end())
                << "non spiegato: " << d.dump();
            // And it is one of the program's names, which the reference has an entry for.
            const auto nomi = diagnostiche_con_nome();
            EXPECT_TRUE(std::any_of(std::begin(codici_dello_strumento), std::end(codici_dello_strumento),
                                    [&d](const char* c) { return d["codice"] == c; }) ||
                        std::any_of(nomi.begin(), nomi.end(),
                                    [&d](const nome_diagnostica& n) { return d["codice"] == n.codice; }))
                << "nome fuori dalla tabella: " << d.dump();
        }
}

INSTANTIATE_TEST_SUITE_P(documenti_md, esempio_del_riferimento, testing::ValuesIn(esempi_se_leggibili()),
                         [](const testing::TestParamInfo<esempio>& info) { return info.param.nome; });

// ---- the reference as a whole ----

TEST(riferimento, ha_esempi_con_nomi_distinti_e_leggibili) {
    const auto esempi = esempi_del_riferimento();
    ASSERT_GT(esempi.size(), 0u);
    std::set<std::string> nomi;
    for (const esempio& e : esempi) {
        EXPECT_TRUE(nomi.insert(e.nome).second) << "nome ripetuto: " << e.nome;
        EXPECT_EQ(e.nome.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << e.nome;
    }
}

TEST(riferimento, ogni_documento_di_esempio_ha_il_suo_esito) {
    std::set<std::string> con_esito;
    const auto blocchi = documentazione::blocchi_di(prova::leggi_file(riferimento));
    for (const auto& b : blocchi)
        if (b.tipo == "esito") con_esito.insert(b.nome);
    for (const auto& b : blocchi) {
        if (b.nome == "base" || b.tipo == "esito") continue;
        EXPECT_TRUE(b.tipo == "linea" || b.tipo == "treno" || b.tipo == "linea-righe" || b.tipo == "treno-righe")
            << "docs/documenti.md:" << b.riga_md << ": tipo di blocco sconosciuto " << b.tipo;
        EXPECT_TRUE(con_esito.count(b.nome)) << "docs/documenti.md:" << b.riga_md << ": " << b.nome << " senza esito";
    }
}

// The reference explains each code under a heading "### errore N: meaning",
// the meaning exactly as the program prints it.
TEST(riferimento, spiega_esattamente_i_codici_di_errore_del_programma) {
    std::map<int32_t, std::string> nel_riferimento;
    std::istringstream in(prova::leggi_file(riferimento));
    const std::string intestazione = "### errore ";
    for (std::string riga; std::getline(in, riga);) {
        if (riga.rfind(intestazione, 0) != 0) continue;
        const size_t due_punti = riga.find(": ", intestazione.size());
        ASSERT_NE(due_punti, std::string::npos) << riga;
        const int32_t n = std::stoi(riga.substr(intestazione.size(), due_punti - intestazione.size()));
        EXPECT_TRUE(nel_riferimento.emplace(n, riga.substr(due_punti + 2)).second) << "codice ripetuto: " << n;
    }
    std::map<int32_t, std::string> nel_programma;
    for (const codice_con_significato& c : codici_con_significato()) {
        EXPECT_TRUE(nel_programma.emplace(c.codice, c.significato).second) << "codice ripetuto: " << c.codice;
        EXPECT_STREQ(significato_errore(c.codice), c.significato);
    }
    EXPECT_EQ(nel_riferimento, nel_programma);
}

// The keyword tables of the reference (the tables whose header starts
// "| Key field contains |") hold exactly the grammar's rows, in the grammar's
// order: the words matched, the spellings, the section, and the fields with
// their units. A keyword added to the grammar and not to the reference, or
// the other way round, fails here.
std::vector<std::string> celle_della_riga(const std::string& riga) {
    std::vector<std::string> celle;
    std::istringstream in(riga.substr(1));
    for (std::string c; std::getline(in, c, '|');) celle.push_back(c);
    return celle;
}

std::vector<std::string> tra_apici_inversi(const std::string& cella) {
    std::vector<std::string> parole;
    for (size_t a = cella.find('`'); a != std::string::npos; a = cella.find('`', a)) {
        const size_t b = cella.find('`', a + 1);
        if (b == std::string::npos) break;
        parole.push_back(cella.substr(a + 1, b - a - 1));
        a = b + 1;
    }
    return parole;
}

// "`p` (m), `g`" -> "p (m), g": each field's name and the unit right after it.
std::string campi_scritti(const std::string& cella) {
    std::string r;
    for (size_t a = cella.find('`'); a != std::string::npos; a = cella.find('`', a)) {
        const size_t b = cella.find('`', a + 1);
        if (b == std::string::npos) break;
        if (!r.empty()) r += ", ";
        r += cella.substr(a + 1, b - a - 1);
        a = b + 1;
        if (cella.compare(a, 2, " (") == 0) {
            const size_t chiude = cella.find(')', a);
            r += cella.substr(a, chiude + 1 - a);
            a = chiude + 1;
        }
    }
    return r;
}

std::string descrizione(std::vector<std::string> parole, const std::vector<std::string>& forme,
                        const std::string& sezione, const std::string& campi) {
    std::sort(parole.begin(), parole.end());
    std::string d;
    for (const std::string& p : parole) d += (d.empty() ? "" : " + ") + p;
    d += " | scritta:";
    for (const std::string& f : forme) d += " " + f;
    return d + " | " + sezione + " | " + campi;
}

TEST(riferimento, le_tabelle_delle_parole_chiave_sono_la_grammatica) {
    std::vector<std::string> nel_riferimento;
    std::istringstream in(prova::leggi_file(riferimento));
    std::vector<std::string> intestazione;
    for (std::string riga; std::getline(in, riga);) {
        if (riga.rfind("| Key field contains |", 0) == 0) {
            intestazione = celle_della_riga(riga);
            std::getline(in, riga);  // the separator
            continue;
        }
        if (riga.rfind("|", 0) != 0) {
            intestazione.clear();
            continue;
        }
        if (intestazione.empty()) continue;
        auto colonna = [&](std::string_view nome) -> std::string {
            const std::vector<std::string> celle = celle_della_riga(riga);
            for (size_t i = 0; i < intestazione.size() && i < celle.size(); ++i)
                if (intestazione[i].find(nome) != std::string::npos) return celle[i];
            ADD_FAILURE() << "colonna " << nome << " mancante: " << riga;
            return "";
        };
        const std::vector<std::string> sezione = tra_apici_inversi(colonna("Section"));
        nel_riferimento.push_back(descrizione(tra_apici_inversi(colonna("Key field contains")),
                                              tra_apici_inversi(colonna("Written")),
                                              sezione.empty() ? "" : sezione.front(), campi_scritti(colonna("Values"))));
    }
    std::vector<std::string> nella_grammatica;
    for (std::span<const grammatica::parola_chiave> tabella :
         {std::span<const grammatica::parola_chiave>(grammatica::linea_generale),
          std::span<const grammatica::parola_chiave>(grammatica::linea_principale),
          std::span<const grammatica::parola_chiave>(grammatica::treno)})
        for (const grammatica::parola_chiave& p : tabella) {
            std::vector<std::string> parole{std::string(p.parola)};
            if (!p.anche.empty()) parole.emplace_back(p.anche);
            std::string campi;
            for (const grammatica::campo& c : p.campi) {
                if (!campi.empty()) campi += ", ";
                campi += std::string(c.nome) + (c.unita.empty() ? "" : " (" + std::string(c.unita) + ")");
            }
            nella_grammatica.push_back(descrizione(parole, std::vector<std::string>(p.forme.begin(), p.forme.end()),
                                                   std::string(p.sezione), campi));
        }
    // Named one by one, so that a failure says which row to write or drop.
    auto manca_in = [](const std::vector<std::string>& da, const std::vector<std::string>& in) {
        std::vector<std::string> mancanti;
        for (const std::string& d : da)
            if (std::find(in.begin(), in.end(), d) == in.end()) mancanti.push_back(d);
        return mancanti;
    };
    EXPECT_EQ(manca_in(nella_grammatica, nel_riferimento), std::vector<std::string>{})
        << "parole chiave della grammatica (reader/grammatica.h) senza la loro riga nel riferimento";
    EXPECT_EQ(manca_in(nel_riferimento, nella_grammatica), std::vector<std::string>{})
        << "righe del riferimento che la grammatica non ha";
    EXPECT_EQ(nel_riferimento, nella_grammatica) << "le righe stanno nell'ordine in cui il compilatore le prova";
}

// The reference explains each named finding under a heading "### avviso: name"
// or "### errore: name": exactly the check's names, each with its severity,
// and the tool's own named error.
TEST(riferimento, spiega_esattamente_i_nomi_delle_diagnostiche) {
    std::map<std::string, std::string> nel_riferimento;
    std::istringstream in(prova::leggi_file(riferimento));
    for (std::string riga; std::getline(in, riga);)
        for (const char* livello : {"avviso", "errore"}) {
            const std::string intestazione = std::string("### ") + livello + ": ";
            if (riga.rfind(intestazione, 0) != 0) continue;
            const std::string nome = riga.substr(intestazione.size());
            EXPECT_TRUE(nel_riferimento.emplace(nome, livello).second) << "nome ripetuto: " << nome;
        }
    std::map<std::string, std::string> nel_programma;
    for (const nome_diagnostica& n : diagnostiche_con_nome())
        nel_programma.emplace(n.codice, n.livello == gravita::avviso ? "avviso" : "errore");
    for (const char* codice : codici_dello_strumento)
        nel_programma.emplace(codice, codice == std::string(codice_nessuna_cella) ? "errore" : "avviso");
    // Named one by one, so that a failure says which entry to write or drop.
    std::vector<std::string> senza_voce, in_piu;
    for (const auto& [nome, livello] : nel_programma) {
        auto it = nel_riferimento.find(nome);
        if (it == nel_riferimento.end() || it->second != livello) senza_voce.push_back(livello + ": " + nome);
    }
    for (const auto& [nome, livello] : nel_riferimento) {
        auto it = nel_programma.find(nome);
        if (it == nel_programma.end() || it->second != livello) in_piu.push_back(livello + ": " + nome);
    }
    EXPECT_EQ(senza_voce, std::vector<std::string>{}) << "nomi del programma senza la loro voce nel riferimento";
    EXPECT_EQ(in_piu, std::vector<std::string>{}) << "voci del riferimento che il programma non ha";
}

// A finding's entry shows it in an example of the reference, where one is
// practical: the names no example states are exactly those whose entry says
// why it has none, or points at the build error that takes its line.
TEST(riferimento, ogni_nome_ha_un_esempio_tranne_gli_impraticabili) {
    std::set<std::string> con_esempio;
    for (const esempio& e : esempi_del_riferimento())
        for (const std::string& r : e.esito)
            for (const char* chiave : {"avviso ", "controllo_errore "})
                if (r.rfind(chiave, 0) == 0) con_esempio.insert(r.substr(std::strlen(chiave)));
    std::set<std::string> senza_esempio;
    for (const nome_diagnostica& n : diagnostiche_con_nome())
        if (!con_esempio.count(n.codice)) senza_esempio.insert(n.codice);
    if (!con_esempio.count(codice_nessuna_cella)) senza_esempio.insert(codice_nessuna_cella);
    // The check's documenti_scambiati: the tool swaps such documents and warns documenti_in_ordine_inverso.
    EXPECT_EQ(senza_esempio, (std::set<std::string>{"bom", "nome_troppo_lungo", "progressiva_non_multipla",
                                                    "nessuna_cella", "documenti_scambiati"}));
}

}  // namespace

namespace {

// The worked example: it must stay a clean compile, and the summary printed
// in its transcript must be the one its outcome states (and the run checks).
TEST(riferimento, il_percorso_completo_compila_e_il_suo_riassunto_e_quello_stampato) {
    const auto esempi = esempi_del_riferimento();
    auto it = std::find_if(esempi.begin(), esempi.end(), [](const esempio& e) { return e.nome == "percorso_completo"; });
    ASSERT_NE(it, esempi.end());
    EXPECT_NE(std::find(it->esito.begin(), it->esito.end(), "stato 0"), it->esito.end());
    auto rapporto = std::find_if(it->esito.begin(), it->esito.end(),
                                 [](const std::string& r) { return r.rfind("rapporto compilato senza errori: ", 0) == 0; });
    ASSERT_NE(rapporto, it->esito.end());
    // The transcript's line goes on with the files written and their folder.
    const std::string stampato = "\n    " + rapporto->substr(std::string("rapporto ").size()) + "; scritti in '";
    EXPECT_NE(prova::leggi_file(riferimento).find(stampato), std::string::npos) << stampato;
}

}  // namespace
