// Both authors' tools work in little memory whatever the line's length or the
// files' contents: each runs with its address space held to 16 MB
// (prlimit --as), on the longest line the format allows (1,000,000 m) and on
// a line profile of 20 MB of zero bytes. Reading the profile whole, or
// encoding it whole before writing it, needs several times that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "prova_mostra.h"

namespace {

using namespace prova_mostra;

constexpr const char* limite = "prlimit --as=16777216 ";

// An address-space limit is meaningless under AddressSanitizer, which
// reserves terabytes for its shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool con_sanitizzatore = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool con_sanitizzatore = true;
#else
constexpr bool con_sanitizzatore = false;
#endif
#else
constexpr bool con_sanitizzatore = false;
#endif

std::string perche_saltare() {
    if (con_sanitizzatore) return "sotto AddressSanitizer un limite allo spazio di indirizzi non ha senso";
    if (std::system("prlimit --version >/dev/null 2>&1") != 0) return "prlimit mancante";
    return "";
}

class memoria_limitata : public ::testing::Test {
protected:
    // The built-in documents with a line of 1,000,000 m, compiled under the limit.
    static void SetUpTestSuite() {
        if (!perche_saltare().empty()) return;
        lunga_ = new prova::cartella_temporanea();
        prova::cartella_temporanea documenti;
        auto d = strumento::documenti_incorporati();
        const std::string da = "lunghezza percorso,    100000\r\n";
        const size_t dove = d.linea.find(da);
        ASSERT_NE(dove, std::string::npos);
        d.linea.replace(dove, da.size(), "lunghezza percorso,    1000000\r\n");
        prova::scrivi_file(documenti / "linea.txt", d.linea);
        prova::scrivi_file(documenti / "treno.txt", d.treno);
        compilato_ = prova::esegui(std::string(limite) + prova::tra_apici(COMPILA_SCENARIO_EXE) + " linea.txt treno.txt -o " +
                                       q(lunga_->percorso()),
                                   documenti.percorso());
    }
    static void TearDownTestSuite() {
        delete lunga_;
        lunga_ = nullptr;
    }
    void SetUp() override {
        if (const std::string motivo = perche_saltare(); !motivo.empty()) GTEST_SKIP() << motivo;
    }

    static prova::esito_processo mostra(const std::string& argomenti, const fs::path& lavoro) {
        return prova::esegui(std::string(limite) + prova::tra_apici(MOSTRA_SCENARIO_EXE) + " " + argomenti, lavoro);
    }

    static inline prova::cartella_temporanea* lunga_ = nullptr;
    static inline prova::esito_processo compilato_;
};

TEST_F(memoria_limitata, compila_scenario_scrive_la_linea_piu_lunga) {
    EXPECT_EQ(compilato_.stato, 0) << compilato_.errori;
    // 1,007,001 rows (the line, 7000 m beyond its end, row 0) of at least
    // 2 bytes in each of the two columns; 20,141 cells of 15 bytes.
    EXPECT_GE(fs::file_size(*lunga_ / "Verzana_Lopri_linea.dat"), 2u * 1007001u * 2u);
    EXPECT_EQ(fs::file_size(*lunga_ / "Verzana_Lopri_670.dat"), 20141u * 15u);
}

TEST_F(memoria_limitata, mostra_scenario_mostra_la_linea_piu_lunga) {
    ASSERT_EQ(compilato_.stato, 0) << compilato_.errori;
    prova::cartella_temporanea lavoro;
    for (const std::string opzioni : {"", "--json", "--html pagina.html --svg disegno.svg"}) {
        auto esito = mostra(q(lunga_->percorso()) + " " + opzioni, lavoro.percorso());
        EXPECT_EQ(esito.stato, 0) << opzioni << ": " << esito.errori;
        EXPECT_TRUE(esito.errori.empty()) << opzioni << ": " << esito.errori;
    }
    auto j = nlohmann::json::parse(mostra(q(lunga_->percorso()) + " --json", lavoro.percorso()).uscita);
    EXPECT_EQ(j["linea"]["lunghezza_m"], 1000000);
    // The page draws the plan: the line and the 7000 m beyond its end.
    const std::string pagina = prova::leggi_file(lavoro / "pagina.html");
    EXPECT_NE(pagina.find("<polyline class=\"binario\""), std::string::npos);
    EXPECT_NE(pagina.find("<polyline class=\"binario-oltre\""), std::string::npos);
    // The two files and the one compared with itself.
    auto uguali = mostra(q(lunga_->percorso()) + " --confronta " + q(lunga_->percorso()), lavoro.percorso());
    EXPECT_EQ(uguali.stato, 0) << uguali.errori;
    EXPECT_EQ(uguali.uscita, "nessuna differenza\n");
}

TEST_F(memoria_limitata, un_profilo_di_20_mb_di_zeri_e_rifiutato) {
    prova::cartella_temporanea cartella;
    genera_in(cartella.percorso());
    prova::scrivi_file(cartella / "Verzana_Lopri_linea.dat", std::string(20000000, '\0'));
    // 20,000,000 bytes of empty elements (a 2-byte tag 0 each): 10,000,000
    // elements, two columns of 5,000,000 rows; the 100 km line wants
    // 100000 + 7000 + 1.
    for (const std::string opzioni : {"", "--json", "--html pagina.html"}) {
        auto esito = mostra(q(cartella.percorso()) + " " + opzioni, cartella.percorso());
        EXPECT_EQ(esito.stato, 2) << opzioni;
        EXPECT_EQ(esito.errori, "mostra_scenario: " + (cartella / "Verzana_Lopri_linea.dat").string() +
                                    ": 5000000 righe, ma la linea di 100000 m della tabella " +
                                    (cartella / "Verzana_Lopri_670.sim").string() +
                                    " ne vuole 107001: i file sono di due scenari diversi\n")
            << opzioni;
        EXPECT_FALSE(fs::exists(cartella / "pagina.html"));
    }
}

}  // namespace
