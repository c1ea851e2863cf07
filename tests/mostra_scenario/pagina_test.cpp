// The page and the drawing of a small route, read back as XML: each layer
// of the diagram holds the marks worked out by hand from the documents, the
// legend draws the same marks, and names and texts holding XML's special
// characters come back intact.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "prova_mostra.h"

namespace {

using namespace prova_mostra;

// ---- a small XML reader: well-formedness and a tree to query ----

struct nodo {
    std::string nome;
    std::map<std::string, std::string> attributi;
    std::string testo;  // all the text inside, entities resolved
    std::vector<size_t> figli;
    size_t padre = 0;
};

/// Resolves the entities of `t`; throws on a bare '&', an unknown entity or a '<'.
std::string risolvi(std::string_view t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '<') throw std::runtime_error("'<' nel testo");
        if (t[i] != '&') {
            out += t[i];
            continue;
        }
        const size_t fine = t.find(';', i);
        if (fine == std::string_view::npos) throw std::runtime_error("'&' senza ';'");
        const std::string_view e = t.substr(i + 1, fine - i - 1);
        if (e == "amp") out += '&';
        else if (e == "lt") out += '<';
        else if (e == "gt") out += '>';
        else if (e == "quot") out += '"';
        else if (e == "apos") out += '\'';
        else if (e.size() > 1 && e[0] == '#') {
            const long c = e[1] == 'x' ? std::stol(std::string(e.substr(2)), nullptr, 16) : std::stol(std::string(e.substr(1)));
            if (c >= 0x80) throw std::runtime_error("entità numerica oltre ASCII non prevista");
            out += static_cast<char>(c);
        } else {
            throw std::runtime_error("entità sconosciuta &" + std::string(e) + ";");
        }
        i = fine;
    }
    return out;
}

/// The document's elements (0 is a root above the top element); throws when
/// the text is not well-formed XML.
std::vector<nodo> leggi_xml(const std::string& x) {
    std::vector<nodo> nodi(1);
    size_t corrente = 0;
    size_t radici = 0;
    size_t i = 0;
    auto aggiungi_testo = [&](const std::string& t) {
        for (size_t n = corrente; n != 0; n = nodi[n].padre) nodi[n].testo += t;
    };
    while (i < x.size()) {
        if (x[i] != '<') {
            const size_t fine = x.find('<', i);
            const std::string t = risolvi(std::string_view(x).substr(i, fine - i));
            if (corrente == 0 && t.find_first_not_of(" \r\n\t") != std::string::npos)
                throw std::runtime_error("testo fuori dall'elemento radice");
            aggiungi_testo(t);
            i = fine == std::string::npos ? x.size() : fine;
            continue;
        }
        if (x.compare(i, 4, "<!--") == 0) {
            i = x.find("-->", i) + 3;
            continue;
        }
        if (x.compare(i, 2, "<?") == 0 || x.compare(i, 2, "<!") == 0) {
            if (corrente != 0) throw std::runtime_error("dichiarazione dentro un elemento");
            i = x.find('>', i) + 1;
            continue;
        }
        const size_t fine = x.find('>', i);
        if (fine == std::string::npos) throw std::runtime_error("tag non chiuso");
        std::string tag = x.substr(i + 1, fine - i - 1);
        i = fine + 1;
        if (tag[0] == '/') {
            if (corrente == 0 || nodi[corrente].nome != tag.substr(1))
                throw std::runtime_error("chiusura </" + tag.substr(1) + "> fuori posto");
            corrente = nodi[corrente].padre;
            continue;
        }
        const bool vuoto = tag.back() == '/';
        if (vuoto) tag.pop_back();
        nodo n;
        size_t k = tag.find_first_of(" \n");
        n.nome = tag.substr(0, k);
        while (k != std::string::npos && k < tag.size()) {
            k = tag.find_first_not_of(" \n", k);
            if (k == std::string::npos) break;
            const size_t uguale = tag.find('=', k);
            if (uguale == std::string::npos || uguale + 1 >= tag.size() || tag[uguale + 1] != '"')
                throw std::runtime_error("attributo senza valore tra virgolette in <" + n.nome + ">");
            const size_t chiusa = tag.find('"', uguale + 2);
            if (chiusa == std::string::npos) throw std::runtime_error("virgolette non chiuse in <" + n.nome + ">");
            const std::string nome = tag.substr(k, uguale - k);
            if (n.attributi.count(nome)) throw std::runtime_error("attributo ripetuto " + nome);
            n.attributi[nome] = risolvi(std::string_view(tag).substr(uguale + 2, chiusa - uguale - 2));
            k = chiusa + 1;
        }
        if (corrente == 0 && ++radici > 1) throw std::runtime_error("più di un elemento radice");
        n.padre = corrente;
        nodi.push_back(n);
        nodi[corrente].figli.push_back(nodi.size() - 1);
        if (!vuoto) corrente = nodi.size() - 1;
    }
    if (corrente != 0) throw std::runtime_error("<" + nodi[corrente].nome + "> mai chiuso");
    return nodi;
}

