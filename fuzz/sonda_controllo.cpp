// The check's probe: N small document pairs (seeds from a first one), each
// a generated route or the built-in documents with one to five mutations
// (a field changed to a value near a boundary, a line added, dropped,
// doubled or moved, a keyword changed, fields cut or added, the end cut),
// compiled in memory and checked. It counts, by code, the build errors the
// compile gives while reading, those the check does not report at the
// compile's line ("mancate"), and those the check predicts where the
// compile read on ("inventate"); fuzz/confronto_controllo.h says exactly
// what each means. Prints the figures and the first pairs of each kind;
// with a folder, writes every pair that missed there as a replay input of
// the `controllo` target (line document, NUL, train document; a second NUL
// without the track plan), or every pair with SONDA_OGNI_COPPIA set.
// SONDA_BREVE and SONDA_DETTAGLIO print each pair that missed, its lines
// or its whole documents.
//
//   sonda_controllo [N] [primo_seme] [cartella]
//   sonda_controllo --ingressi CARTELLA     (the replay inputs there instead)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "checker/controllo_documenti.h"
#include "documents/documenti.h"
#include "fuzz/confronto_controllo.h"
#include "fuzz/documenti_in_ingresso.h"
#include "fuzz/percorsi_generati.h"

namespace {

using righe = std::vector<std::string>;

// Splits on '\n' and drops one '\r' before each break, so CRLF and LF text give the same lines. A
// final newline adds no empty last line, because the loop stops once `a` reaches the end. For
// example "a\r\n\nb\n" gives {"a", "", "b"}, and the empty string gives no lines.
righe dividi(const std::string& t) {
    righe r;
    size_t a = 0;
    while (a < t.size()) {
        size_t b = t.find('\n', a);
        if (b == std::string::npos) b = t.size();
        std::string riga = t.substr(a, b - a);
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        r.push_back(riga);
        a = b + 1;
    }
    return r;
}

// Inverse of dividi. `fine_riga` goes between lines and after the last one only when `ultima` is
// set, so {"a","b"} with "\r\n" and false gives "a\r\nb". No lines give "" whatever `ultima` is.
std::string unisci(const righe& r, const char* fine_riga, bool ultima) {
    std::string t;
    for (size_t i = 0; i < r.size(); ++i) {
        t += r[i];
        if (i + 1 < r.size() || ultima) t += fine_riga;
    }
    return t;
}

// Splits on every comma and keeps the spaces around fields. There is always at least one field: ""
// gives {""} and "a,,b" gives {"a","","b"}.
std::vector<std::string> campi_di(const std::string& riga) {
    std::vector<std::string> c;
    size_t a = 0;
    for (;;) {
        const size_t b = riga.find(',', a);
        c.push_back(riga.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return c;
}

// Joins with a bare comma, so riga_di(campi_di(x)) == x for any line x. Mutations can therefore
// change one field and leave the rest of the line byte for byte.
std::string riga_di(const std::vector<std::string>& c) {
    std::string r;
    for (size_t i = 0; i < c.size(); ++i) r += (i ? "," : "") + c[i];
    return r;
}

// Every random choice for one pair comes from one std::mt19937_64 seeded with the pair's seed.
// Under one standard library, the same seed therefore repeats the same mutations.
class mutatore {
public:
    explicit mutatore(uint64_t seme) : g_(seme) {}

    // Both ends are included, so tra(0, 3) yields 0, 1, 2 or 3; `lo` must not exceed `hi`.
    int64_t tra(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(g_); }
    // True for `p` of the hundred values 0..99: su_cento(3) holds about three times in a hundred,
    // su_cento(0) never and su_cento(100) always.
    bool su_cento(int64_t p) { return tra(0, 99) < p; }
    template <typename T, size_t N>
    const T& uno(const T (&v)[N]) { return v[static_cast<size_t>(tra(0, N - 1))]; }

    // A position near something that matters for a line `l` metres long.
    std::string posizione(int64_t l) {
        // The cases below place values around 50 * ultima, around zero, around `l` and on 25 or 50
        // metre steps. Most stray a few metres either side so that both sides of each edge get
        // hit.
        const int64_t ultima = dividi_arrotonda(l + 7000, 50);
        // Twelve equally likely cases. The default (case 11) falls back to valore(), so about one
        // position in twelve may be text or an extreme width.
        switch (tra(0, 11)) {
        case 0: return std::to_string(tra(-400, 400));
        case 1: return std::to_string(50 * tra(-10, 10));
        case 2: return std::to_string(50 * ultima - 100 + tra(-3, 3));
        case 3: return std::to_string(50 * ultima - 800 + tra(-3, 3));
        case 4: return std::to_string(50 * ultima - 100 + 50 * tra(-20, 5));
        case 5: return std::to_string(l + tra(-100, 100));
        case 6: return std::to_string(50 * tra(-5, ultima + 5));
        case 7: return std::to_string(tra(-2000, l + 8000));
        case 8: return std::to_string(25 * tra(0, 80));
        case 9: return std::to_string(tra(1300, 1700));
        case 10: return std::to_string(50 * tra(0, 40));
        default: return valore();
        }
    }

    // Any value: the edges of the stored widths, text that is no number.
    std::string valore() {
        // Besides the extreme numbers, the table holds the empty string, a blank, a decimal point,
        // a unit suffix, an inner space, a leading plus, minus zero and a quoted word. These are
        // texts a number field has to turn down.
        static const char* const strani[] = {"",    " ",     "abc",  "8.5",  "1.000",      "10m",        "5 0",
                                              "+50", "-0",    "\"x\"", "2147483647", "-2147483648", "2147483648",
                                              "99999999999", "40000", "256",  "-1",   "255",        "32767",
                                              "32768",       "-32768", "-32769", "0",  "1",          "5",
                                              "6",           "7",     "8",    "25",   "24",         "1000001",
                                              "1000000",     "-7000", "-7001", "-7025", "-7026",    "300",
                                              "2147483600",  "-2147483600", "1073741800", "-1073741800"};
        // Five equally likely branches: a table entry, small signed numbers, hundreds from -500 to
        // 3000, 0 to 3, or anything within ±100000.
        switch (tra(0, 4)) {
        case 0: return uno(strani);
        case 1: return std::to_string(tra(-300, 300));
        case 2: return std::to_string(100 * tra(-5, 30));
        case 3: return std::to_string(tra(0, 3));
        default: return std::to_string(tra(-100000, 100000));
        }
    }

    // Alongside the keywords it lists near misses: other case, joined or split words and keywords
    // put together. The check and the compile thus also meet keywords that are close to valid
    // ones.
    std::string parola_linea() {
        static const char* const p[] = {"lunghezza percorso", "progressiva chilometrica uno",
                                        "progressiva chilometrica due", "progressiva chilometrica tre",
                                        "sfondo uno", "sfondo due", "sfondo tre", "ripetizione segnali 4 codici",
                                        "ripetizione segnali 9 codici", "ripetizione segnali codici", "pendenza",
                                        "curvas4", "curvad1", "curva6", "curva", "curvas", "montagna",
                                        "indicatori_vmax", "cartello_indicatore", "PENDENZA", "pendenza montagna",
                                        "Curva2 montagna", "cartello indicatore"};
        return uno(p);
    }
    std::string parola_treno() {
        static const char* const p[] = {"percentuale massa frenata", "numero vetture", "sabbia", "orologio",
                                        "aderenza", "velocita", "stazione", "rallentamento", "segnale",
                                        "abbattimento", "Velocita aderenza", "stazione segnale", "VELOCITA",
                                        "segnale rallentamento", "massa"};
        return uno(p);
    }
    // Section headings, lines that start with '-', a heading-like word with an inner '-', and an
    // empty and a blank line. These can be inserted anywhere or can replace a keyword.
    std::string intestazione() {
        static const char* const p[] = {"[generale]", "[curve]",   "[pendenze]",      "[montagne]", "[cartelli]",
                                        "[indicazioni]", "[fine]", "[aderenze]", "[vel_limite]", "[stazioni]",
                                        "[rallentamenti]", "[segnali]", "[codici]", "[altro]", "- nota", "-",
                                        "a-b", "", "  "};
        return uno(p);
    }

    // A new line: a keyword and about as many fields as it reads.
    std::string riga_nuova(bool linea, int64_t l) {
        // 85% of the time the keyword belongs to the document being mutated, 15% to the other one.
        const std::string chiave = linea ? (su_cento(85) ? parola_linea() : parola_treno())
                                         : (su_cento(85) ? parola_treno() : parola_linea());
        // Later tests override earlier ones. "stazione segnale" first gets 17 from "stazione" and
        // then 11 from "segnale". "segnale rallentamento" ends at 11 too. "pendenza montagna"
        // keeps 2, since only the exact "montagna" gets 3.
        size_t campi = 2;
        if (chiave.find("progressiva") != std::string::npos) campi = 3;
        if (chiave.find("sfondo") != std::string::npos || chiave.find("lunghezza") != std::string::npos ||
            chiave == "numero vetture" || chiave == "sabbia" || chiave.find("massa") != std::string::npos)
            campi = 1;
        if (chiave == "montagna" || chiave == "orologio") campi = 3;
        if (chiave.find("indicatori") != std::string::npos) campi = 9;
        if (chiave.find("stazione") != std::string::npos) campi = 17;
        if (chiave.find("rallentamento") != std::string::npos) campi = 6;
        if (chiave.find("segnale") != std::string::npos) campi = 11;
        // One time in ten the count moves by -2..+2 and is clamped at 0, so a line may carry too
        // few or too many fields, or none.
        if (su_cento(10)) campi = static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(campi) + tra(-2, 2)));
        std::vector<std::string> c{chiave};
        const bool stazione = chiave == "stazione";
        for (size_t i = 0; i < campi; ++i) {
            // `i` counts fields after the keyword. The first field is a length, 70% in [-7100,
            // 4000], or otherwise a position; "montagna" also takes a position as its second
            // field. An exact "stazione" line mostly gets a value from a short list, hundreds with
            // a rare huge value, "Nome" for the seventeenth field and 0..3 elsewhere.
            if (i == 0 && chiave.find("lunghezza") != std::string::npos)
                c.push_back(su_cento(70) ? std::to_string(tra(-7100, 4000)) : valore());
            else if (i == 0 || (chiave == "montagna" && i == 1))
                c.push_back(posizione(l));
            else if (stazione && su_cento(80))
                c.push_back(i == 1   ? std::to_string(uno({1, 2, 5, 6, 7, 8, 12, 24, 25, 30}))
                            : i == 2 ? (su_cento(3) ? std::string(su_cento(50) ? "2147483600" : "-2147483600")
                                                    : std::to_string(100 * tra(-2, 12)))
                            : i == 16 ? std::string("Nome")
                                      : std::to_string(tra(0, 3)));
            else
                c.push_back(su_cento(60) ? std::to_string(tra(-5, 150)) : valore());
        }
        // c[2] is the second field after the keyword, and it is replaced only when the line has
        // one.
        if (chiave == "cartello_indicatore" && c.size() > 2) c[2] = "(Testo)";
        // Fields are joined with ", ", the spacing that muta also gives to the fields it writes.
        std::string r = c[0];
        for (size_t i = 1; i < c.size(); ++i) r += ", " + c[i];
        return r;
    }

    // One line index is drawn first (0 for an empty document), then one of thirteen equally likely
    // cases. A single field change takes three of them, insertions of a new line two. Each case
    // returns at once when it cannot apply, for example on no lines.
    void muta(righe& doc, bool linea, int64_t l) {
        const size_t n = doc.size();
        const size_t i = n == 0 ? 0 : static_cast<size_t>(tra(0, static_cast<int64_t>(n) - 1));
        switch (tra(0, 12)) {
        case 0:
        case 1:
        case 2: {  // one field
            if (n == 0) return;
            std::vector<std::string> c = campi_di(doc[i]);
            if (c.size() < 2) return;
            // `k` starts at 1, so the keyword stays put. The first field always gets a position, a
            // later one gets a position 30% of the time.
            const size_t k = static_cast<size_t>(tra(1, static_cast<int64_t>(c.size()) - 1));
            c[k] = " " + (k == 1 || su_cento(30) ? posizione(l) : valore());
            doc[i] = riga_di(c);
            return;
        }
        case 3:
        // tra(0, n) includes n, so the new line may also go after the last one.
        case 4: doc.insert(doc.begin() + static_cast<ptrdiff_t>(n == 0 ? 0 : tra(0, n)), riga_nuova(linea, l)); return;
        case 5:
            if (n) doc.erase(doc.begin() + static_cast<ptrdiff_t>(i));
            return;
        case 6:
            // Inserting line i's own copy at i puts the two copies next to each other.
            if (n) doc.insert(doc.begin() + static_cast<ptrdiff_t>(i), doc[i]);
            return;
        case 7: {  // move a line
            if (n < 2) return;
            const std::string r = doc[i];
            doc.erase(doc.begin() + static_cast<ptrdiff_t>(i));
            // After the erase n-1 lines remain, so 0..n-1 covers every slot, the end included.
            doc.insert(doc.begin() + static_cast<ptrdiff_t>(tra(0, static_cast<int64_t>(n) - 1)), r);
            return;
        }
        case 8: {  // another keyword
            if (n == 0) return;
            std::vector<std::string> c = campi_di(doc[i]);
            // Half the time a keyword of the same document, otherwise a heading such as "[fine]"
            // or "".
            c[0] = su_cento(50) ? (linea ? parola_linea() : parola_treno()) : intestazione();
            doc[i] = riga_di(c);
            return;
        }
        case 9: {  // fields cut or added
            if (n == 0) return;
            std::vector<std::string> c = campi_di(doc[i]);
            // Keeps the keyword and at least one field fewer: four fields become one to three.
            // Otherwise a field is appended.
            if (su_cento(50) && c.size() > 1)
                c.resize(c.size() - static_cast<size_t>(tra(1, static_cast<int64_t>(c.size()) - 1)));
            else
                c.push_back(" " + valore());
            doc[i] = riga_di(c);
            return;
        }
        case 10: doc.insert(doc.begin() + static_cast<ptrdiff_t>(n == 0 ? 0 : tra(0, n)), intestazione()); return;
        case 11: {  // a line broken after one of its commas, or joined to the next
            if (n == 0) return;
            // The search starts anywhere up to the line's size. A start past the last comma finds
            // none, and then the line is joined to the next one instead, if there is one.
            const size_t virgola = doc[i].find(',', static_cast<size_t>(tra(0, static_cast<int64_t>(doc[i].size()))));
            if (su_cento(50) && virgola != std::string::npos) {
                const std::string resto = doc[i].substr(virgola + 1);
                // The comma stays at the end of the first piece, so the broken line ends with an
                // empty field.
                doc[i].resize(virgola + 1);
                doc.insert(doc.begin() + static_cast<ptrdiff_t>(i + 1), resto);
            } else if (i + 1 < n) {
                // Joined with ", " or a bare space, giving either extra fields or a keyword stuck
                // to text.
                doc[i] += (su_cento(50) ? ", " : " ") + doc[i + 1];
                doc.erase(doc.begin() + static_cast<ptrdiff_t>(i + 1));
            }
            return;
        }
        default:  // the end cut
            // Only 30% of these picks cut. They keep the first 1..n-1 lines, so at least one line
            // is dropped and one kept.
            if (n > 1 && su_cento(30)) doc.resize(static_cast<size_t>(tra(1, static_cast<int64_t>(n) - 1)));
            return;
        }
    }

private:
    // Lets riga_nuova draw from a braced list of ints without declaring an array.
    template <typename T>
    const T& uno(std::initializer_list<T> v) {
        return *(v.begin() + tra(0, static_cast<int64_t>(v.size()) - 1));
    }
    std::mt19937_64 g_;
};

// Reads the first field of the first line that starts with "lunghezza percorso". atoll skips the
// leading space and gives 0 for text that is no number. Without such a line the length is 10000.
int64_t lunghezza_di(const righe& linea) {
    for (const std::string& r : linea)
        if (r.rfind("lunghezza percorso", 0) == 0) {
            const std::vector<std::string> c = campi_di(r);
            if (c.size() > 1) return std::atoll(c[1].c_str());
        }
    return 10000;
}

// The built-in documents with the profile on, the base for the 3% of pairs that are not generated.
fuzz::documenti_generati incorporati() {
    fuzz::documenti_in_ingresso d = fuzz::documenti_incorporati();
    return {std::move(d.linea), std::move(*d.treno), true};
}

// Per build error code: how often the compile gave it, how often the check missed it, and how
// often the check predicted it where the compile read on.
struct per_codice {
    int64_t date = 0, mancate = 0, inventate = 0;
};

// "linea:12" or "treno:12"; any other document index shows "-".
std::string dove(const fuzz::errore_in_documento& e) {
    return std::string(e.documento == 0 ? "linea" : e.documento == 1 ? "treno" : "-") + ":" + std::to_string(e.riga);
}

// The replay inputs in a folder instead of generated pairs: one line per
// input that misses, and the totals.
int sugli_ingressi(const std::string& cartella) {
    // Files run in name order, as in the replay tool. An input that leggi_ingresso returns without
    // a train document is skipped and not counted in the total.
    int64_t totale = 0, sbagliati = 0;
    std::vector<std::filesystem::path> ingressi;
    for (const auto& voce : std::filesystem::directory_iterator(cartella))
        if (voce.is_regular_file()) ingressi.push_back(voce.path());
    std::sort(ingressi.begin(), ingressi.end());
    for (const std::filesystem::path& percorso : ingressi) {
        std::ifstream in(percorso, std::ios::binary);
        const std::string dati((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const fuzz::documenti_in_ingresso d =
            fuzz::leggi_ingresso(reinterpret_cast<const uint8_t*>(dati.data()), dati.size());
        if (!d.treno) continue;
        ++totale;
        // A nonzero profile byte means the build uses the line profile, as in the fuzz inputs.
        const std::vector<diagnostica> trovate = controlla_documenti(d.linea, *d.treno, d.profilo != 0);
        const fuzz::confronto_controllo c =
            fuzz::confronta_con_la_compilazione(d.linea, *d.treno, d.profilo != 0, trovate);
        // An input counts as wrong if any code was missed or invented, or if the identity was
        // missed or invented.
        if (c.mancate.empty() && c.inventate.empty() && !c.identita_mancata && !c.identita_inventata) continue;
        ++sbagliati;
        std::printf("%s:", percorso.string().c_str());
        for (const auto& e : c.mancate) std::printf(" mancato %d a %s;", e.codice, dove(e).c_str());
        for (const auto& e : c.inventate) std::printf(" inventato %d a %s;", e.codice, dove(e).c_str());
        if (c.identita_mancata || c.identita_inventata) std::printf(" identità;");
        std::printf("\n");
    }
    std::printf("ingressi: %lld; con una mancata o un'inventata: %lld\n", static_cast<long long>(totale),
                static_cast<long long>(sbagliati));
    // Exit 1 as soon as one input was wrong, so a replay of saved pairs fails a test run.
    return sbagliati == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The replay mode needs exactly the flag and one folder; any other form runs generated pairs.
    if (argc == 3 && std::string(argv[1]) == "--ingressi") return sugli_ingressi(argv[2]);
    // Defaults: 200000 pairs starting from seed 1. A first argument that is no number gives 0
    // pairs.
    const int64_t quanti = argc > 1 ? std::atoll(argv[1]) : 200000;
    const uint64_t primo = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const std::string cartella = argc > 3 ? argv[3] : "";
    // SONDA_OGNI_COPPIA: every pair goes into the folder, not only those that miss.
    const bool ogni_coppia = std::getenv("SONDA_OGNI_COPPIA") != nullptr;
    const auto inizio = std::chrono::steady_clock::now();
    const fuzz::documenti_generati base_incorporata = incorporati();
    // A std::map, so the table at the end lists the codes in ascending order.
    std::map<int32_t, per_codice> codici;
    int64_t con_errore = 0, mancate = 0, inventate = 0, giudicate = 0, identita_errate = 0, identita_occupate = 0;
    int64_t mostrate = 0;
    for (int64_t i = 0; i < quanti; ++i) {
        // Each pair depends on its own seed only, so "sonda_controllo 1 S" repeats the pair
        // printed as "seme S".
        const uint64_t seme = primo + static_cast<uint64_t>(i);
        mutatore m(seme);
        fuzz::documenti_generati d;
        // The mutator draws this choice first, so the same seed always starts from the same base.
        if (m.su_cento(3)) {
            d = base_incorporata;
        } else {
            fuzz::scelte c(seme);
            d = fuzz::genera_percorso(c);
        }
        righe linea = dividi(d.linea), treno = dividi(d.treno);
        // The length is read before the mutations, so later changes to the length line do not move
        // the positions that are drawn.
        const int64_t l = lunghezza_di(linea);
        // One to five mutations, each on the line or the train document with even odds.
        const int64_t mutazioni = m.tra(1, 5);
        for (int64_t k = 0; k < mutazioni; ++k) {
            const bool sulla_linea = m.su_cento(50);
            m.muta(sulla_linea ? linea : treno, sulla_linea, l);
        }
        // Now and then many lines of one kind (the table of boards and
        // stations, the mountain slots), or the pair itself wrong.
        if (m.su_cento(2)) {
            // The block lands in a single place. Each line is either the one line `r` repeated or
            // a fresh line, giving long runs of one keyword.
            const bool sulla_linea = m.su_cento(60);
            const std::string r = m.riga_nuova(sulla_linea, l);
            righe& doc = sulla_linea ? linea : treno;
            const int64_t quante = m.tra(40, 90);
            const size_t dove = doc.empty() ? 0 : static_cast<size_t>(m.tra(0, static_cast<int64_t>(doc.size())));
            for (int64_t k = 0; k < quante; ++k)
                doc.insert(doc.begin() + static_cast<ptrdiff_t>(dove),
                           m.su_cento(50) ? r : m.riga_nuova(sulla_linea, l));
        }
        // The line document as train and back, or the same text twice, about once in a hundred
        // pairs each.
        if (m.su_cento(1)) std::swap(linea, treno);
        if (m.su_cento(1)) treno = linea;
        // One line ending for both documents, CRLF 90% of the time. Whether each document ends
        // with a line ending is decided separately, 90% each.
        const char* fine_riga = m.su_cento(90) ? "\r\n" : "\n";
        d.linea = unisci(linea, fine_riga, m.su_cento(90));
        d.treno = unisci(treno, fine_riga, m.su_cento(90));
        // One pair in ten is checked with the profile setting flipped from the generated one.
        if (m.su_cento(10)) d.profilo = !d.profilo;

        // The check and the compile read the very same texts and profile setting, so the
        // comparison sees one input.
        const std::vector<diagnostica> trovate = controlla_documenti(d.linea, d.treno, d.profilo);
        const fuzz::confronto_controllo c = fuzz::confronta_con_la_compilazione(d.linea, d.treno, d.profilo, trovate);
        // Counts pairs in which the compile gave at least one build error, whatever the check
        // said.
        if (!c.date.empty()) ++con_errore;
        for (const auto& e : c.date) ++codici[e.codice].date;
        for (const auto& e : c.mancate) ++codici[e.codice].mancate;
        for (const auto& e : c.inventate) ++codici[e.codice].inventate;
        mancate += static_cast<int64_t>(c.mancate.size());
        inventate += static_cast<int64_t>(c.inventate.size());
        // The identity figures count only pairs where the comparison judged the identity;
        // `identita` nonzero counts as occupied.
        if (c.identita_giudicata) {
            ++giudicate;
            if (c.identita != 0) ++identita_occupate;
            if (c.identita_mancata || c.identita_inventata) ++identita_errate;
        }
        const bool sbagliata = !c.mancate.empty() || !c.inventate.empty() || c.identita_mancata || c.identita_inventata;
        // Correct pairs stop here unless SONDA_OGNI_COPPIA asks for every pair to be written.
        if (!sbagliata && !ogni_coppia) continue;
        // Prints both documents in full, then only the error-level diagnostics of the check, then
        // the codes the compile gave.
        if (sbagliata && std::getenv("SONDA_DETTAGLIO") != nullptr) {
            std::printf("==== seme %llu (profilo %d)\n---- linea\n%s\n---- treno\n%s\n---- controllo\n",
                        static_cast<unsigned long long>(seme), d.profilo ? 1 : 0, d.linea.c_str(), d.treno.c_str());
            for (const diagnostica& x : trovate)
                if (x.livello == gravita::errore)
                    std::printf("%s:%d:%d %s: %s\n", x.documento == documento_controllato::linea ? "linea" : "treno",
                                x.riga, x.colonna, x.codice.c_str(), x.messaggio.c_str());
            for (const auto& e : c.date) std::printf("compilazione: %d a %s\n", e.codice, dove(e).c_str());
        }
        if (sbagliata && std::getenv("SONDA_BREVE") != nullptr) {
            const righe rl = dividi(d.linea), rt = dividi(d.treno);
            // `r` counts lines from 1; a line outside the document, or 0, shows as empty text.
            auto testo = [&](int doc, int32_t r) -> std::string {
                const righe& x = doc == 0 ? rl : rt;
                return r > 0 && static_cast<size_t>(r) <= x.size() ? x[static_cast<size_t>(r) - 1] : "";
            };
            std::printf("== seme %llu profilo %d\n", static_cast<unsigned long long>(seme), d.profilo ? 1 : 0);
            for (const auto& e : c.date)
                std::printf("  compila %d a %s: %s\n", e.codice, dove(e).c_str(), testo(e.documento, e.riga).c_str());
            // Only error-level diagnostics with a nonzero numeric code, the ones that can be set
            // against the compile's codes.
            for (const diagnostica& x : trovate)
                if (x.livello == gravita::errore && codice_numerico(x) != 0)
                    std::printf("  controllo %s a %s:%d: %s  [%s]\n", x.codice.c_str(),
                                x.documento == documento_controllato::linea ? "linea" : "treno", x.riga,
                                testo(static_cast<int>(x.documento), x.riga).c_str(), x.messaggio.c_str());
        }
        // The short list on standard output stops after the first eight wrong pairs; the
        // environment options above print every one.
        if (sbagliata && mostrate < 8) {
            ++mostrate;
            std::printf("seme %llu:", static_cast<unsigned long long>(seme));
            for (const auto& e : c.mancate) std::printf(" mancato %d a %s;", e.codice, dove(e).c_str());
            for (const auto& e : c.inventate) std::printf(" inventato %d a %s;", e.codice, dove(e).c_str());
            if (c.identita_mancata) std::printf(" identità %d non detta;", c.identita);
            if (c.identita_inventata) std::printf(" identità detta ma libera;");
            std::printf("\n");
        }
        if (!cartella.empty()) {
            // Called for each pair; an existing folder is left as it is.
            std::filesystem::create_directories(cartella);
            std::ofstream out(std::filesystem::path(cartella) / ("seme_" + std::to_string(seme)), std::ios::binary);
            // Same layout as the chain's inputs: line, NUL, train, plus a second NUL when the
            // profile is off. The file name carries the seed.
            const std::string ingresso = d.linea + '\0' + d.treno + (d.profilo ? "" : std::string(1, '\0'));
            out.write(ingresso.data(), static_cast<std::streamsize>(ingresso.size()));
        }
    }
    const double secondi =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    // The time covers generation, mutation, check and compile of all pairs.
    std::printf("coppie: %lld; con un errore di lettura: %lld; mancate: %lld; inventate: %lld (%.1f s)\n",
                static_cast<long long>(quanti), static_cast<long long>(con_errore), static_cast<long long>(mancate),
                static_cast<long long>(inventate), secondi);
    std::printf("%8s %10s %10s %10s\n", "codice", "date", "mancate", "inventate");
    for (const auto& [k, v] : codici)
        std::printf("%8d %10lld %10lld %10lld\n", k, static_cast<long long>(v.date), static_cast<long long>(v.mancate),
                    static_cast<long long>(v.inventate));
    std::printf("identità giudicata: %lld volte, occupata %lld, sbagliata %lld\n", static_cast<long long>(giudicate),
                static_cast<long long>(identita_occupate), static_cast<long long>(identita_errate));
    // Exit 0 only if nothing was missed or invented and no identity was wrong. Pairs with build
    // errors alone do not fail the run.
    return mancate == 0 && inventate == 0 && identita_errate == 0 ? 0 : 1;
}
