// The drawing: the plan's simplification keeps every dropped point within
// the tolerance, and the page and drawing stand alone.
#include <gtest/gtest.h>

#include <cmath>

#include "disegno.h"
#include "output/formato.h"
#include "prova_mostra.h"
#include "support/prova.h"

namespace {

using namespace prova_mostra;

double distanza_segmento(const punto& p, const punto& a, const punto& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

/// The largest distance of a point from the kept segment that spans it.
double errore_massimo(const std::vector<punto>& punti, const std::vector<size_t>& tenuti) {
    double peggiore = 0;
    for (size_t k = 0; k + 1 < tenuti.size(); ++k)
        for (size_t i = tenuti[k]; i <= tenuti[k + 1]; ++i)
            peggiore = std::max(peggiore, distanza_segmento(punti[i], punti[tenuti[k]], punti[tenuti[k + 1]]));
    return peggiore;
}

struct caso_linea {
    const char* nome;
    std::vector<punto> punti;
    size_t massimo_tenuti;  // at most this many points stay
};

void PrintTo(const caso_linea& c, std::ostream* os) { *os << c.nome; }

std::vector<punto> arco(double raggio, int passi) {
    std::vector<punto> p;
    for (int i = 0; i <= passi; ++i) {
        const double a = 1.5 * static_cast<double>(i) / passi;
        p.push_back({raggio * std::cos(a), raggio * std::sin(a)});
    }
    return p;
}

std::vector<punto> retta(int n) {
    std::vector<punto> p;
    for (int i = 0; i < n; ++i) p.push_back({0.5 * i, 0.25 * i});
    return p;
}

std::vector<punto> angolo() {
    std::vector<punto> p;
    for (int i = 0; i <= 100; ++i) p.push_back({static_cast<double>(i), 0});
    for (int i = 1; i <= 100; ++i) p.push_back({100, static_cast<double>(i)});
    return p;
}

class semplificazione : public ::testing::TestWithParam<caso_linea> {};

TEST_P(semplificazione, errore_sotto_la_tolleranza) {
    const caso_linea& c = GetParam();
    const auto tenuti = punti_essenziali(c.punti, 0.4);
    ASSERT_GE(tenuti.size(), std::min<size_t>(c.punti.size(), 2));
    EXPECT_EQ(tenuti.front(), 0u);
    EXPECT_EQ(tenuti.back(), c.punti.size() - 1);
    EXPECT_LE(errore_massimo(c.punti, tenuti), 0.4);
    EXPECT_LE(tenuti.size(), c.massimo_tenuti);
}

// An arc of radius 1000 px over 1.5 rad keeps a chord every ~2 sqrt(2 R e) px:
// about 1500 / 56, so some 27 points, far fewer than the 3001 given.
INSTANTIATE_TEST_SUITE_P(mostra_scenario, semplificazione,
                         ::testing::Values(caso_linea{"retta", retta(1000), 2},
                                           caso_linea{"angolo_retto", angolo(), 3},
                                           caso_linea{"arco", arco(1000, 3000), 40},
                                           caso_linea{"un_punto", {{1, 1}}, 1}),
                         [](const ::testing::TestParamInfo<caso_linea>& i) { return std::string(i.param.nome); });

// The built-in plan, 107001 rows, drawn 1080 px wide: a few hundred points at most.
TEST(mostra_scenario_disegno, pianta_incorporata_semplificata) {
    prova::cartella_temporanea cartella;
    genera_in(cartella.percorso());
    const auto profilo = decodifica_profilo(prova::leggi_file(cartella / prova::file_profilo));
    std::vector<punto> punti;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const riga_profilo& r : profilo) {
        if (r[0].tag == valore_profilo::vuoto) continue;
        punti.push_back({r[0].numero, r[1].numero});
        x0 = std::min(x0, r[0].numero), x1 = std::max(x1, r[0].numero);
        y0 = std::min(y0, r[1].numero), y1 = std::max(y1, r[1].numero);
    }
    ASSERT_EQ(punti.size(), 106999u);  // the last two rows stay empty
    const double scala = 1080 / std::max(x1 - x0, y1 - y0);
    for (punto& p : punti) p = {(p.x - x0) * scala, (p.y - y0) * scala};
    const auto tenuti = punti_essenziali(punti, 0.4);
    EXPECT_LE(errore_massimo(punti, tenuti), 0.4);
    EXPECT_LT(tenuti.size(), 1000u);
}

TEST(mostra_scenario_disegno, svg_e_pagina_autonomi) {
    prova::cartella_temporanea cartella;
    genera_in(cartella.percorso());
    auto esito = esegui_mostra(q(cartella.percorso()) + " --svg disegno.svg --html pagina.html", cartella.percorso());
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "scritta la pagina pagina.html (" +
                                std::to_string(fs::file_size(cartella / "pagina.html")) +
                                " byte)\nscritto il disegno disegno.svg (" +
                                std::to_string(fs::file_size(cartella / "disegno.svg")) + " byte)\n");
    const std::string svg = prova::leggi_file(cartella / "disegno.svg");
    const std::string html = prova::leggi_file(cartella / "pagina.html");
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    for (const std::string* t : {&svg, &html}) {
        EXPECT_EQ(t->find("<script"), std::string::npos);
        EXPECT_EQ(t->find("href="), std::string::npos);
        EXPECT_EQ(t->find("src="), std::string::npos);
    }
    // A tooltip on the signal of cell 1308 with its decoded aspects.
    EXPECT_NE(svg.find("<g class=\"segnale\"><title>km 65,400 - segnale\nsegnale, cella 1308 (m 65400-65450; p da 65325 a 65375 m): s1 2, d1 2;"),
              std::string::npos);
    // A board's text in the tooltip: the 0xB0 byte as the UTF-8 degree sign.
    EXPECT_NE(svg.find("testo &quot;(1\xC2\xB0 Bivio)(Orte Sud)&quot;"), std::string::npos);
    // Only the two files asked for, and no temporary file left.
    EXPECT_EQ(prova::nomi_in(cartella.percorso()),
              (std::set<std::string>{prova::file_celle, prova::file_tabella, prova::file_profilo,
                                     prova::file_note, prova::file_rallentamenti,
                                     prova::file_scheda, "disegno.svg", "pagina.html"}));
}

}  // namespace