bool ha_classe(const nodo& n, const std::string& classe) {
    auto it = n.attributi.find("class");
    if (it == n.attributi.end()) return false;
    const std::string c = " " + it->second + " ";
    return c.find(" " + classe + " ") != std::string::npos;
}

bool nella_legenda(const std::vector<nodo>& nodi, const nodo& n) {
    for (size_t p = n.padre; p != 0; p = nodi[p].padre)
        if (ha_classe(nodi[p], "legenda")) return true;
    return false;
}

/// The elements of a class in the drawing, the legend's aside.
std::vector<const nodo*> con_classe(const std::vector<nodo>& nodi, const std::string& classe) {
    std::vector<const nodo*> out;
    for (const nodo& n : nodi)
        if (ha_classe(n, classe) && !nella_legenda(nodi, n)) out.push_back(&n);
    return out;
}

/// The text of the element's <title> child, or "".
std::string titolo(const std::vector<nodo>& nodi, const nodo& n) {
    for (size_t f : n.figli)
        if (nodi[f].nome == "title") return nodi[f].testo;
    return "";
}

TEST(leggi_xml, rifiuta_cio_che_non_e_xml) {
    for (const char* cattivo : {"<a><b></a></b>", "<a>x < y</a>", "<a>x & y</a>", "<a t=x></a>", "<a>", "<a/><b/>",
                                "<a>&bogus;</a>"})
        EXPECT_THROW(leggi_xml(cattivo), std::runtime_error) << cattivo;
    const auto buono = leggi_xml("<?xml version=\"1.0\"?>\n<a t=\"&lt;&amp;&quot;\"><b>x &amp; &#39;y&#39;</b><c/></a>");
    EXPECT_EQ(buono[1].attributi.at("t"), "<&\"");
    EXPECT_EQ(buono[2].testo, "x & 'y'");
}

// ---- the small route ----

// A 6000 m line: curves of classes 4 and 1 to the right, 2 and 6 to the left;
// a mountain range (a tunnel) from 3000 to 3500 m; a board and an indication
// board; a train with two stations, one slowdown at 40 km/h and one signal.
// The station's name and the board's text hold <, >, & and both quotes.
const std::string nome_stazione = "Monte <Alto> & \"Basso\" 'B'";
const std::string testo_cartello = "(<G> & \"M\")";

std::string linea_pagina() {
    return strumento::righe({"[generale]", "lunghezza percorso,    6000", "progressiva chilometrica uno,    0,    0,    0",
                             "ripetizione segnali 4 codici,    0,    0", "[curve]", "curva4,  1000,  300",
                             "curvas2,  2000,  500", "curvas6,  3000,  100", "curva1,  4000,  1000", "[pendenze]",
                             "pendenza,   0,    0", "pendenza,  1000,   6", "pendenza,  2500,   -3", "[montagne]",
                             "montagna,  3000,  3500,  2", "[cartelli]",
                             "indicatori_vmax,  1200,  100,  90,  85,  1,  100,  80,  0,  2", "[indicazioni]",
                             "cartello_indicatore,  2200,   " + testo_cartello, "[fine]"});
}

std::string treno_pagina() {
    return strumento::righe(
        {"[generale]", "numero vetture,    6", "percentuale massa frenata,    120", "orologio,    8  0  0", "[aderenze]",
         "aderenza,       0,    85", "aderenza,    2000,    70", "[vel_limite]", "velocita,       0,   100",
         "velocita,    3000,    70", "[stazioni]",
         "stazione,     500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,0, 0, " + nome_stazione,
         "stazione,    5500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,9, 0, Valle", "[rallentamenti]",
         "rallentamento,    3500,   40,  500,  0,  0,  0", "[segnali]",
         "segnale,    4500,   2, 4, 1,  0, 0,    2,  2,1,1, 0", "[fine]"});
}

