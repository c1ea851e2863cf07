// Keywords and sections: a word that is no keyword, a keyword in the wrong
// section or document, free text the compiler takes for a keyword.
#include "checker/controllo_interno.h"

#include <algorithm>

namespace verifica {

namespace {

// Edit distance with insertions, deletions and substitutions, kept in one row. riga[j] holds the
// distance between the current prefix of a and the first j characters of b, and diagonale carries
// the previous row's value at j - 1. Example: "sezion" against "sezione" gives 1.
size_t distanza(std::string_view a, std::string_view b) {
    std::vector<size_t> riga(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) riga[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonale = riga[0];
        riga[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t sopra = riga[j];
            riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diagonale + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonale = sopra;
        }
    }
    return riga[b.size()];
}

}  // namespace

bool e_intestazione(std::string_view campo) {
    std::string_view t = senza_blank(campo);
    // "[]" on its own counts as a header, and blanks around the brackets are ignored.
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

std::optional<std::string> piu_vicina(std::string_view campo, std::span<const std::string_view> forme) {
    const std::string t = minuscole(senza_blank(campo));
    if (t.empty() || t.size() > 40) return std::nullopt;
    // The allowed distance is a third of the length, clamped to 1..3. Example: "pendensa" (8
    // characters) allows 2. A form whose length differs by more than that is skipped, since the
    // distance is at least the length difference.
    const size_t soglia = std::clamp<size_t>(t.size() / 3, 1, 3);
    std::optional<std::string> migliore;
    size_t d_migliore = soglia + 1;
    for (const auto& forma : forme) {
        const size_t lunghezza = std::string_view(forma).size();
        if (std::max(lunghezza, t.size()) - std::min(lunghezza, t.size()) > soglia) continue;
        const size_t d = distanza(t, forma);
        // The strict comparison keeps the earliest form when two are equally close.
        if (d < d_migliore) {
            d_migliore = d;
            migliore = std::string(forma);
        }
    }
    return migliore;
}

bool ha(std::string_view campo, std::string_view chiave) { return contiene_senza_maiuscole(campo, chiave); }

namespace {

bool una_riga(std::span<const grammatica::parola_chiave> righe, std::string_view f) {
    return std::any_of(righe.begin(), righe.end(),
                       [f](const grammatica::parola_chiave& r) { return grammatica::corrisponde(r, f); });
}

// The tables' forms are joined in order, and duplicates are kept.
std::vector<std::string_view> forme_di(std::initializer_list<std::span<const grammatica::parola_chiave>> tabelle) {
    std::vector<std::string_view> forme;
    for (const auto& righe : tabelle)
        for (const grammatica::parola_chiave& r : righe) forme.insert(forme.end(), r.forme.begin(), r.forme.end());
    return forme;
}

}  // namespace

bool e_chiave_linea(std::string_view f) {
    return una_riga(grammatica::linea_generale, f) || una_riga(grammatica::linea_principale, f);
}

bool e_chiave_treno(std::string_view f) { return una_riga(grammatica::treno, f); }

bool forma_canonica(std::span<const grammatica::parola_chiave> righe, std::string_view f) {
    const std::string t = minuscole(senza_blank(f));
    for (const grammatica::parola_chiave& r : righe)
        for (const std::string_view forma : r.forme)
            if (t == forma) return true;
    return false;
}

std::span<const std::string_view> forme_linea() {
    // Built once, on the first call, and shared by later calls.
    static const std::vector<std::string_view> forme = forme_di({grammatica::linea_generale, grammatica::linea_principale});
    return forme;
}

std::span<const std::string_view> forme_treno() {
    static const std::vector<std::string_view> forme = forme_di({grammatica::treno});
    return forme;
}

// An unknown section clears sezione_, so fuori_sezione stays silent until the next known header.
void controllo::sezione(const std::string& f) {
    sezione_ = minuscole(senza_blank(f));
    const std::span<const std::string_view> note =
        documento_ == doc::linea ? std::span<const std::string_view>(grammatica::sezioni_linea)
                                 : std::span<const std::string_view>(grammatica::sezioni_treno);
    for (const std::string_view s : note)
        if (sezione_ == s) return;
    auto vicina = piu_vicina(sezione_, note);
    avviso("sezione_sconosciuta",
           "sezione " + apici(senza_blank(f)) + " sconosciuta" + (vicina ? "; forse " + apici(*vicina) + "?" : ""));
    sezione_.clear();
}

void controllo::fuori_sezione(std::string_view attesa) {
    // With no known section, no record is reported as misplaced.
    if (sezione_.empty() || sezione_ == attesa) return;
    avviso_voce("sezione_sbagliata", "la voce " + apici(chiave_voce_) + " sta nella sezione " + apici(sezione_) +
                                         ": il suo posto è " + apici(attesa));
}

// Reports an unreadable key field once per line, checking in order: a keyword of the other
// document, a line keyword met in the general section, a general-only keyword in the main section,
// and finally a suggestion.
void controllo::sconosciuta(const std::string& f, bool generale) {
    const std::string_view t = senza_blank(f);
    if (t.empty() || riga_campo_ == riga_campi_in_piu_ || riga_campo_ == riga_senza_voce_) return;
    riga_senza_voce_ = riga_campo_;
    if (documento_ == doc::linea ? e_chiave_treno(f) : e_chiave_linea(f)) {
        avviso("voce_dell_altro_documento",
               apici(t) + " è una voce della descrizione " +
                   (documento_ == doc::linea ? "del treno" : "della linea") + ": qui è ignorata");
        (documento_ == doc::linea ? voci_treno_in_linea_ : voci_linea_in_treno_) += 1;
        return;
    }
    if (documento_ == doc::linea && (generale ? e_chiave_linea(f) : false)) {
        avviso("sezione_sbagliata", apici(t) + " è una voce della linea fuori dalla sua sezione: qui è ignorata");
        return;
    }
    if (documento_ == doc::linea && !generale) {
        if (forma_canonica(grammatica::linea_generale, t)) {
            avviso("sezione_sbagliata", apici(t) + " è letta solo nella sezione [generale]: qui è ignorata");
            return;
        }
    }
    auto vicina = piu_vicina(t, documento_ == doc::linea ? forme_linea() : forme_treno());
    std::string consiglio;
    // If lowercasing alone makes the text equal the nearest form, only capitals differ. Example:
    // "Pendenza" would get the advice to write it in lowercase.
    if (vicina && minuscole(t) == *vicina)
        consiglio = "; scrivi " + apici(*vicina) + " in minuscolo";
    else if (vicina)
        consiglio = "; forse " + apici(*vicina) + "?";
    else
        consiglio = "; un commento inizia con '-'";
    avviso("parola_sconosciuta", apici(t) + " non è una parola chiave: la riga è ignorata" + consiglio);
}

// Free text that holds a keyword is read as that record.
void controllo::testo_libero(const std::string& f, bool canonica) {
    // A field written exactly in a keyword's form, or a single word, gets no warning. Only text
    // with spaces that still matched a keyword does.
    if (canonica) return;
    const std::string t = minuscole(senza_blank(f));
    if (t.find(' ') == std::string::npos) return;
    avviso_voce("testo_come_voce", apici(senza_blank(f)) + " contiene una parola chiave ed è letto come la voce " +
                                       "corrispondente; se è un commento, fallo iniziare con '-'");
}

}  // namespace verifica
