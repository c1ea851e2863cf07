/*
 * Rebuilds the two text documents, line and train, that a built scenario was compiled from, using
 * its cells, its station table and, when present, its profile, and then checks them by compiling
 * them in memory and comparing the result field by field with the files. The line document is
 * written once. The train document is rebuilt up to six times, once for each guess at which code
 * points the author wrote, and the attempt with the fewest differences is kept. Every writer turns
 * cell indices into metres with metri_per_cella, and most go back one cell, n - 1, to get a
 * board's stated position. The anonymous namespace holds the writers and the comparison;
 * scenario_da_stato and ricostruisci_documenti are the entry points.
 */
#include "ricostruzione.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "code_pass/codici_identita.h"
#include "code_pass/passo_codici.h"
#include "compiler/memorizza_dati.h"
#include "curve.h"
#include "descrizione.h"
#include "line_compiler/procedure_linea.h"
#include "output/formato.h"
#include "reader/grammatica.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"
#include "records/posizioni.h"
#include "records/regole.h"

// User-facing text listing the kinds of built files whose rebuilt documents cannot compile back to
// the same files, for example files built without the profile, where no curve can be recovered.
const char* const casi_senza_ritorno =
    "(1) i file costruiti senza il profilo della linea: le curve non ci sono; "
    "(2) un segnale, o l'inizio o il cartello di avviso di un rallentamento, su cui è caduta dopo la cella di "
    "fermata di una stazione, "
    "o lì un cartello indicatore senza testo seguito da un altro cartello; "
    "(3) un segno di preavviso scritto sopra un altro fuori dall'ordine dei documenti ricostruiti: quello di "
    "una stazione sopra quello di un segnale, o quelli di due segnali vicini scritti non in ordine di posizione; "
    "(4) due montagne che si coprono in parte o del tutto, o due montagne con i segni le cui celle si toccano; "
    "in più ogni file modificato a mano e ogni costruzione finita con un errore";