class pagina_piccola : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cartella_ = std::make_unique<prova::cartella_temporanea>();
        compila_in(cartella_->percorso(), linea_pagina(), treno_pagina());
        auto esito = esegui_mostra(q(cartella_->percorso()) + " --html pagina.html --svg disegno.svg",
                                   cartella_->percorso());
        ASSERT_EQ(esito.stato, 0) << esito.errori;
        html_ = prova::leggi_file(cartella_->percorso() / "pagina.html");
        svg_ = prova::leggi_file(cartella_->percorso() / "disegno.svg");
        ASSERT_NO_THROW(pagina_ = leggi_xml(html_));
        ASSERT_NO_THROW(disegno_ = leggi_xml(svg_));
    }
    static void TearDownTestSuite() { cartella_.reset(); }

    static inline std::unique_ptr<prova::cartella_temporanea> cartella_;
    static inline std::string html_, svg_;
    static inline std::vector<nodo> pagina_, disegno_;
};

// Both parse as XML (SetUp), and the texts come back as written: the escaping
// of every special character is what keeps them whole.
TEST_F(pagina_piccola, testi_intatti_in_pagina_e_disegno) {
    for (const std::vector<nodo>* d : {&pagina_, &disegno_}) {
        const auto stazioni = con_classe(*d, "etichetta-stazione");
        ASSERT_EQ(stazioni.size(), 2u);
        EXPECT_EQ(stazioni[0]->testo, nome_stazione + " 08:00");
        EXPECT_EQ(stazioni[1]->testo, "Valle 08:09");
        const auto cartelli = con_classe(*d, "etichetta-cartello");
        ASSERT_EQ(cartelli.size(), 2u);
        EXPECT_EQ(cartelli[1]->testo, testo_cartello);
        EXPECT_EQ(con_classe(*d, "p-nome")[0]->testo, nome_stazione);
    }
    // The listing in the page, too.
    const auto elenco = con_classe(pagina_, "elenco");
    ASSERT_EQ(elenco.size(), 1u);
    EXPECT_NE(elenco[0]->testo.find("testo \"" + testo_cartello + "\""), std::string::npos);
    EXPECT_EQ(html_.find("<script"), std::string::npos);
}

// Each layer of the diagram, worked out from the documents.
TEST_F(pagina_piccola, strati_del_diagramma) {
    const auto& d = disegno_;
    // Curves: two to each side, titled with their listing line.
    ASSERT_EQ(con_classe(d, "curva-destra").size(), 2u);
    ASSERT_EQ(con_classe(d, "curva-sinistra").size(), 2u);
    EXPECT_NE(titolo(d, *con_classe(d, "curva-destra")[0])
                  .find("curva a destra, classe 4 (raggio 1000 m), da km 1,000 a km 1,300"),
              std::string::npos);
    // Right-hand bars stand above the strip's middle, left-hand below; the
    // class 6 bar is six times as tall as a class 1 bar (25 px for class 6).
    const double h1 = std::stod(con_classe(d, "curva-destra")[1]->attributi.at("height"));
    const double h6 = std::stod(con_classe(d, "curva-sinistra")[1]->attributi.at("height"));
    EXPECT_NEAR(h6, 25.0, 0.05);
    EXPECT_NEAR(h1 * 6, h6, 0.5);
    EXPECT_LT(std::stod(con_classe(d, "curva-destra")[0]->attributi.at("y")),
              std::stod(con_classe(d, "curva-sinistra")[0]->attributi.at("y")));
    // The mountain range, cells 60 to 69.
    const auto montagne = con_classe(d, "montagna");
    ASSERT_EQ(montagne.size(), 1u);
    EXPECT_EQ(titolo(d, *montagne[0]), "montagna da km 3,000 a km 3,500: tipo 2");
    // Gradient with elevation, speed, adhesion.
    for (const char* strato : {"pendenza", "quota", "velocita", "aderenza"}) {
        bool trovato = false;
        for (const nodo* n : con_classe(d, strato)) trovato |= n->nome == "polyline" && !n->attributi.at("points").empty();
        EXPECT_TRUE(trovato) << strato;
    }
    // Elevation: 1500 m at 6 per mille from cell 20 to 49 gives 9 m, then -3
    // per mille over cells 50 to 257 (10400 m) gives -31.2 m: from 9 m down to -22 m.
    bool quota_alta = false, quota_bassa = false;
    for (const nodo* n : con_classe(d, "quota-asse")) quota_alta |= n->testo == "9 m", quota_bassa |= n->testo == "-22 m";
    EXPECT_TRUE(quota_alta && quota_bassa);
    // The slowdown as a stretch from its start cell 71 to its end cell 81 at 40 km/h.
    const auto rallentamenti = con_classe(d, "rallentamento");
    ASSERT_EQ(rallentamenti.size(), 1u);
    EXPECT_EQ(titolo(d, *rallentamenti[0]), "rallentamento a 40 km/h da km 3,550 a km 4,100; avviso a km 2,350");
    // Stations, signal, boards, code points by origin (the pass put 5, the documents none).
    EXPECT_EQ(con_classe(d, "stazione").size(), 2u);
    EXPECT_EQ(con_classe(d, "segnale").size(), 1u);
    EXPECT_EQ(con_classe(d, "cartello_vmax").size(), 1u);
    EXPECT_EQ(con_classe(d, "etichetta-cartello")[0]->testo, "100/100 90/80 85/0 km/h");
    EXPECT_EQ(con_classe(d, "codice-passo").size(), 5u);
    EXPECT_EQ(con_classe(d, "codice-documento").size(), 0u);
    // The line's end, labelled; axes with their units.
    ASSERT_EQ(con_classe(d, "etichetta-fine-linea").size(), 1u);
    EXPECT_EQ(con_classe(d, "etichetta-fine-linea")[0]->testo, "fine della linea, km 6,000");
    std::string unita;
    for (const nodo* n : con_classe(d, "unita")) unita += n->testo + "|";
    for (const nodo* n : con_classe(d, "asse")) unita += n->testo + "|";
    for (const char* u : {"‰ · quota m|", "km/h|", "7 ‰|", "-4 ‰|", "100 km/h|", "km dall'inizio della linea|"})
        EXPECT_NE(unita.find(u), std::string::npos) << u << " in " << unita;
    // The plan.
    EXPECT_EQ(con_classe(d, "binario").size(), 1u);
}

