// The examples of the authors' reference (docs/documenti.md) as data: its
// fenced blocks are read by their info string, and each example's documents
// and stated outcome are put together here.
//
// Block kinds (the first word of the info string, the second is the example):
//   linea, treno              a whole document;
//   linea-righe, treno-righe  lines added before the closing line of the
//                             reference's "base" document of that kind;
//   esito                     the outcome, one statement a line.
// An example without a document of its own uses the base one.
#pragma once

#include <algorithm>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace documentazione {

struct blocco {
    std::string tipo;
    std::string nome;
    std::vector<std::string> righe;
    int riga_md = 0;  // line of the opening fence in the Markdown file
};

struct esempio {
    std::string nome;
    std::vector<std::string> linea;  // document lines, without line ends
    std::vector<std::string> treno;
    std::vector<std::string> esito;
    int riga_md = 0;
};

/// Tests print an example by its name.
inline void PrintTo(const esempio& e, std::ostream* os) { *os << e.nome << " (docs/documenti.md:" << e.riga_md << ")"; }

/// Every fenced block with an info string of two words.
inline std::vector<blocco> blocchi_di(const std::string& testo) {
    std::vector<blocco> blocchi;
    std::vector<std::string> righe;
    size_t inizio = 0;
    while (inizio <= testo.size()) {
        size_t fine = testo.find('\n', inizio);
        if (fine == std::string::npos) fine = testo.size();
        righe.push_back(testo.substr(inizio, fine - inizio));
        inizio = fine + 1;
    }
    // A fence may be indented (a block inside a list item): its lines lose that indent.
    auto rientro = [](const std::string& r) { return r.find_first_not_of(' '); };
    auto recinto = [&](const std::string& r) {
        const size_t n = rientro(r);
        return n != std::string::npos && r.compare(n, 3, "```") == 0;
    };
    for (size_t i = 0; i < righe.size(); ++i) {
        if (!recinto(righe[i])) continue;
        const size_t margine = rientro(righe[i]);
        const std::string info = righe[i].substr(margine + 3);
        size_t chiusura = i + 1;
        while (chiusura < righe.size() && !recinto(righe[chiusura])) ++chiusura;
        if (chiusura == righe.size()) throw std::runtime_error("blocco non chiuso alla riga " + std::to_string(i + 1));
        const size_t spazio = info.find(' ');
        if (!info.empty() && spazio != std::string::npos) {
            blocco b;
            b.tipo = info.substr(0, spazio);
            b.nome = info.substr(spazio + 1);
            for (size_t j = i + 1; j < chiusura; ++j)
                b.righe.push_back(righe[j].substr(std::min(margine, rientro(righe[j]) == std::string::npos
                                                                        ? righe[j].size()
                                                                        : rientro(righe[j]))));
            b.riga_md = static_cast<int>(i) + 1;
            blocchi.push_back(std::move(b));
        }
        i = chiusura;
    }
    return blocchi;
}

/// The base document of a kind with `aggiunte` before its last line.
inline std::vector<std::string> con_aggiunte(std::vector<std::string> base, const std::vector<std::string>& aggiunte) {
    if (base.empty()) throw std::runtime_error("documento base vuoto");
    base.insert(base.end() - 1, aggiunte.begin(), aggiunte.end());
    return base;
}

/// The examples in the order their outcome blocks appear.
inline std::vector<esempio> esempi_di(const std::string& testo) {
    const std::vector<blocco> blocchi = blocchi_di(testo);
    std::map<std::string, std::vector<std::string>> base;
    for (const blocco& b : blocchi)
        if (b.nome == "base") base[b.tipo] = b.righe;
    std::vector<esempio> esempi;
    for (const blocco& b : blocchi) {
        if (b.tipo != "esito") continue;
        esempio e;
        e.nome = b.nome;
        e.esito = b.righe;
        e.riga_md = b.riga_md;
        e.linea = base["linea"];
        e.treno = base["treno"];
        for (const blocco& d : blocchi) {
            if (d.nome != b.nome) continue;
            if (d.tipo == "linea") e.linea = d.righe;
            else if (d.tipo == "treno") e.treno = d.righe;
            else if (d.tipo == "linea-righe") e.linea = con_aggiunte(base["linea"], d.righe);
            else if (d.tipo == "treno-righe") e.treno = con_aggiunte(base["treno"], d.righe);
        }
        esempi.push_back(std::move(e));
    }
    return esempi;
}

}  // namespace documentazione