namespace {

// ---- writing the documents ----

namespace gr = grammatica;

std::string numero(int64_t v) { return std::to_string(v); }

/// How the reference writes a keyword, and the section it goes in.
std::string_view forma(gr::voce v) { return gr::forma_di(v); }
// The section header line that a keyword's records go under, as the grammar gives it.
std::string_view sezione(gr::voce v) { return gr::sezione_di(v); }

/// "km 1+250", as the line's positions are told along the railway.
std::string km_linea(int64_t metri) { return km(metri, '+'); }

/// A text field as the reader gives it back: plain when it can be, else
/// between double quotes.
std::string campo_testo(const std::string& t) {
    // Quoting is needed when the text has a comma, CR or LF, or starts with a space or a double
    // quote, so the reader does not split it or trim it. For example "Roma, Termini" comes out as
    // "\"Roma, Termini\"", while "Roma" stays plain, and so does an empty text.
    const bool semplice = t.find_first_of(",\r\n") == std::string::npos && (t.empty() || (t[0] != ' ' && t[0] != '"'));
    return semplice ? t : "\"" + t + "\"";
}

/// A document being written: lines closed by CR LF.
class documento {
public:
    // Every line, records and section headers alike, ends in CR LF.
    void riga(std::string_view testo) {
        testo_ += testo;
        testo_ += "\r\n";
    }
    /// A comment line: one field, so no comma and no line end in it.
    void commento(std::string testo) {
        // A comma or a line end would split the comment into more fields or more lines, so each
        // one becomes a space before the "- " marker is added.
        for (char& ch : testo)
            if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
        riga("- " + testo);
    }
    /// A record: the key, its values, and a comment field saying what it is.
    void voce(std::string_view chiave, const std::vector<std::string>& valori, const std::string& commento) {
        // The record comes out as the key, then each value after ",  ", then ",  - " and the
        // comment. For example voce("K", {"1","2"}, "x") writes "K,  1,  2,  - x".
        std::string r(chiave);
        for (const std::string& v : valori) r += ",  " + v;
        r += ",  - " + commento;
        riga(r);
    }
    const std::string& testo() const { return testo_; }

private:
    std::string testo_;
};

// ---- the runs of one per-cell value ----

/// The lines "from position P on, the value is X" that fill cells 0..last
/// with `codici` as the gradient, speed and adhesion lines do: each line
/// fills the cells from the cursor up to its own cell with the value before
/// it, and the closing step fills up to the fourth-last cell (ultima_cella -
/// 3) with the last value. Cells past that bound are reached only by lines
/// that do not advance the position, one cell each.
std::vector<std::pair<int64_t, int64_t>> linee_profilo(const std::vector<int64_t>& codici) {
    // A per-cell vector with fewer than 4 cells gives no lines. Otherwise the cursor lines cover
    // cells 0 to ultima - 3. For example, with 10 codes [2,2,5,5,5,5,5,0,0,0] the result is (0,2)
    // and (2*metri_per_cella,5), and no tail is written because cells 7 to 9 are all 0.
    const int64_t ultima = static_cast<int64_t>(codici.size()) - 1;
    std::vector<std::pair<int64_t, int64_t>> linee;  // (position m, code)
    if (ultima < 3) return linee;
    // The last three cells lie beyond the closing bound, so a nonzero value there can only be
    // written by one line per cell.
    const bool coda = codici[static_cast<size_t>(ultima - 2)] != 0 || codici[static_cast<size_t>(ultima - 1)] != 0 ||
                      codici[static_cast<size_t>(ultima)] != 0;
    linee.push_back({0, codici[0]});
    // A line is written only where the value changes from the cell before. The first cell always
    // gets the line at position 0.
    for (int64_t n = 1; n <= ultima - 3; ++n)
        if (codici[static_cast<size_t>(n)] != codici[static_cast<size_t>(n - 1)])
            linee.push_back({metri_per_cella * n, codici[static_cast<size_t>(n)]});
    if (coda) {
        // All three tail lines share the position of cell ultima - 2. Since they do not move the
        // cursor, each one fills one cell in turn, cells ultima - 2, ultima - 1 and ultima.
        const int64_t p = metri_per_cella * (ultima - 2);
        for (int64_t n = ultima - 2; n <= ultima; ++n) linee.push_back({p, codici[static_cast<size_t>(n)]});
    }
    return linee;
}

/// The same, without a lone line that gives the value the cells have
/// with no line at all (`vuoto`): an author leaves such a section empty.
std::vector<std::pair<int64_t, int64_t>> linee_profilo(const std::vector<int64_t>& codici, int64_t vuoto) {
    std::vector<std::pair<int64_t, int64_t>> linee = linee_profilo(codici);
    // Only a result made of a single line equal to vuoto is dropped. A longer result keeps its
    // first line even when that line equals vuoto.
    if (linee.size() == 1 && linee[0].second == vuoto) linee.clear();
    return linee;
}

// ---- the line description ----

struct contesto {
    const scenario& s;
    int64_t ultima_cella = 0;
    // Looks up cell n and table entry e with no bounds check, so callers keep n within celle and e
    // within tabella.
    const cella& cl(int64_t n) const { return s.celle[static_cast<size_t>(n)]; }
    const voce_stazione& voce(int e) const { return s.tabella[static_cast<size_t>(e)]; }
};

// Writes the three progressive-distance records, which are stored in the three table entries
// starting at voce_progressiva_tre. When all nine of their fields are 0 nothing is written.
void progressive(const contesto& c, documento& d) {
    const voce_stazione* v[3] = {&c.voce(voce_progressiva_tre), &c.voce(voce_progressiva_tre + 1),
                                 &c.voce(voce_progressiva_tre + 2)};
    if (v[0]->inizio_m == 0 && v[0]->fine_m == 0 && v[0]->posizione_m == 0 && v[1]->inizio_m == 0 &&
        v[1]->fine_m == 0 && v[1]->posizione_m == 0 && v[2]->inizio_m == 0 && v[2]->fine_m == 0 &&
        v[2]->posizione_m == 0)
        return;
    // The stored triples are sorted, the flag's 100 added: the lines are
    // the triples before that, in whichever order sorts back to the same.
    struct terna {
        int64_t posizione, valore, segnale;
    };
    auto prima = [](const voce_stazione& x) {
        // Takes the flag's addition back off. When posizione_m is 1, aggiunta_progressiva_segnata
        // is subtracted from fine_m; any other flag leaves fine_m as stored.
        return terna{x.inizio_m, x.posizione_m == 1 ? int64_t{x.fine_m} - aggiunta_progressiva_segnata : x.fine_m,
                     x.posizione_m};
    };
    // The permutations are tried in lexicographic order, starting from the stored order. If none
    // of them sorts back to the stored entries, scelto stays {0,1,2}.
    std::array<int, 3> ordine = {0, 1, 2};
    std::array<int, 3> scelto = ordine;
    do {
        // Each permutation is put into a fresh compile state, and progressive_ordina then sorts it
        // there as the compiler would.
        stato_compilazione prova;
        for (int i = 0; i < 3; ++i) {
            const terna t = prima(*v[ordine[static_cast<size_t>(i)]]);
            voce_stazione& w = prova.tabella_stazioni[static_cast<size_t>(voce_progressiva_tre + i)];
            w.inizio_m = static_cast<int32_t>(t.posizione);
            w.fine_m = static_cast<int32_t>(t.valore);
            w.posizione_m = static_cast<int32_t>(t.segnale);
        }
        try {
            progressive_ordina(prova);
        } catch (const guasto_esecuzione&) {
            // Inside a do-while, continue jumps to the condition, so next_permutation still moves
            // on to the next order after a failed sort.
            continue;
        }
        // A permutation is accepted only when all three sorted entries match the stored ones field
        // by field.
        bool uguali = true;
        for (int i = 0; i < 3; ++i) {
            const voce_stazione& w = prova.tabella_stazioni[static_cast<size_t>(voce_progressiva_tre + i)];
            uguali = uguali && w.inizio_m == v[i]->inizio_m && w.fine_m == v[i]->fine_m &&
                     w.posizione_m == v[i]->posizione_m;
        }
        if (uguali) {
            scelto = ordine;
            break;
        }
    } while (std::next_permutation(ordine.begin(), ordine.end()));
    // The i-th triple in the chosen order is written under the i-th keyword, so tre, due, uno, in
    // that order.
    static constexpr gr::voce quale[3] = {gr::voce::progressiva_tre, gr::voce::progressiva_due, gr::voce::progressiva_uno};
    for (int i = 0; i < 3; ++i) {
        const terna t = prima(*v[scelto[static_cast<size_t>(i)]]);
        d.voce(gr::forma_di(quale[i]), {numero(t.posizione), numero(t.valore), numero(t.segnale)},
               "dal " + km_linea(t.posizione) + " la progressiva vale " + numero(t.valore) +
                   (t.segnale == 1 ? " piu' " + numero(aggiunta_progressiva_segnata) : ""));
    }
}

// Writes the document start, a comment, the line length and the progressive distances. It then
// writes the backgrounds, held in the scenario entry's inizio_m, posizione_m and fine_m, and the
// in-cab repetition, held in the train entry.
void sezione_generale_linea(const contesto& c, documento& d) {
    const voce_stazione& sc = c.voce(voce_scenario);
    const voce_stazione& tr = c.voce(voce_treno);
    d.riga(gr::inizio_documento);
    d.commento("Linea dello scenario " + sc.nome_voce + " treno " + tr.nome_voce + " ricostruita dai file costruiti");
    // The line's length is held in fine_m of the general entry.
    const int64_t lunghezza = c.voce(voce_generale).fine_m;
    d.voce(forma(gr::voce::lunghezza), {numero(lunghezza)}, "la linea e' lunga " + km_linea(lunghezza));
    progressive(c, d);
    // A value left at 0 is the one the files have with no line at all.
    if (sc.inizio_m != 0) d.voce(forma(gr::voce::sfondo_uno), {numero(sc.inizio_m)}, "primo sfondo");
    if (sc.posizione_m != 0) d.voce(forma(gr::voce::sfondo_due), {numero(sc.posizione_m)}, "secondo sfondo");
    if (sc.fine_m != 0) d.voce(forma(gr::voce::sfondo_tre), {numero(sc.fine_m)}, "terzo sfondo");
    if (tr.inizio_m != 0 || tr.fine_m != 0 || tr.posizione_m != 0) {
        // The repetition keyword has two forms. A stored posizione_m of 9 picks the second form
        // and any other value picks the first, and only the start and end are written as values.
        const int32_t codici = tr.posizione_m == 9 ? 9 : 4;
        d.voce(gr::forme::ripetizione[codici == 9 ? 1 : 0], {numero(tr.inizio_m), numero(tr.fine_m)},
               "ripetizione dei segnali in cabina dal " + km_linea(tr.inizio_m) + " al " + km_linea(tr.fine_m));
    }
}

// Curves exist only in the profile. Without a profile the section is left empty and the missing
// curves are recorded in r.mancanze, so the caller can report that the rebuild is incomplete.
void curve(const contesto& c, documento& d, documenti_ricostruiti& r) {
    d.riga(sezione(gr::voce::curva));
    if (!c.s.profilo) {
        d.commento("curve non ricostruite: i file sono stati costruiti senza il profilo della linea");
        r.mancanze.push_back(
            "le curve: i file sono stati costruiti (o letti) senza il profilo della linea, l'unico che le "
            "contiene; la sezione [curve] è vuota e, compilati con il profilo, i documenti danno una linea "
            "tutta diritta");
        return;
    }
    // The plan fed to the detector as it is read.
    rilevatore_curve rilevatore(c.s.profilo->size());
    // The profile is streamed in batches of 512 rows instead of being held whole.
    std::array<riga_profilo, 512> lotto;
    auto righe = c.s.profilo->righe();
    for (size_t n; (n = righe.prossime(lotto.data(), lotto.size())) != 0;)
        rilevatore.righe(righe.indice() - static_cast<int64_t>(n), lotto.data(), n);
    // fine() closes any curve still open at the end of the plan and must run before curve() is
    // read.
    rilevatore.fine();
    for (const curva_rilevata& k : rilevatore.curve())
        d.voce(gr::forma_curva(k.classe, k.sinistra), {numero(k.inizio_m), numero(k.lunghezza_m())},
               km_linea(k.inizio_m) + " curva a " + (k.sinistra ? "sinistra" : "destra") + " di classe " +
                   numero(k.classe) + " lunga " + numero(k.lunghezza_m()) + " m");
}

// Gathers one byte field of every cell, chosen through a pointer to a member, as a vector of codes
// in cell order.
std::vector<int64_t> codici_cella(const contesto& c, uint8_t cella::*campo) {
    std::vector<int64_t> codici;
    codici.reserve(c.s.celle.size());
    for (const cella& x : c.s.celle) codici.push_back(x.*campo);
    return codici;
}

void pendenze(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::pendenza));
    // A section holding only the code codice_pendenza_zero is left empty. Each code is turned back
    // into a gradient in parts per thousand.
    for (auto [p, codice] : linee_profilo(codici_cella(c, &cella::codice_pendenza), codice_pendenza_zero)) {
        const int64_t g = pendenza_di_codice(codice);
        d.voce(forma(gr::voce::pendenza), {numero(p), numero(g)}, "dal " + km_linea(p) + " pendenza " + numero(g) + " per mille");
    }
}

