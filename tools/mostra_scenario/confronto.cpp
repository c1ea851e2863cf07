/*
 * Compares two scenarios, each as a description and its binary files, and lists what changed,
 * sorted by distance along the line, together with the ranges of line-profile rows that differ.
 * Line items are paired in two passes, first by kind and key and then, among those left, by equal
 * fields apart from position; whatever is still unpaired is reported as removed or added. Per-cell
 * run lists are compared cell by cell over the longer of the two lines, and the header is compared
 * as one more item at metre 0. The profile rows are read from both files in step, without being
 * held in memory. confronto_testo and confronto_json render the same result as text lines or as
 * JSON.
 */
#include "confronto.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "elenco.h"
#include "records/posizioni.h"
#include "records/regole.h"

namespace {

/// The leaves of a JSON value by path ("area.inizio_m", "aspetti[0].s1").
void foglie(const json& j, const std::string& percorso, std::map<std::string, json>& out) {
    // An empty object or array adds no leaf, so it compares equal to a field that is missing
    // altogether.
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) foglie(v, percorso.empty() ? k : percorso + "." + k, out);
    } else if (j.is_array()) {
        // At the top level the path starts with the index, as "[0]", since percorso is empty
        // there.
        for (size_t i = 0; i < j.size(); ++i) foglie(j[i], percorso + "[" + std::to_string(i) + "]", out);
    } else {
        out[percorso] = j;
    }
}

/// The fields that differ, as {path: [before, after]}.
json campi_diversi(const json& a, const json& b, const std::vector<std::string>& esclusi = {}) {
    std::map<std::string, json> fa, fb;
    foglie(a, "", fa);
    foglie(b, "", fb);
    json diff = json::object();
    // Exclusions match whole leaf paths exactly: "area.inizio_m" is skipped, but "area.fine_m" is
    // not unless it is listed too.
    auto escluso = [&](const std::string& p) { return std::find(esclusi.begin(), esclusi.end(), p) != esclusi.end(); };
    // A leaf missing on the other side is compared as null, so {"x":1} against {} gives
    // {"x":[1,null]}, while a leaf that is null on one side and missing on the other gives no
    // difference.
    for (const auto& [p, v] : fa) {
        if (escluso(p)) continue;
        auto it = fb.find(p);
        const json dopo = it == fb.end() ? json(nullptr) : it->second;
        if (v != dopo) diff[p] = json::array({v, dopo});
    }
    for (const auto& [p, v] : fb)
        if (!escluso(p) && !fa.count(p)) diff[p] = json::array({nullptr, v});
    return diff;
}

std::string elenca_campi(const json& diff) {
    std::string out;
    for (const auto& [p, v] : diff.items()) {
        if (!out.empty()) out += ", ";
        // dump() writes strings with their quotes, so a change reads as lato "sx" → "dx" and a
        // number as classe 2 → 3.
        out += p + " " + v[0].dump() + " → " + v[1].dump();
    }
    return out;
}

std::string nome_oggetto(const oggetto_linea& o) {
    std::string n = nome_genere(o.genere);
    if (o.genere == genere_oggetto::curva)
        return "curva a " + o.campi["lato"].get<std::string>() + ", classe " + o.campi["classe"].dump();
    // Only stations and board texts carry their title in the name; a curve is named by its side
    // and class.
    if (o.genere == genere_oggetto::stazione || o.genere == genere_oggetto::indicazione) n += " '" + o.titolo + "'";
    return n;
}

