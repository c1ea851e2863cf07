// The README's small example for authors, run as printed: its two documents
// (written with CR LF line ends, as it says), its commands in a fresh folder
// with compila_scenario on the PATH, and the output it shows.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "support/cartella_temporanea.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> righe_del_readme() {
    std::istringstream in(prova::leggi_file(fs::path(SORGENTI_PROGETTO) / "README.md"));
    std::vector<std::string> righe;
    for (std::string r; std::getline(in, r);) righe.push_back(r);
    return righe;
}

bool rientrata(const std::string& r) { return r.rfind("    ", 0) == 0; }

/// The indented block that starts at or after line `da` (its lines without the indent); `da` moves past it.
std::vector<std::string> blocco_rientrato(const std::vector<std::string>& righe, size_t& da) {
    while (da < righe.size() && !rientrata(righe[da])) ++da;
    std::vector<std::string> blocco;
    while (da < righe.size() && (rientrata(righe[da]) || righe[da].empty())) {
        const std::string r = righe[da].size() >= 4 ? righe[da].substr(4) : "";
        // A document shown just above its commands ends where they start.
        if (r.rfind("$ ", 0) == 0 && !blocco.empty() && blocco.front().rfind("$ ", 0) != 0) break;
        blocco.push_back(r);
        ++da;
    }
    while (!blocco.empty() && blocco.back().empty()) blocco.pop_back();
    return blocco;
}

size_t riga_con(const std::vector<std::string>& righe, const std::string& testo) {
    for (size_t i = 0; i < righe.size(); ++i)
        if (righe[i].find(testo) != std::string::npos) return i;
    throw std::runtime_error("README senza '" + testo + "'");
}

std::string crlf(const std::vector<std::string>& righe) {
    std::string t;
    for (const auto& r : righe) t += r + "\r\n";
    return t;
}

struct trascrizione {
    std::vector<std::string> comandi;  // without "$ "
    std::string attesa;                // the lines printed after the last command
};

trascrizione trascrizione_di(const std::vector<std::string>& blocco) {
    trascrizione t;
    for (const std::string& r : blocco) {
        if (r.rfind("$ ", 0) == 0) t.comandi.push_back(r.substr(2));
        else t.attesa += r + "\n";
    }
    return t;
}

prova::esito_processo esegui(const trascrizione& t, const fs::path& cartella) {
    std::string riga = "PATH=" + prova::tra_apici(fs::path(COMPILA_SCENARIO_EXE).parent_path().string()) + ":\"$PATH\"";
    for (const std::string& c : t.comandi) riga += " && " + c;
    return prova::esegui(riga, cartella);
}

TEST(readme, l_esempio_per_gli_autori_funziona_come_stampato) {
    const auto righe = righe_del_readme();
    size_t da = riga_con(righe, "`linea_esempio.txt` (a 5 km line");
    const auto linea = blocco_rientrato(righe, da);
    da = riga_con(righe, "`treno_esempio.txt`:");
    const auto treno = blocco_rientrato(righe, da);
    const trascrizione riuscita = trascrizione_di(blocco_rientrato(righe, da));
    da = riga_con(righe, "Put Valle Bassa at 4520 m instead");
    const trascrizione errore = trascrizione_di(blocco_rientrato(righe, da));
    da = riga_con(righe, "One JSON object on one line of standard output");
    const std::vector<std::string> json = blocco_rientrato(righe, da);

    ASSERT_EQ(linea.front(), "[generale]");
    ASSERT_EQ(treno.front(), "[generale]");
    ASSERT_FALSE(riuscita.comandi.empty());
    ASSERT_EQ(errore.comandi.size(), 1u);
    ASSERT_EQ(json.size(), 1u);

    prova::cartella_temporanea cartella;
    prova::scrivi_file(cartella / "linea_esempio.txt", crlf(linea));
    prova::scrivi_file(cartella / "treno_esempio.txt", crlf(treno));

    auto esito = esegui(riuscita, cartella.percorso());
    EXPECT_EQ(esito.stato, 0);
    // Words go to standard output on success and to standard error on an error.
    EXPECT_EQ(esito.uscita + esito.errori, riuscita.attesa);

    // The same documents with the second station at 4520 m.
    std::vector<std::string> treno_4520 = treno;
    for (std::string& r : treno_4520)
        if (r.find("Valle Bassa") != std::string::npos) r.replace(r.find("4500"), 4, "4520");
    ASSERT_NE(treno_4520, treno);
    prova::scrivi_file(cartella / "treno_esempio.txt", crlf(treno_4520));
    esito = esegui(errore, cartella.percorso());
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.uscita + esito.errori, errore.attesa);

    esito = esegui({{errore.comandi[0] + " --json"}, ""}, cartella.percorso());
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(nlohmann::json::parse(esito.uscita), nlohmann::json::parse(json[0]));
}

}  // namespace