// Each run of consecutive cells with the same nonzero tipo_montagna becomes one record. A change
// of type ends the run even when the next cell is nonzero.
void montagne(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::montagna));
    const int64_t n_celle = static_cast<int64_t>(c.s.celle.size());
    int64_t fine_precedente = 0;
    bool prima = true;
    for (int64_t a = 0; a < n_celle;) {
        const uint8_t tipo = c.cl(a).tipo_montagna;
        if (tipo == 0) {
            ++a;
            continue;
        }
        int64_t b = a;
        while (b + 1 < n_celle && c.cl(b + 1).tipo_montagna == tipo) ++b;
        bool segni = false;
        // Marks are sought only on every fourth cell from a+3 onward, a+3, a+7 and so on up to b.
        // One cell of type cella_montagna is enough.
        for (int64_t n = a + 3; n <= b; n += 4) segni = segni || c.cl(n).tipo_cella == cella_montagna;
        int64_t inizio = metri_per_cella * a, fine = metri_per_cella * (b + 1);
        // A range this close after the one before gets type 3 whatever it
        // asks; a range of another type moves its start and the previous end
        // as far as their cells allow.
        if (!prima && tipo != tipo_montagna_contigua && inizio - fine_precedente <= distanza_montagne_contigue)
            inizio += 24;
        // The written type folds in the marks. With marks it is tipo + soglia_marcatori_montagna.
        // A type already above the threshold and without marks is written as tipo - 256, so it
        // comes back as the same byte.
        int64_t scritto = tipo;
        if (segni)
            scritto = tipo + soglia_marcatori_montagna;
        else if (tipo > soglia_marcatori_montagna)
            scritto = int64_t{tipo} - 256;
        d.voce(forma(gr::voce::montagna), {numero(inizio), numero(fine), numero(scritto)},
               "montagna di tipo " + numero(tipo) + (segni ? " con i segni" : "") + " dal " + km_linea(inizio) +
                   " al " + km_linea(fine));
        // Remembers this range's end so the next range can be checked for closeness.
        fine_precedente = fine;
        prima = false;
        a = b + 1;
    }
}