// The legend draws each mark as the diagram does: same element, same fill or class.
TEST_F(pagina_piccola, legenda_come_i_segni) {
    const auto& d = disegno_;
    std::map<std::string, const nodo*> voci;
    for (const nodo& v_ : d) {
        if (!ha_classe(v_, "voce-legenda")) continue;
        const nodo* v = &v_;
        ASSERT_EQ(v->figli.size(), 2u);
        voci[d[v->figli[1]].testo] = &d[v->figli[0]];
    }
    // The mark of a layer: the first child of its group, or the element of that class.
    auto segno_di = [&](const std::string& classe) -> const nodo* {
        for (const nodo& n : d)
            if (ha_classe(n, classe) && n.nome == "g" && !nella_legenda(d, n))
                for (size_t f : n.figli)
                    if (d[f].nome != "title" && d[f].nome != "line" && d[f].nome != "text") return &d[f];
        const auto c = con_classe(d, classe);
        return c.empty() ? nullptr : c[0];
    };
    struct voce_attesa {
        const char* testo;
        const char* classe;  // of the group or the element drawn in the diagram
    };
    for (const voce_attesa& v : {voce_attesa{"stazione (ora)", "stazione"}, {"segnale", "segnale"},
                                 {"cartello di velocità massima (km/h sinistra/destra)", "cartello_vmax"},
                                 {"cartello indicatore", "indicazione"},
                                 {"punto di codice posato dal passo", "codice-passo"},
                                 {"curva a destra", "curva-destra"}, {"curva a sinistra", "curva-sinistra"},
                                 {"montagna", "montagna"}, {"rallentamento", "rallentamento-tratto"}}) {
        ASSERT_TRUE(voci.count(v.testo)) << v.testo;
        const nodo* segno = segno_di(v.classe);
        ASSERT_NE(segno, nullptr) << v.classe;
        const nodo* in_legenda = voci[v.testo];
        EXPECT_EQ(in_legenda->nome, segno->nome) << v.testo;
        auto attributo = [](const nodo* n, const char* a) {
            auto it = n->attributi.find(a);
            return it == n->attributi.end() ? std::string() : it->second;
        };
        EXPECT_EQ(attributo(in_legenda, "fill"), attributo(segno, "fill")) << v.testo;
        EXPECT_EQ(attributo(in_legenda, "class"), attributo(segno, "class")) << v.testo;
    }
    for (const char* linea : {"pendenza", "quota", "velocità massima", "aderenza", "fine della linea"})
        EXPECT_TRUE(voci.count(linea)) << linea;
}

}  // namespace