// A station is the same station when its name is; any other item is the
// same item when it stands in the same cell. Items left over on both sides
// with equal values but for the cell have moved.
void confronta_oggetti(const std::vector<oggetto_linea>& a, const std::vector<oggetto_linea>& b,
                       std::vector<modifica>& out) {
    std::vector<bool> usato_a(a.size()), usato_b(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            // Greedy pairing: each item of a takes the first unused item of b with the same kind
            // and key, and the break below stops at that first match.
            if (usato_b[j] || a[i].genere != b[j].genere || a[i].chiave != b[j].chiave) continue;
            usato_a[i] = usato_b[j] = true;
            const json diff = campi_diversi(a[i].campi, b[j].campi);
            // A different distance alone makes the pair "spostato", with any field changes added
            // to the same entry; equal distance and equal fields report nothing.
            if (a[i].metri != b[j].metri) {
                out.push_back({"spostato", nome_genere(b[j].genere), b[j].metri,
                               nome_oggetto(b[j]) + ": spostato da " + km(a[i].metri) + " a " + km(b[j].metri) +
                                   (diff.empty() ? "" : "; " + elenca_campi(diff)),
                               json{{"da_m", a[i].metri}, {"a_m", b[j].metri}, {"campi", diff}}});
            } else if (!diff.empty()) {
                out.push_back({"modificato", nome_genere(b[j].genere), b[j].metri,
                               nome_oggetto(b[j]) + ": " + elenca_campi(diff), json{{"campi", diff}}});
            }
            break;
        }
    }
    // The fields that only say where an item stands; the second pass ignores them so that an item
    // whose key changed can still be recognised.
    const std::vector<std::string> posizione = {"cella", "posizione_m", "area.inizio_m", "area.fine_m",
                                                "cella_fermata", "metri_cella.da_m", "metri_cella.a_m",
                                                "scritto.da_m", "scritto.a_m", "inizio_m", "fine_m",
                                                "riga_di_linea"};
    for (size_t i = 0; i < a.size(); ++i) {
        if (usato_a[i]) continue;
        for (size_t j = 0; j < b.size(); ++j) {
            if (usato_b[j] || a[i].genere != b[j].genere) continue;
            // Any difference outside the positional fields means a different item, and the pair is
            // not made.
            if (!campi_diversi(a[i].campi, b[j].campi, posizione).empty()) continue;
            usato_a[i] = usato_b[j] = true;
            // Where it stands: its cell, or for a curve the line that draws it.
            auto dove = [](const oggetto_linea& o) {
                if (o.genere == genere_oggetto::curva) return " (" + o.campi["riga_di_linea"].get<std::string>() + ")";
                return o.cella >= 0 ? " (cella " + std::to_string(o.cella) + ")" : std::string();
            };
            // Every pair made in this pass is reported as "spostato"; for a curve the old place
            // shows only the distance, and the new one adds the line that draws it.
            out.push_back({"spostato", nome_genere(b[j].genere), b[j].metri,
                           nome_oggetto(b[j]) + ": spostato da " + km(a[i].metri) +
                               (b[j].genere == genere_oggetto::curva ? "" : dove(a[i])) + " a " + km(b[j].metri) +
                               dove(b[j]),
                           json{{"da_m", a[i].metri}, {"a_m", b[j].metri}, {"campi", campi_diversi(a[i].campi, b[j].campi)}}});
            break;
        }
    }
    // What is still unpaired exists on one side only: items of a are reported as removed, items of
    // b as added.
    for (size_t i = 0; i < a.size(); ++i)
        if (!usato_a[i])
            out.push_back({"rimosso", nome_genere(a[i].genere), a[i].metri, riga_oggetto(a[i]) + ": rimosso",
                           json{{"campi", a[i].campi}}});
    for (size_t j = 0; j < b.size(); ++j)
        if (!usato_b[j])
            out.push_back({"aggiunto", nome_genere(b[j].genere), b[j].metri, riga_oggetto(b[j]) + ": aggiunto",
                           json{{"campi", b[j].campi}}});
}

/// The value of a run list at cell n (-1 past the last run).
int32_t valore_in(const std::vector<tratto>& tt, int64_t n) {
    // Needs runs sorted by prima_cella and not overlapping; with runs 0-9 of code 5 and 20-29 of
    // code 7 and n = 15, the search lands on the second run, steps back to the first, and 15 > 9
    // gives -1.
    auto it = std::upper_bound(tt.begin(), tt.end(), n, [](int64_t c, const tratto& t) { return c < t.prima_cella; });
    if (it == tt.begin()) return -1;
    --it;
    return n <= it->ultima_cella ? it->codice : -1;
}

/// A per-cell value in the author's terms.
std::string in_chiaro(const char* genere, int32_t codice) {
    const std::string g = genere;
    // -1 stands for a cell that no run covers, such as one past the end of the shorter line.
    if (codice < 0) return "nessuna cella";
    if (g == "pendenza") return std::to_string(pendenza_di_codice(codice)) + " ‰";
    if (g == "velocita") return std::to_string(velocita_di_codice(codice)) + " km/h";
    if (g == "montagna") return codice == 0 ? "nessuna montagna" : "tipo " + std::to_string(codice);
    return std::to_string(codice);
}

/// Stretches of cells where one per-cell field differs.
void confronta_tratti(const char* genere, const std::vector<tratto>& a, const std::vector<tratto>& b, int64_t celle,
                      std::vector<modifica>& out) {
    int64_t inizio = -1;
    // The loop goes one step past the last cell, where diverso is forced false, so a stretch that
    // runs to the end of the line is still closed.
    for (int64_t n = 0; n <= celle; ++n) {
        // A stretch is any unbroken run of differing cells even if the values change inside it;
        // the values reported are those of its first cell.
        const bool diverso = n < celle && valore_in(a, n) != valore_in(b, n);
        if (diverso && inizio < 0) inizio = n;
        if (!diverso && inizio >= 0) {
            const int64_t fine = n - 1;
            // For differing cells 3 to 5 the stretch runs from 3 × metri_per_cella to 6 ×
            // metri_per_cella, since the end is the far edge of cell 5.
            out.push_back({"modificato", genere, inizio * metri_per_cella,
                           std::string(genere) + ": diverso da " + km(inizio * metri_per_cella) + " a " +
                               km((fine + 1) * metri_per_cella) + " (celle " + std::to_string(inizio) + "-" +
                               std::to_string(fine) + "): " + in_chiaro(genere, valore_in(a, inizio)) + " → " +
                               in_chiaro(genere, valore_in(b, inizio)) + " alla prima cella",
                           json{{"prima_cella", inizio}, {"ultima_cella", fine}, {"da_m", inizio * metri_per_cella},
                                {"a_m", (fine + 1) * metri_per_cella},
                                {"prima", in_chiaro(genere, valore_in(a, inizio))},
                                {"dopo", in_chiaro(genere, valore_in(b, inizio))},
                                {"codice_prima", valore_in(a, inizio)}, {"codice_dopo", valore_in(b, inizio)}}});
            inizio = -1;
        }
    }
}