/// The packed speed vd / 5 + vs x 20 as a left and a right speed: the two
/// equal when they can be, else the right one 0 when it can be, else below
/// 100.
std::pair<int64_t, int64_t> velocita_cartello(int64_t v) {
    // The two speeds are equal exactly when v = 101*s/5, so a multiple of 101 in 5v gives that
    // shared speed; s = 5 is stored as v = 101. Otherwise vs is floor(v/20), and the branch for
    // negatives makes it round down. For example v = 37 gives (1, 85) and v = -3 gives (-1, 85).
    if (5 * v % 101 == 0) return {5 * v / 101, 5 * v / 101};
    int64_t vs = v >= 0 ? v / 20 : -((-v + 19) / 20);
    return {vs, 5 * (v - 20 * vs)};
}

// For each cella_cartello_v_max, the three packed speeds are split into left and right. valore_4
// holds the left stripes in its tens and the right stripes in its units.
void cartelli(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::indicatori_v_max));
    for (int64_t n = 0; n < static_cast<int64_t>(c.s.celle.size()); ++n) {
        const cella& x = c.cl(n);
        if (x.tipo_cella != cella_cartello_v_max) continue;
        // The board's cell is one past the cell of its stated position, so the position is taken
        // from n - 1.
        const int64_t p = metri_per_cella * (n - 1);
        auto [as, ad] = velocita_cartello(x.valore_1);
        auto [bs, bd] = velocita_cartello(x.valore_2);
        auto [cs, cd] = velocita_cartello(x.valore_3);
        const int64_t strisce_s = x.valore_4 / 10, strisce_d = x.valore_4 % 10;
        d.voce(forma(gr::voce::indicatori_v_max),
               {numero(p), numero(as), numero(bs), numero(cs), numero(strisce_s), numero(ad), numero(bd), numero(cd),
                numero(strisce_d)},
               km_linea(p) + " cartelli di velocita' massima");
    }
}

/// The entries holding board texts, from 80 downward, with the cell that
/// names each (none when a station's stopping cell took it).
std::vector<std::pair<int, std::optional<int64_t>>> testi_dei_cartelli(const contesto& c) {
    // When several indication cells name the same entry, emplace keeps the first one.
    std::map<int, int64_t> nominate;
    for (int64_t n = 0; n < static_cast<int64_t>(c.s.celle.size()); ++n)
        if (c.cl(n).tipo_cella == cella_indicazione) nominate.emplace(c.cl(n).valore_1, n);
    std::vector<std::pair<int, std::optional<int64_t>>> testi;
    // Text entries are taken from prima_voce_indicazione downward. The walk stops at the first
    // entry that has no naming cell and is not a bare name, meaning a name with every other field
    // left at its default.
    for (int e = prima_voce_indicazione; e >= 1; --e) {
        auto it = nominate.find(e);
        if (it != nominate.end()) {
            testi.push_back({e, it->second});
            continue;
        }
        voce_stazione senza_testo = c.voce(e);
        senza_testo.nome_voce.clear();
        if (c.voce(e).nome_voce.empty() || !(senza_testo == voce_stazione{})) break;
        testi.push_back({e, std::nullopt});
    }
    return testi;
}

// Writes one indicator board per text entry. An entry with no naming cell is placed on the next
// station stopping cell in cell order.
void indicazioni(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::cartello_indicatore));
    // A text whose cell a station took: its board stood on a stopping cell.
    std::vector<int64_t> fermate;
    for (int64_t n = 0; n < static_cast<int64_t>(c.s.celle.size()); ++n)
        if (c.cl(n).tipo_cella == cella_stazione) fermate.push_back(n);
    size_t prossima_fermata = 0;
    for (const auto& [e, cella_testo] : testi_dei_cartelli(c)) {
        // When there are more unnamed texts than stopping cells, n stays 0 and the position comes
        // out as -metri_per_cella.
        int64_t n = 0;
        if (cella_testo)
            n = *cella_testo;
        else if (prossima_fermata < fermate.size())
            n = fermate[prossima_fermata++];
        const int64_t p = metri_per_cella * (n - 1);
        d.voce(forma(gr::voce::cartello_indicatore), {numero(p), campo_testo(c.voce(e).nome_voce)},
               km_linea(p) + " cartello indicatore" + (cella_testo ? "" : " coperto dalla fermata di una stazione"));
    }
}

// The sections are written in a fixed order: general, curves, gradients, mountains, speed boards,
// indicator boards. Only curves can add to r.mancanze.
std::string documento_linea(const contesto& c, documenti_ricostruiti& r) {
    documento d;
    sezione_generale_linea(c, d);
    curve(c, d, r);
    pendenze(c, d);
    montagne(c, d);
    cartelli(c, d);
    indicazioni(c, d);
    d.riga(gr::fine_documento);
    return d.testo();
}

// ---- the train description ----

void sezione_generale_treno(const contesto& c, documento& d) {
    // The general entry holds the number of cars in posizione_m and the braked mass in inizio_m.
    // The train entry holds the sand in numero_a and the departure clock in numero_c to numero_e.
    const voce_stazione& g = c.voce(voce_generale);
    const voce_stazione& tr = c.voce(voce_treno);
    d.riga(gr::inizio_documento);
    d.commento("Treno " + tr.nome_voce + " dello scenario " + c.voce(voce_scenario).nome_voce +
           " ricostruito dai file costruiti");
    // A value left at 0 is the one the files have with no line at all.
    if (g.posizione_m != 0) d.voce(forma(gr::voce::vetture), {numero(g.posizione_m)}, numero(g.posizione_m) + " vetture");
    if (g.inizio_m != 0)
        d.voce(forma(gr::voce::massa_frenata), {numero(g.inizio_m)}, "massa frenata " + numero(g.inizio_m) + " per cento");
    if (tr.numero_a != 0) d.voce(forma(gr::voce::sabbia), {numero(tr.numero_a)}, "sabbia");
    if (tr.numero_c != 0 || tr.numero_d != 0 || tr.numero_e != 0)
        d.voce(forma(gr::voce::orologio), {numero(tr.numero_c), numero(tr.numero_d), numero(tr.numero_e)}, "ora di partenza");
}

