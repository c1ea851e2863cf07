// The README's examples, run as printed. Each is a fenced block labelled with
// two words, as in the authors' reference: `linea esempio` and `treno
// esempio` are the two documents (written with CR LF line ends, as the
// README says); `sessione NAME` is a session, its commands after "$ " and
// the lines they print; `json esempio_4520` (in docs/compila_scenario.md) is
// the JSON of the error session. The commands run in a fresh folder with the
// built tools on the PATH.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "documentazione/esempi.h"
#include "support/cartella_temporanea.h"

namespace {

namespace fs = std::filesystem;
using documentazione::blocco;

std::vector<blocco> blocchi_del_file(const std::string& relativo) {
    return documentazione::blocchi_di(prova::leggi_file(fs::path(SORGENTI_PROGETTO) / relativo));
}

/// The one block of `blocchi` labelled `tipo nome`; a missing or doubled label is a fault of the file.
const blocco& blocco_etichettato(const std::vector<blocco>& blocchi, const std::string& tipo, const std::string& nome) {
    const blocco* trovato = nullptr;
    for (const blocco& b : blocchi) {
        if (b.tipo != tipo || b.nome != nome) continue;
        if (trovato) throw std::runtime_error("blocco '" + tipo + " " + nome + "' ripetuto alla riga " + std::to_string(b.riga_md));
        trovato = &b;
    }
    if (!trovato) throw std::runtime_error("nessun blocco '" + tipo + " " + nome + "'");
    return *trovato;
}

std::string crlf(const std::vector<std::string>& righe) {
    std::string t;
    for (const auto& r : righe) t += r + "\r\n";
    return t;
}

struct sessione {
    std::vector<std::string> comandi;  // without "$ "
    std::vector<std::string> attesa;   // the lines printed after the last command
};

sessione sessione_di(const blocco& b) {
    sessione s;
    for (const std::string& r : b.righe) {
        if (r.rfind("$ ", 0) == 0) s.comandi.push_back(r.substr(2));
        else s.attesa.push_back(r);
    }
    if (s.comandi.empty()) throw std::runtime_error("sessione '" + b.nome + "' senza comandi");
    return s;
}

std::string testo(const std::vector<std::string>& righe) {
    std::string t;
    for (const auto& r : righe) t += r + "\n";
    return t;
}

prova::esito_processo esegui(const std::vector<std::string>& comandi, const fs::path& cartella) {
    std::string riga = "PATH=" + prova::tra_apici(fs::path(COMPILA_SCENARIO_EXE).parent_path().string()) + ":" +
                       prova::tra_apici(fs::path(MOSTRA_SCENARIO_EXE).parent_path().string()) + ":\"$PATH\"";
    for (const std::string& c : comandi) riga += " && " + c;
    return prova::esegui(riga, cartella);
}

std::vector<std::string> righe_di(const std::string& t) {
    std::istringstream in(t);
    std::vector<std::string> righe;
    for (std::string r; std::getline(in, r);) righe.push_back(r);
    return righe;
}

/// Whether `stampate` shows the lines of `attesa` in order, where a line "..."
/// stands for any number of lines and a line ending in "..." for any end.
bool mostra_in_ordine(const std::vector<std::string>& attesa, const std::vector<std::string>& stampate,
                      std::string& perche) {
    size_t i = 0;
    bool salto = false;
    for (const std::string& a : attesa) {
        if (a == "...") {
            salto = true;
            continue;
        }
        const bool prefisso = a.size() >= 3 && a.compare(a.size() - 3, 3, "...") == 0;
        const std::string atteso = prefisso ? a.substr(0, a.size() - 3) : a;
        auto combacia = [&](const std::string& s) { return prefisso ? s.rfind(atteso, 0) == 0 : s == atteso; };
        while (i < stampate.size() && !combacia(stampate[i]) && salto) ++i;
        if (i == stampate.size() || !combacia(stampate[i])) {
            perche = "riga attesa non trovata al suo posto: '" + a + "'";
            return false;
        }
        ++i;
        salto = false;
    }
    return true;
}

TEST(readme, l_esempio_di_compila_scenario_funziona_come_stampato) {
    const auto readme = blocchi_del_file("README.md");
    const auto linea = blocco_etichettato(readme, "linea", "esempio").righe;
    const auto treno = blocco_etichettato(readme, "treno", "esempio").righe;
    const sessione riuscita = sessione_di(blocco_etichettato(readme, "sessione", "esempio"));
    const sessione errore = sessione_di(blocco_etichettato(readme, "sessione", "esempio_4520"));
    const auto json = blocco_etichettato(blocchi_del_file("docs/compila_scenario.md"), "json", "esempio_4520").righe;
    ASSERT_EQ(linea.front(), "[generale]");
    ASSERT_EQ(treno.front(), "[generale]");
    ASSERT_EQ(errore.comandi.size(), 1u);
    ASSERT_EQ(json.size(), 1u);

    prova::cartella_temporanea cartella;
    prova::scrivi_file(cartella / "linea_esempio.txt", crlf(linea));
    prova::scrivi_file(cartella / "treno_esempio.txt", crlf(treno));

    auto esito = esegui(riuscita.comandi, cartella.percorso());
    EXPECT_EQ(esito.stato, 0);
    // Words go to standard output on success and to standard error on an error.
    EXPECT_EQ(esito.uscita + esito.errori, testo(riuscita.attesa));

    // The same documents with the second station at 4520 m.
    std::vector<std::string> treno_4520 = treno;
    for (std::string& r : treno_4520)
        if (r.find("Valle Bassa") != std::string::npos) r.replace(r.find("4500"), 4, "4520");
    ASSERT_NE(treno_4520, treno);
    prova::scrivi_file(cartella / "treno_esempio.txt", crlf(treno_4520));
    for (const std::string& nome : prova::nomi_in(cartella / "scenario")) fs::remove(cartella / "scenario" / nome);
    esito = esegui(errore.comandi, cartella.percorso());
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.uscita + esito.errori, testo(errore.attesa));
    EXPECT_TRUE(prova::nomi_in(cartella / "scenario").empty()) << "l'errore ha scritto file";

    esito = esegui({errore.comandi[0] + " --json"}, cartella.percorso());
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(nlohmann::json::parse(esito.uscita), nlohmann::json::parse(json[0]));
}

// The listing shown for the built-in scenario after `make run`: the builder
// runs from build/bin/ of a fresh folder, then the session's command.
TEST(readme, l_esempio_di_mostra_scenario_funziona_come_stampato) {
    const sessione elenco = sessione_di(blocco_etichettato(blocchi_del_file("README.md"), "sessione", "mostra"));
    ASSERT_EQ(elenco.comandi.size(), 1u);
    ASSERT_GE(elenco.attesa.size(), 3u);

    prova::cartella_temporanea cartella;
    fs::create_directories(cartella / "build" / "bin");
    const fs::path builder = prova::copia_programma(cartella / "build" / "bin", GENERA_SCENARIO_EXE);
    ASSERT_EQ(prova::esegui(prova::tra_apici(builder.string()), cartella.percorso()).stato, 0);

    const auto esito = esegui(elenco.comandi, cartella.percorso());
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    std::string perche;
    EXPECT_TRUE(mostra_in_ordine(elenco.attesa, righe_di(esito.uscita), perche)) << perche << "\n" << esito.uscita;
}

}  // namespace
