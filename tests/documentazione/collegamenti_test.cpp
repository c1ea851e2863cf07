// Every link between the README and the manuals of docs/ leads somewhere:
// a relative link names a file that exists, and a link with "#anchor" names
// a heading of its target, anchored as the usual Markdown renderers do
// (lower case, blanks as "-", punctuation dropped, a repeated heading
// numbered "-1", "-2"...). Links to the web are not followed. Text in code
// (fenced blocks, indented blocks, `spans`) holds no links.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "support/cartella_temporanea.h"

namespace {

namespace fs = std::filesystem;

const fs::path radice = SORGENTI_PROGETTO;

struct collegamento {
    std::string destinazione;  // as written between the parentheses
    int riga = 0;
};

struct pagina {
    std::vector<collegamento> collegamenti;
    std::set<std::string> ancore;
};

// Builds the anchor of a heading byte by byte: bytes from 0x80 up (so UTF-8 letters), letters,
// digits, '-' and '_' stay, lowered; a blank becomes '-'; every other byte is dropped. "On Windows
// (both tools)" gives "on-windows-both-tools", and "`--json`" keeps only "--json".
std::string ancora_di(const std::string& titolo) {
    std::string a;
    for (unsigned char c : titolo) {
        if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_') a += static_cast<char>(std::tolower(c));
        else if (c == ' ') a += '-';
    }
    return a;
}

/// The text of a line outside its `code spans`.
std::string fuori_dal_codice(const std::string& r) {
    std::string t;
    bool codice = false;
    for (char c : r) {
        if (c == '`') codice = !codice;
        else if (!codice) t += c;
    }
    return t;
}

// Reads a page line by line, counting lines from 1 for the messages, and gathers the anchors of
// its headings and the destination of every "](...)" outside code.
pagina leggi_pagina(const std::string& testo) {
    pagina p;
    std::map<std::string, int> viste;
    std::istringstream in(testo);
    bool recinto = false;
    bool prima_vuota = true;
    int n = 0;
    for (std::string r; std::getline(in, r);) {
        ++n;
        // A line starting with ``` opens or closes a fence and is itself neither heading nor link.
        if (r.rfind("```", 0) == 0) {
            recinto = !recinto;
            continue;
        }
        // A line indented by four blanks is code only after a blank line or another such line;
        // prima_vuota starts true, so an indented first line is code too.
        const bool rientrata = r.rfind("    ", 0) == 0 && prima_vuota;
        prima_vuota = r.empty() || rientrata;
        if (recinto || rientrata) continue;
        if (r.rfind("#", 0) == 0) {
            const size_t inizio = r.find_first_not_of('#');
            std::string base = ancora_di(r.substr(r.find_first_not_of(' ', inizio)));
            // The count before the increment numbers repeats: the first "# Uno" gives "uno", the
            // second "uno-1".
            const int volte = viste[base]++;
            p.ancore.insert(volte == 0 ? base : base + "-" + std::to_string(volte));
        }
        const std::string t = fuori_dal_codice(r);
        // The destination runs to the first ')' after "](", so a destination that itself holds ')'
        // is cut there.
        for (size_t i = t.find("]("); i != std::string::npos; i = t.find("](", i + 2)) {
            const size_t fine = t.find(')', i + 2);
            if (fine == std::string::npos) continue;
            p.collegamenti.push_back({t.substr(i + 2, fine - i - 2), n});
        }
    }
    return p;
}

std::vector<fs::path> pagine_del_progetto() {
    // README.md plus the .md files directly in docs/, not in its subfolders.
    std::vector<fs::path> pagine{radice / "README.md"};
    for (const auto& voce : fs::directory_iterator(radice / "docs"))
        if (voce.path().extension() == ".md") pagine.push_back(voce.path());
    return pagine;
}

TEST(collegamenti, l_ancora_segue_il_titolo_come_la_mostra_il_browser) {
    EXPECT_EQ(ancora_di("7. Warnings and errors of the check"), "7-warnings-and-errors-of-the-check");
    EXPECT_EQ(ancora_di("`compila_scenario`: compiling a route of your own"), "compila_scenario-compiling-a-route-of-your-own");
    EXPECT_EQ(ancora_di("On Windows (both tools)"), "on-windows-both-tools");
    EXPECT_EQ(ancora_di("`--json`"), "--json");
    const pagina p = leggi_pagina("# Uno\n## Uno\n```\n# non un titolo\n```\n[a](b.md#uno-1) `[c](d)`\n");
    EXPECT_EQ(p.ancore, (std::set<std::string>{"uno", "uno-1"}));
    ASSERT_EQ(p.collegamenti.size(), 1u);
    EXPECT_EQ(p.collegamenti[0].destinazione, "b.md#uno-1");
}

TEST(collegamenti, ogni_collegamento_tra_readme_e_manuali_porta_a_un_file_e_a_un_titolo) {
    std::map<fs::path, pagina> lette;
    // Pages are parsed once and cached under their weakly canonical path, so a page reached as a
    // source and as a link target is read a single time.
    auto leggi = [&](const fs::path& f) -> const pagina& {
        const fs::path chiave = fs::weakly_canonical(f);
        auto it = lette.find(chiave);
        if (it == lette.end()) it = lette.emplace(chiave, leggi_pagina(prova::leggi_file(chiave))).first;
        return it->second;
    };
    int controllati = 0;
    for (const fs::path& f : pagine_del_progetto()) {
        for (const collegamento& c : leggi(f).collegamenti) {
            const std::string& d = c.destinazione;
            if (d.rfind("http://", 0) == 0 || d.rfind("https://", 0) == 0 || d.rfind("mailto:", 0) == 0) continue;
            const std::string dove = f.filename().string() + ":" + std::to_string(c.riga) + ": " + d;
            const size_t cancelletto = d.find('#');
            const std::string file = d.substr(0, cancelletto);
            // A link of only "#anchor" points into its own page; any other is resolved from the
            // folder of the page that holds it.
            const fs::path bersaglio = file.empty() ? f : f.parent_path() / file;
            ++controllati;
            if (!fs::exists(bersaglio)) {
                ADD_FAILURE() << dove << ": il file non esiste";
                continue;
            }
            if (cancelletto == std::string::npos) continue;
            // Anchors are looked up only in Markdown targets; a link to any other file stops the
            // test here.
            ASSERT_EQ(bersaglio.extension(), ".md") << dove;
            EXPECT_TRUE(leggi(bersaglio).ancore.count(d.substr(cancelletto + 1))) << dove << ": nessun titolo con questa ancora";
        }
    }
    // Guards against a pass with nothing checked, as when the parser finds no link at all.
    EXPECT_GT(controllati, 0);
}

// The README sends each reader to a manual, and each manual back.
TEST(collegamenti, il_readme_porta_a_ogni_manuale_e_ogni_manuale_al_readme) {
    std::set<std::string> dal_readme;
    for (const collegamento& c : leggi_pagina(prova::leggi_file(radice / "README.md")).collegamenti)
        dal_readme.insert(c.destinazione.substr(0, c.destinazione.find('#')));
    for (const fs::path& f : pagine_del_progetto()) {
        // Only pages in docs/ are checked; the README, whose folder is the project root, is
        // skipped.
        if (f.parent_path().filename() != "docs") continue;
        EXPECT_TRUE(dal_readme.count("docs/" + f.filename().string())) << "il README non porta a " << f.filename();
        if (f.filename() == "documenti.md") continue;  // the authors' reference stands alone
        bool indietro = false;
        for (const collegamento& c : leggi_pagina(prova::leggi_file(f)).collegamenti)
            indietro = indietro || c.destinazione.rfind("../README.md", 0) == 0;
        EXPECT_TRUE(indietro) << f.filename() << " non porta al README";
    }
}

}  // namespace