void aderenze_velocita(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::aderenza));
    // Adhesion and speed both treat code 0 as the value with no line at all. Speed codes are
    // turned back into km/h.
    for (auto [p, codice] : linee_profilo(codici_cella(c, &cella::codice_aderenza), 0))
        d.voce(forma(gr::voce::aderenza), {numero(p), numero(codice)}, "dal " + km_linea(p) + " aderenza " + numero(codice));
    d.riga(sezione(gr::voce::velocita));
    for (auto [p, codice] : linee_profilo(codici_cella(c, &cella::codice_velocita), 0))
        d.voce(forma(gr::voce::velocita), {numero(p), numero(velocita_di_codice(codice))},
               "dal " + km_linea(p) + " limite " + numero(velocita_di_codice(codice)) + " km/h");
}

// Station entries run from 1 up to just below the lowest text entry, or up to
// prima_voce_indicazione when there are no texts. Trailing entries that are entirely default are
// dropped, but default entries in the middle are still written.
void stazioni(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::stazione));
    const auto testi = testi_dei_cartelli(c);
    const int ultima_possibile = testi.empty() ? prima_voce_indicazione : testi.back().first - 1;
    int ultima = 0;
    for (int e = 1; e <= ultima_possibile; ++e)
        if (!(c.voce(e) == voce_stazione{})) ultima = e;
    for (int e = 1; e <= ultima; ++e) {
        const voce_stazione& v = c.voce(e);
        const int64_t p = v.posizione_m;
        const bool da_5_a_8 = categoria_5_6(v.tipo_voce) || categoria_7_8(v.tipo_voce);
        // Categories 5 to 8 store their start one full length before the position. The others
        // store it half a length before, so p = 1000 and inizio_m = 900 give a length of 200.
        const int64_t lunghezza = da_5_a_8 ? p - v.inizio_m : 2 * (p - v.inizio_m);
        int64_t opzione_d = v.opzione_d;
        // The first station loses its field 6, but its area keeps the 50 m it gave.
        if (e == 1 && !da_5_a_8)
            opzione_d = int64_t{v.fine_m} - (p + lunghezza / 2) == prolungamento_opzione_d ? 1 : 0;
        const int64_t t = v.tempo_s;
        // Seconds are split into hours, minutes and seconds, so 3725 becomes 1, 2 and 5.
        const int64_t ore = t / 3600, minuti = t % 3600 / 60, secondi = t % 60;
        d.voce(forma(gr::voce::stazione),
               {numero(p), numero(v.tipo_voce), numero(lunghezza), numero(v.opzione_a), numero(v.opzione_e),
                numero(opzione_d), numero(v.numero_a), numero(v.numero_b), numero(v.opzione_b), numero(v.numero_c),
                numero(v.numero_d), numero(v.numero_e), numero(v.opzione_c), numero(ore), numero(minuti),
                numero(secondi), campo_testo(v.nome_voce)},
               km_linea(p) + " stazione di categoria " + numero(v.tipo_voce));
    }
}

// Rebuilds each slowdown from its start cell. Its end, warning board and approach steps are found
// by searching nearby cells for matching values.
void rallentamenti(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::rallentamento));
    const int64_t n_celle = static_cast<int64_t>(c.s.celle.size());
    std::set<int64_t> fini_usate;
    // fini_usate stops two starts with the same values from claiming the same end cell.
    for (int64_t n = 0; n < n_celle; ++n) {
        const cella& inizio = c.cl(n);
        if (inizio.tipo_cella != cella_inizio_rallentamento) continue;
        // Its end: the nearest unused end cell of the same values, after it
        // when there is one.
        std::optional<int64_t> fine;
        for (int64_t m = n + 1; m < n_celle && !fine; ++m) {
            const cella& x = c.cl(m);
            if (x.tipo_cella == cella_fine_rallentamento && !fini_usate.count(m) && x.valore_1 == inizio.valore_1 &&
                x.valore_2 == inizio.valore_2 && x.valore_3 == inizio.valore_3)
                fine = m;
        }
        for (int64_t m = n - 1; m >= 0 && !fine; --m) {
            const cella& x = c.cl(m);
            if (x.tipo_cella == cella_fine_rallentamento && !fini_usate.count(m) && x.valore_1 == inizio.valore_1 &&
                x.valore_2 == inizio.valore_2 && x.valore_3 == inizio.valore_3)
                fine = m;
        }
        if (fine) fini_usate.insert(*fine);
        // With no matching end cell, the end is taken to be the start cell itself.
        const int64_t cella_fine = fine.value_or(n);
        // The warning board (from 1501 m on) and the approach steps stand
        // 24 and 25 cells before the start, one cell off either way when the
        // position lies halfway between two cells: the position is the one
        // nearest the start cell's own metre that puts them where they are.
        std::optional<int64_t> avviso, gradino;
        // If several cells in the window match, the last one, nearest the start, is kept. The same
        // goes for the step search below.
        for (int64_t m = n - 25; m <= n - 23; ++m)
            if (m >= 0 && c.cl(m).tipo_cella == cella_avviso_rallentamento && c.cl(m).valore_1 == inizio.valore_1 &&
                c.cl(m).valore_2 == inizio.valore_2)
                avviso = m;
        for (int64_t m = n - 26; m <= n - 24; ++m)
            if (m >= 3 && c.cl(m).tipo_cella == cella_gradino_rallentamento && c.cl(m).valore_1 == 1 &&
                c.cl(m - 3).tipo_cella == cella_gradino_rallentamento && c.cl(m - 3).valore_1 == 4)
                gradino = m;
        int64_t x = metri_per_cella * (n - 1);
        // The offsets are tried nearest first. A candidate metre is accepted only when it maps to
        // start cell n and celle_di_rallentamento predicts the same warning presence, warning cell
        // and step cell that were found. If none fits, x stays at the start cell's own metre.
        for (int64_t scarto : {0, 1, -1, 25, -25, 24, -24, 26, -26}) {
            const int64_t prova = metri_per_cella * (n - 1) + scarto;
            if (cella_con_uno(prova) != n) continue;
            const celle_rallentamento attese = celle_di_rallentamento(prova, 0);
            if (attese.con_avviso != avviso.has_value()) continue;
            if (avviso && attese.avviso != *avviso) continue;
            if (gradino && attese.gradino != *gradino) continue;
            x = prova;
            break;
        }
        // The steps flag is written as set only when both the steps and the warning board were
        // found.
        const bool gradini = gradino.has_value() && avviso.has_value();
        // Any length that ends in the end cell: a whole number of 50 m when
        // one does.
        int64_t lunghezza = metri_per_cella * (cella_fine - 1) - x;
        // The length is moved by at most 25 m, toward the first offset from -25 that gives a
        // multiple of metri_per_cella still ending in the end cell. If none does, the measured
        // length stays.
        for (int64_t scarto = -25; scarto <= 25; ++scarto)
            if ((lunghezza + scarto) % metri_per_cella == 0 && cella_con_uno(x + lunghezza + scarto) == cella_fine) {
                lunghezza += scarto;
                break;
            }
        // The fields are written in this order: position, speed (valore_1), length, valore_3,
        // steps flag, valore_2.
        d.voce(forma(gr::voce::rallentamento),
               {numero(x), numero(inizio.valore_1), numero(lunghezza), numero(inizio.valore_3), numero(gradini ? 1 : 0),
                numero(inizio.valore_2)},
               km_linea(x) + " rallentamento a " + numero(inizio.valore_1) + " km/h per " + numero(lunghezza) + " m");
    }
}

