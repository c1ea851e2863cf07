// The reference's table of the values only the simulator interprets, as the
// built-in route uses them: derived here from the builder's own two
// documents, so that the table cannot drift from them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "compila_scenario/strumento_prova.h"
#include "support/cartella_temporanea.h"

namespace {

namespace fs = std::filesystem;
// The reference is read from the project's source folder, so the test compares against the
// checked-in document wherever the test binary runs.
const fs::path riferimento = fs::path(SORGENTI_PROGETTO) / "docs" / "documenti.md";
// This must equal a whole line of the reference exactly; if the heading changes,
// tabella_nel_riferimento collects nothing and the emptiness check below fails.
const char* const titolo_tabella = "### 3.6 Values only the simulator interprets";

// Trims only blanks, not tabs or CR, from both ends; an empty or all-blank field becomes "". For
// example "  85 " gives "85".
std::string senza_spazi(const std::string& t) {
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

/// The comma-separated fields of each line of a document, trimmed.
std::vector<std::vector<std::string>> righe_di(const std::string& documento) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(documento);
    for (std::string riga; std::getline(in, riga);) {
        // getline leaves the CR of each CR LF line in place; without this pop the last field would
        // carry it, and a key field would never compare equal.
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        std::vector<std::string> campi;
        std::istringstream r(riga);
        // Empty fields between commas are kept as "", so every field keeps its index even in rows
        // like "indicatori_vmax,  69050,  95,  100,  105,  0,  ,  ,  ,  0".
        for (std::string c; std::getline(r, c, ',');) campi.push_back(senza_spazi(c));
        // Empty lines are dropped, so every kept row has at least r[0], which
        // tabella_dai_documenti reads unchecked.
        if (!campi.empty()) out.push_back(campi);
    }
    return out;
}

// Context, field name, the field's index in its line (key first).
struct campo_interpretato {
    // A value starting with "linea" selects the line document and anything else the train
    // document; it is also the table's first column.
    const char* contesto;
    const char* chiave;  // the line's key field
    // Only the label printed in the table's second column; nothing is looked up by it.
    const char* campo;
    // Zero-based index into the trimmed fields, with the key at 0.
    size_t indice;
};

// The rows are compared as a vector, so their order here must be the order of the rows in the
// reference.
const campo_interpretato campi[] = {
    {"linea: sfondo", "sfondo uno", "sfondo uno", 1},
    {"linea: sfondo", "sfondo due", "sfondo due", 1},
    {"linea: sfondo", "sfondo tre", "sfondo tre", 1},
    {"linea: montagna", "montagna", "type", 3},
    {"linea: indicatori_vmax", "indicatori_vmax", "strisces", 5},
    {"linea: indicatori_vmax", "indicatori_vmax", "strisced", 9},
    {"treno: stazione", "stazione", "category", 2},
    {"treno: stazione", "stazione", "field 4 (opzione_a)", 4},
    {"treno: stazione", "stazione", "field 5 (opzione_e)", 5},
    {"treno: stazione", "stazione", "field 6 (opzione_d)", 6},
    {"treno: stazione", "stazione", "field 7 (numero_a)", 7},
    {"treno: stazione", "stazione", "field 8 (numero_b)", 8},
    {"treno: stazione", "stazione", "field 9 (opzione_b)", 9},
    {"treno: stazione", "stazione", "field 10 (numero_c)", 10},
    {"treno: stazione", "stazione", "field 11 (numero_d)", 11},
    {"treno: stazione", "stazione", "field 12 (numero_e)", 12},
    {"treno: stazione", "stazione", "field 13 (opzione_c)", 13},
    {"treno: segnale", "segnale", "sx", 2},
    {"treno: segnale", "segnale", "s1", 3},
    {"treno: segnale", "segnale", "s2", 4},
    {"treno: segnale", "segnale", "s3", 5},
    {"treno: segnale", "segnale", "rapp", 6},
    {"treno: segnale", "segnale", "dx", 7},
    {"treno: segnale", "segnale", "d1", 8},
    {"treno: segnale", "segnale", "d2", 9},
    {"treno: segnale", "segnale", "d3", 10},
    {"treno: segnale", "segnale", "tempo", 11},
    {"treno: rallentamento", "rallentamento", "f_tt", 4},
    {"treno: rallentamento", "rallentamento", "f_ta", 5},
    {"treno: rallentamento", "rallentamento", "d_v", 6},
};

/// The values of each field, by number, as the table writes them: "0, 1, 2".
std::vector<std::string> tabella_dai_documenti() {
    // The builder's own line and train documents as text, the same bytes the built-in route is
    // built from.
    const auto documenti = strumento::documenti_incorporati();
    const auto linea = righe_di(documenti.linea), treno = righe_di(documenti.treno);
    std::vector<std::string> righe;
    for (const campo_interpretato& c : campi) {
        const auto& doc = std::string(c.contesto).rfind("linea", 0) == 0 ? linea : treno;
        // A set sorts the values and merges duplicates, so values 2, 1, 2 are listed as "1, 2".
        std::set<long> valori;
        bool trovato = false;
        // A line counts only if its key field matches exactly and it has a field at `indice`;
        // std::stol throws on an empty or non-numeric field, and that throw fails the test.
        for (const auto& r : doc)
            if (r[0] == c.chiave && r.size() > c.indice) {
                valori.insert(std::stol(r[c.indice]));
                trovato = true;
            }
        std::string elenco;
        for (long v : valori) elenco += (elenco.empty() ? "" : ", ") + std::to_string(v);
        // A field that no line reaches is written "not used" instead of an empty list.
        righe.push_back("| " + std::string(c.contesto) + " | " + c.campo + " | " + (trovato ? elenco : "not used") +
                        " |");
    }
    return righe;
}

/// The table's rows in the reference, after its heading and header.
std::vector<std::string> tabella_nel_riferimento() {
    std::istringstream in(prova::leggi_file(riferimento));
    std::vector<std::string> righe;
    bool dentro = false;
    // Counts the table lines seen after the heading; the first two are skipped, and a count above
    // zero means the table has begun.
    int intestazione = 0;
    for (std::string r; std::getline(in, r);) {
        if (r == titolo_tabella) {
            dentro = true;
            continue;
        }
        if (!dentro) continue;
        if (r.rfind("|", 0) == 0) {
            if (intestazione++ < 2) continue;  // the header and the rule under it
            righe.push_back(r);
        } else if (intestazione > 0) {
            break;
        }
    }
    return righe;
}

TEST(riferimento, tabella_dei_valori_interpretati_dai_documenti_incorporati) {
    const auto attese = tabella_dai_documenti();
    const auto scritte = tabella_nel_riferimento();
    EXPECT_FALSE(scritte.empty()) << "manca la tabella sotto '" << titolo_tabella << "'";
    // The lambda runs only when the comparison fails, and prints the table derived from the
    // documents in the reference's own row format.
    EXPECT_EQ(scritte, attese) << [&] {
        std::string t = "la tabella dai documenti:\n";
        for (const auto& r : attese) t += r + "\n";
        return t;
    }();
}

}  // namespace