bool stessa_riga(const riga_profilo& a, const riga_profilo& b) {
    for (size_t k = 0; k < 2; ++k) {
        if (a[k].tag != b[k].tag) return false;
        // The numbers are compared by their bytes, so 0.0 and -0.0 differ and a NaN matches an
        // identical NaN.
        if (std::memcmp(&a[k].numero, &b[k].numero, sizeof(double)) != 0) return false;
    }
    return true;
}

}  // namespace

confronto confronta(const descrizione_scenario& prima, const scenario& sp, const descrizione_scenario& dopo,
                    const scenario& sd) {
    confronto c;
    confronta_oggetti(prima.oggetti, dopo.oggetti, c.modifiche);
    // One past the larger last cell, so the cells beyond the shorter line are compared against -1
    // and show up as differences.
    const int64_t celle = std::max(prima.ultima_cella, dopo.ultima_cella) + 1;
    confronta_tratti("pendenza", prima.pendenze, dopo.pendenze, celle, c.modifiche);
    confronta_tratti("velocita", prima.velocita, dopo.velocita, celle, c.modifiche);
    confronta_tratti("aderenza", prima.aderenze, dopo.aderenze, celle, c.modifiche);
    confronta_tratti("montagna", prima.montagne, dopo.montagne, celle, c.modifiche);

    const json diff_testa = campi_diversi(prima.intestazione, dopo.intestazione);
    if (!diff_testa.empty())
        c.modifiche.push_back({"modificato", "intestazione", 0, "intestazione: " + elenca_campi(diff_testa),
                               json{{"campi", diff_testa}}});
    // stable_sort keeps the insertion order among equal distances: items first, then slope, speed,
    // adhesion and mountain, and the header last at metre 0.
    std::stable_sort(c.modifiche.begin(), c.modifiche.end(),
                     [](const modifica& a, const modifica& b) { return a.metri < b.metri; });

    // The rows are compared only when both scenarios have a profile; otherwise no row ranges are
    // produced and profili_confrontati is not set.
    if (sp.profilo && sd.profilo) {
        c.profili_confrontati = true;
        // The two plans read side by side, row by row, neither held.
        const int64_t na = sp.profilo->size(), nb = sd.profilo->size();
        auto righe_a = sp.profilo->righe(), righe_b = sd.profilo->righe();
        const int64_t righe = std::max(na, nb);
        int64_t inizio = -1;
        riga_profilo a, b;
        // As with the cells, the extra step at r == righe closes a range that reaches the last
        // row.
        for (int64_t r = 0; r <= righe; ++r) {
            // prossima is called only while r is below that side's size, because && does not
            // evaluate it past the end; a row present on one side only counts as different.
            const bool in_a = r < na && righe_a.prossima(a), in_b = r < nb && righe_b.prossima(b);
            const bool diversa = r < righe && (!in_a || !in_b || !stessa_riga(a, b));
            if (diversa && inizio < 0) inizio = r;
            if (!diversa && inizio >= 0) {
                c.righe_profilo.push_back({inizio, r - 1});
                inizio = -1;
            }
        }
    }
    return c;
}

std::string confronto_testo(const confronto& c) {
    std::string out;
    // With no differences the text is this single line and the profile note is left out.
    if (c.uguali()) return "nessuna differenza\n";
    // Each change takes one line: the distance in km, the kind of change, then its description.
    for (const modifica& m : c.modifiche) out += km(m.metri) + "  " + m.cosa + "  " + m.descrizione + "\n";
    if (!c.profili_confrontati) {
        out += "profilo della linea: non confrontato (manca in uno dei due scenari)\n";
    } else {
        for (const intervallo_righe& r : c.righe_profilo)
            out += "profilo della linea: righe " + std::to_string(r.prima) + "-" + std::to_string(r.ultima) +
                   " diverse\n";
    }
    return out;
}

json confronto_json(const confronto& c) {
    json j;
    j["modifiche"] = json::array();
    for (const modifica& m : c.modifiche)
        j["modifiche"].push_back({{"cosa", m.cosa}, {"genere", m.genere}, {"metri", m.metri}, {"km", km(m.metri)},
                                  {"descrizione", m.descrizione}, {"dettagli", m.dettagli}});
    j["righe_profilo_diverse"] = json::array();
    for (const intervallo_righe& r : c.righe_profilo)
        j["righe_profilo_diverse"].push_back({{"prima", r.prima}, {"ultima", r.ultima}});
    // Lets a reader tell an empty row list that means equal profiles from one that means no
    // comparison was made.
    j["profili_confrontati"] = c.profili_confrontati;
    return j;
}