void segnali(const contesto& c, documento& d) {
    d.riga(sezione(gr::voce::segnale));
    for (int64_t n = 0; n < static_cast<int64_t>(c.s.celle.size()); ++n) {
        const cella& x = c.cl(n);
        if (x.tipo_cella != cella_segnale) continue;
        const int64_t p = metri_per_cella * (n - 1);
        // valore_4 is rapp x 10 + sx x 3 + dx; the approach markers 100 to
        // 400 m before hold (sx x 3 + dx) x 10 + 1..4 and tell the two apart.
        const int64_t v4 = x.valore_4;
        // Counts how many approach-marker cells, from b = 1 to preavvisi_di_segnale, hold q*10 + b
        // as a byte, for a candidate q.
        auto segni_concordi = [&](int64_t q) {
            int conta = 0;
            for (int32_t b = 1; b <= preavvisi_di_segnale; ++b) {
                const int64_t m = cella_preavviso_di_segnale(n, b);
                if (m >= 0 && c.cl(m).preavviso == static_cast<uint8_t>(q * 10 + b)) ++conta;
            }
            return conta;
        };
        // The first guess is v4's last digit in the range 0 to 9. A candidate from -30 to 60 with
        // the same last digit replaces it only when strictly more markers agree, so ties keep the
        // earlier guess. For example v4 = 47 with markers 171 to 174 gives q = 17 and rapp = 3.
        int64_t q = ((v4 % 10) + 10) % 10;
        int migliore = segni_concordi(q);
        for (int64_t prova = -30; prova <= 60; ++prova) {
            if ((v4 - prova) % 10 != 0) continue;
            const int conta = segni_concordi(prova);
            if (conta > migliore) migliore = conta, q = prova;
        }
        const int64_t rapp = (v4 - q) / 10;
        int64_t sx, dx;
        // A nonzero tempo_segnale fixes sx at 2 and leaves dx = q - 6. Otherwise a non-negative q
        // splits as sx*3 + dx, and a negative q becomes dx with sx 0.
        if (x.tempo_segnale != 0)
            sx = 2, dx = q - 6;
        else if (q >= 0)
            sx = q / 3, dx = q % 3;
        else
            sx = 0, dx = q;
        int64_t tempo = 0;
        if (sx == sx_con_tempo)
            tempo = x.tempo_segnale >= 1 && x.tempo_segnale < tempo_minimo_segnale ? x.tempo_segnale + 256 : x.tempo_segnale;
        // Each of valore_1 to valore_3 holds a left aspect in its tens and a right aspect in its
        // units.
        auto parti = [](int64_t v) { return std::pair<int64_t, int64_t>{v / 10, v % 10}; };
        auto [s1, d1] = parti(x.valore_1);
        auto [s2, d2] = parti(x.valore_2);
        auto [s3, d3] = parti(x.valore_3);
        d.voce(forma(gr::voce::segnale),
               {numero(p), numero(sx), numero(s1), numero(s2), numero(s3), numero(rapp), numero(dx), numero(d1),
                numero(d2), numero(d3), numero(tempo)},
               km_linea(p) + " segnale");
    }
}

void codici(const contesto& c, documento& d, const std::set<int64_t>& dell_autore) {
    d.riga(sezione(gr::voce::abbattimento));
    for (int64_t n : dell_autore) {
        const cella& x = c.cl(n);
        // Code points use metri_per_cella*n, with no step back of one cell as the boards have.
        const int64_t p = metri_per_cella * n;
        int64_t valore = 0;
        // Only cella_codice_con_valore carries a value. A stored value of 0 or below has 65536
        // added, so it is written as its unsigned 16-bit form.
        if (x.tipo_cella == cella_codice_con_valore) valore = x.valore_1 > 0 ? x.valore_1 : int64_t{x.valore_1} + 65536;
        d.voce(forma(gr::voce::abbattimento), {numero(p), numero(valore)},
               km_linea(p) + " punto di codice" + (valore ? " di valore " + numero(valore) : " senza valore"));
    }
}

// Unlike the line document, this document depends on which code cells are taken to be the
// author's, so it is rebuilt once for each guess.
std::string documento_treno(const contesto& c, const std::set<int64_t>& codici_autore) {
    documento d;
    sezione_generale_treno(c, d);
    aderenze_velocita(c, d);
    stazioni(c, d);
    rallentamenti(c, d);
    segnali(c, d);
    codici(c, d, codici_autore);
    d.riga(gr::fine_documento);
    return d.testo();
}

// ---- the check: the documents compiled in memory, held against the files ----

struct compilato {
    stato_compilazione s;
    std::vector<cella> prima_del_passo;
};

// Compiles the rebuilt texts through an in-memory file system under "/documenti", named with the
// scenario's and train's names from the table, and builds the profile only when the files have
// one.
void compila(compilato& k, const scenario& sc, const std::string& linea, const std::string& treno) {
    piattaforma::file_in_memoria fs;
    stato_compilazione& s = k.s;
    s.cartella = "/documenti";
    s.nome_scenario = sc.tabella[voce_scenario].nome_voce;
    s.numero_treno = sc.tabella[voce_treno].nome_voce;
    s.file = &fs;
    fs.file[percorso_linea_txt(s)] = linea;
    fs.file[percorso_treno_txt(s)] = treno;
    s.genera_profilo = sc.profilo ? 1 : 0;
    memorizza_dati(s);
    // fs is a local, so the state's pointer to it is cleared before the function returns.
    s.file = nullptr;
    // If compiling produced no cells, prima_del_passo stays empty and the caller stops retrying.
    if (s.celle.empty()) return;
    // The cells are copied before posiziona_codici so the caller can tell which code cells the
    // pass added.
    k.prima_del_passo = s.celle;
    posiziona_codici(s);
    // A slot already taken is stamped over by nothing: the comparison shows it.
    static_cast<void>(timbra_identita(s));
}

class confronto {
public:
    explicit confronto(documenti_ricostruiti& r) : r_(r) {}
    // Every difference is counted, but only the first differenze_elencate are kept with their
    // details.
    void segna(const std::string& file, const std::string& dove, const std::string& campo, const std::string& nel_file,
               const std::string& dai_documenti) {
        ++r_.differenze_totali;
        if (r_.differenze.size() < differenze_elencate)
            r_.differenze.push_back({file, dove, campo, nel_file, dai_documenti});
    }

private:
    documenti_ricostruiti& r_;
};

// Returns the part after the last '/' or '\\', or the whole path when there is neither.
std::string nome_file(const std::string& percorso) {
    const size_t separatore = percorso.find_last_of("/\\");
    return separatore == std::string::npos ? percorso : percorso.substr(separatore + 1);
}

void confronta_celle(const scenario& sc, const stato_compilazione& s, confronto& f) {
    const std::string file = nome_file(sc.nomi.celle);
    // The walk goes to the longer of the two cell vectors. A cell present on only one side is
    // reported once, as a whole, instead of field by field.
    const size_t n = std::max(sc.celle.size(), s.celle.size());
    const cella vuota{};
    for (size_t i = 0; i < n; ++i) {
        const cella& a = i < sc.celle.size() ? sc.celle[i] : vuota;
        const cella& b = i < s.celle.size() ? s.celle[i] : vuota;
        if (a == b && i < sc.celle.size() && i < s.celle.size()) continue;
        const std::string dove = "cella " + numero(static_cast<int64_t>(i));
        if (i >= sc.celle.size() || i >= s.celle.size()) {
            f.segna(file, dove, "(cella)", i < sc.celle.size() ? "presente" : "assente",
                    i < s.celle.size() ? "presente" : "assente");
            continue;
        }
#define CAMPO(x) \
    if (a.x != b.x) f.segna(file, dove, #x, numero(a.x), numero(b.x));
        CAMPO(tipo_cella) CAMPO(valore_1) CAMPO(valore_2) CAMPO(valore_3) CAMPO(valore_4) CAMPO(tempo_segnale)
        CAMPO(preavviso) CAMPO(tipo_montagna) CAMPO(codice_velocita) CAMPO(codice_pendenza) CAMPO(codice_aderenza)
#undef CAMPO
    }
}

void confronta_tabella(const scenario& sc, const stato_compilazione& s, confronto& f) {
    const std::string file = nome_file(sc.nomi.tabella);
    // Entries are compared by index across the table read from the files and the compiled table,
    // and the name is compared as text.
    for (size_t i = 0; i < sc.tabella.size(); ++i) {
        const voce_stazione& a = sc.tabella[i];
        const voce_stazione& b = s.tabella_stazioni[i];
        if (a == b) continue;
        const std::string dove = "voce " + numero(static_cast<int64_t>(i));
#define CAMPO(x) \
    if (a.x != b.x) f.segna(file, dove, #x, numero(a.x), numero(b.x));
        CAMPO(tipo_voce) CAMPO(inizio_m) CAMPO(fine_m) CAMPO(posizione_m) CAMPO(opzione_a) CAMPO(numero_a)
        CAMPO(numero_b) CAMPO(numero_c) CAMPO(numero_d) CAMPO(numero_e) CAMPO(opzione_b) CAMPO(opzione_c)
        CAMPO(opzione_d) CAMPO(opzione_e) CAMPO(tempo_s)
#undef CAMPO
        if (a.nome_voce != b.nome_voce) f.segna(file, dove, "nome_voce", a.nome_voce, b.nome_voce);
    }
}

std::string valore(const valore_profilo& v) {
    if (v.tag == valore_profilo::vuoto) return "vuoto";
    char b[40];
    // %.17g prints enough digits that any double reads back to the same value.
    std::snprintf(b, sizeof b, "%.17g", v.numero);
    return b;
}

bool stesso(const valore_profilo& a, const valore_profilo& b) {
    // Numbers are compared bit for bit, so 0.0 and -0.0 differ, while two NaNs with the same bits
    // are equal.
    return a.tag == b.tag && std::bit_cast<uint64_t>(a.numero) == std::bit_cast<uint64_t>(b.numero);
}

void confronta_profilo(const scenario& sc, const stato_compilazione& s, confronto& f) {
    if (!sc.profilo) return;
    const std::string file = nome_file(sc.nomi.profilo);
    // The plan of the files read and the compiled plan walked side by side,
    // row by row, neither held whole.
    const int64_t righe = sc.profilo->size();
    auto lettore = sc.profilo->righe();
    cammino_profilo cammino(s.profilo_linea);
    constexpr size_t lotto = 256;
    double x[lotto], y[lotto];
    size_t pronti = 0, letti = 0;
    const int64_t n = std::max<int64_t>(righe, s.profilo_linea.righe());
    for (int64_t r = 0; r < n; ++r) {
        riga_profilo b{};
        if (r < s.profilo_linea.righe()) {
            // The first two compiled rows are the integer rows (0, r), present only up to
            // righe_iniziali. Rows from 2 to fine_punti come from the plan walk, fetched 256 at a
            // time. Later rows are empty.
            if (r < 2) {
                if (r < s.profilo_linea.righe_iniziali())
                    b = {valore_profilo::da_intero(0), valore_profilo::da_intero(static_cast<int16_t>(r))};
            } else if (r < s.profilo_linea.fine_punti()) {
                if (letti == pronti) pronti = cammino.prossimi(x, y, lotto), letti = 0;
                b = {valore_profilo::da_doppio(x[letti]), valore_profilo::da_doppio(y[letti])};
                ++letti;
            }
        }
        riga_profilo a{};
        if (r < righe) lettore.prossima(a);
        for (size_t col = 0; col < 2; ++col)
            if (!stesso(a[col], b[col])) f.segna(file, "riga " + numero(r), col == 0 ? "x" : "y", valore(a[col]), valore(b[col]));
    }
}

/// Compiles the documents and counts the differences into `r`.
void verifica(const scenario& sc, documenti_ricostruiti& r, compilato& k) {
    // Compiles first, then clears the previous counts. A compile error code counts as one
    // difference on top of the field comparisons.
    compila(k, sc, r.linea, r.treno);
    r.differenze.clear();
    r.differenze_totali = 0;
    confronto f(r);
    if (k.s.codice_errore != 0)
        f.segna("", "compilazione", "codice_errore", "0", numero(k.s.codice_errore));
    confronta_celle(sc, k.s, f);
    confronta_tabella(sc, k.s, f);
    confronta_profilo(sc, k.s, f);
}

}  // namespace

// Builds a scenario from a compile state. The profile is encoded and attached only when
// genera_profilo is set.
scenario scenario_da_stato(const stato_compilazione& s) {
    scenario sc;
    sc.celle = s.celle;
    sc.tabella = s.tabella_stazioni;
    if (s.genera_profilo != 0)
        sc.profilo.emplace(profilo_di("profilo", codifica_profilo(s.profilo_linea), s.profilo_linea.righe()));
    return sc;
}

documenti_ricostruiti ricostruisci_documenti(const scenario& sc) {
    // ultima_cella is the index of the last cell, which is -1 when there are no cells.
    contesto c{sc, static_cast<int64_t>(sc.celle.size()) - 1};
    documenti_ricostruiti r;
    r.nome = sc.tabella[voce_scenario].nome_voce;
    r.numero = sc.tabella[voce_treno].nome_voce;
    r.linea = documento_linea(c, r);

    // The code points: the files hold the author's and the placement pass's
    // alike. A code point of 180 may be either; every other one is the
    // author's. The pass is run on the author's ones until it puts its own
    // exactly where the files have the rest.
    std::set<int64_t> tutti, certi;
    // tutti collects every code cell, and certi those that cannot have come from the pass: cells
    // without a value, or whose value differs from valore_codice_posato.
    for (int64_t n = 0; n < static_cast<int64_t>(sc.celle.size()); ++n) {
        const cella& x = sc.celle[static_cast<size_t>(n)];
        if (x.tipo_cella != cella_codice_con_valore && x.tipo_cella != cella_codice_senza_valore) continue;
        tutti.insert(n);
        if (x.tipo_cella == cella_codice_senza_valore || x.valore_1 != valore_codice_posato) certi.insert(n);
    }
    std::set<int64_t> autore = certi;
    std::optional<documenti_ricostruiti> migliore;
    std::set<std::set<int64_t>> provati;
    // There are at most six attempts, and the loop also stops as soon as a guess repeats. Because
    // provati starts empty, the first attempt always runs, so migliore is always set by the
    // return.
    for (int volta = 0; volta < 6 && provati.insert(autore).second; ++volta) {
        documenti_ricostruiti prova = r;
        prova.treno = documento_treno(c, autore);
        compilato k;
        verifica(sc, prova, k);
        // An attempt replaces the best one only with strictly fewer differences, so among equals
        // the earliest attempt is kept.
        const bool meglio = !migliore || prova.differenze_totali < migliore->differenze_totali;
        if (meglio) migliore = prova;
        if (prova.differenze_totali == 0 || k.prima_del_passo.empty()) break;
        // The pass's own: code cells after the pass that were not before it.
        std::set<int64_t> dal_passo;
        for (size_t n = 0; n < k.s.celle.size() && n < k.prima_del_passo.size(); ++n)
            if (k.s.celle[n].tipo_cella == cella_codice_con_valore &&
                k.prima_del_passo[n].tipo_cella != cella_codice_con_valore)
                dal_passo.insert(static_cast<int64_t>(n));
        // The next guess is certi plus every code cell the pass did not produce this time. For
        // example, with tutti {10,40,90} and certi {10}, a pass that produced 40 gives the guess
        // {10,90}.
        std::set<int64_t> prossimo = certi;
        for (int64_t n : tutti)
            if (!dal_passo.count(n)) prossimo.insert(n);
        autore = prossimo;
    }
    return *migliore;
}
