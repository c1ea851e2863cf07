/*
 * Turns a scenario's description, and the track plan stored with it, into one SVG drawing. The
 * drawing has a title, a legend, strips along the km (curves, mountains, gradient with elevation,
 * speed with slowdowns, adhesion, km ticks, items by kind) and, below them, the plan in a panel
 * shaped to its extent. The plan is read twice in batches: first to count its drawable rows and
 * find their box, which fixes the panel's and the drawing's height, then to draw it. On the second
 * reading the points are thinned and simplified before they become polylines. disegno_svg and
 * pagina_html both wrap svg_interno; the page adds the text listing under the drawing.
 */
#include "disegno.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "elenco.h"
#include "records/posizioni.h"
#include "records/regole.h"

namespace {

// Layout, in SVG pixels: a diagram along the km, strip under strip, then the
// track plan in a panel of its own shape.
constexpr double larghezza = 1400;
// The strips span 1400 - 130 - 70 = 1200 px between the margins; the left margin holds each
// strip's name and unit, the right one the elevation labels.
constexpr double margine_sx = 130, margine_dx = 70;
constexpr double legenda_y = 48;
constexpr double stazioni_basso = 190;  // station names stand above this line
constexpr double segnali_y = 204;
constexpr double cartelli_y = 222;      // board squares; their labels run down from here
constexpr double curve_alto = 324, curve_basso = 374;
// The y values below stack the strips downward in drawing order; moving one strip means moving
// those under it, the end-of-line rule (segnali_y to codici_y) and the km labels.
constexpr double montagne_alto = 386, montagne_basso = 404;
constexpr double pendenza_alto = 422, pendenza_basso = 532;
constexpr double velocita_alto = 552, velocita_basso = 662;
constexpr double aderenza_alto = 682, aderenza_basso = 732;
constexpr double codici_y = 746;
constexpr double km_y = 776;
constexpr double pianta_alto = 824;
constexpr size_t etichetta_cartello_massima = 28;  // bytes; the tooltip has the whole text
constexpr size_t etichetta_stazione_massima = 30;
constexpr double spazio_nomi = 120;  // beside the plan, for the station names
constexpr double pianta_massima = 560;  // the tallest the plan's panel gets
constexpr double pianta_minima = 140;
// The dropped points of the plan lie within this distance of the kept line;
// with the coordinates written to 0.1 px the error stays under half a pixel.
constexpr double tolleranza_pianta = 0.4;

// Whole-number text for axis labels; %.0f rounds, so 12.5 gives "12" under round-half-even and
// 13.5 gives "14".
std::string n0(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}

// Coordinates are written with one decimal, which the plan's tolerance of 0.4 px counts on:
// rounding adds at most 0.05 px to each point.
std::string n1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

/// Text for XML: the five special characters escaped, control bytes shown as '?'.
std::string xml(const std::string& testo) {
    std::string out;
    for (char c : testo) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        // Newlines pass so that tooltip titles keep their line break; bytes from 0x80 up pass
        // untouched, so UTF-8 text survives whole.
        default: out += (static_cast<unsigned char>(c) < 0x20 && c != '\n') ? '?' : c;
        }
    }
    return out;
}

/// At most `massimo` bytes of UTF-8 text, cut before a whole character, with
/// an ellipsis when cut.
std::string accorciato(const std::string& t, size_t massimo) {
    // Text within the limit is returned as is, with no ellipsis.
    if (t.size() <= massimo) return t;
    size_t taglio = massimo;
    while (taglio > 0 && (static_cast<unsigned char>(t[taglio]) & 0xC0) == 0x80) --taglio;
    return t.substr(0, taglio) + "…";
}

/// Distance of p from the segment a-b.
double distanza(const punto& p, const punto& a, const punto& b) {
    // The projection of p onto the line a-b is a fraction t of the segment; clamping t to 0..1
    // measures to the nearer end when the foot falls outside.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    // A segment of zero length (a equals b) has no direction; t is 0 and the distance is taken to
    // a.
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// A linear map from metres along the line to x pixels across the strips' width; metri_totali must
// not be 0, which disegna_diagramma keeps by counting at least one cell.
struct scala_distanza {
    double metri_totali;
    // For example, with 10,000 total metres, 5,000 m lands at 130 + 1200 * 0.5 = 730 px.
    double x(double metri) const { return margine_sx + (larghezza - margine_sx - margine_dx) * metri / metri_totali; }
};

// The tooltip: position, kind and the listing's line for the item, escaped once here, so callers
// put it inside <title> as it is.
std::string titolo_oggetto(const oggetto_linea& o) {
    std::string t = km(o.metri);
    t += " - ";
    t += nome_genere(o.genere);
    t += '\n';
    t += riga_oggetto(o);
    return xml(t);
}

const char* colore(genere_oggetto g) {
    switch (g) {
    case genere_oggetto::stazione: return "#1f4e9c";
    case genere_oggetto::segnale: return "#c0392b";
    case genere_oggetto::cartello_v_max: return "#7d3c98";
    case genere_oggetto::indicazione: return "#117a65";
    case genere_oggetto::codice: return "#b9770e";
    case genere_oggetto::rallentamento: return "#e67e22";
    case genere_oggetto::curva: return "#555";
    }
    // Reached only by a value outside the enum's cases.
    return "#000";
}

// The marks, one function each: the legend draws the very same shapes.
std::string segno_stazione(double x, double y, double r = 5) {
    return "<circle cx=\"" + n1(x) + "\" cy=\"" + n1(y) + "\" r=\"" + n1(r) + "\" fill=\"" +
           colore(genere_oggetto::stazione) + "\"/>";
}
std::string segno_segnale(double x, double y) {
    // A triangle with its apex 5 px above y and its base 4 px below, 9 px wide.
    return "<path d=\"M" + n1(x) + "," + n1(y - 5) + " l-4.5,9 h9 z\" fill=\"" + colore(genere_oggetto::segnale) +
           "\"/>";
}
std::string segno_cartello(double x, double y, genere_oggetto g) {
    return "<rect x=\"" + n1(x - 3.5) + "\" y=\"" + n1(y - 3.5) + "\" width=\"7\" height=\"7\" fill=\"" + colore(g) +
           "\"/>";
}
std::string segno_codice(double x, double y, bool dal_passo) {
    // The fill comes from the stylesheet classes: a filled dot for code points from the document,
    // a hollow ring for ones put by the placement pass.
    return "<circle cx=\"" + n1(x) + "\" cy=\"" + n1(y) + "\" r=\"3\" class=\"" +
           (dal_passo ? "punto-passo" : "punto-documento") + "\"/>";
}
std::string linea_legenda(double x, double y, const char* classe) {
    return "<line class=\"" + std::string(classe) + "\" x1=\"" + n1(x - 8) + "\" y1=\"" + n1(y) + "\" x2=\"" +
           n1(x + 8) + "\" y2=\"" + n1(y) + "\"/>";
}
std::string fascia_legenda(double x, double y, const char* classe) {
    return "<rect class=\"" + std::string(classe) + "\" x=\"" + n1(x - 8) + "\" y=\"" + n1(y - 5) +
           "\" width=\"16\" height=\"10\"/>";
}

// A row is drawn only when both its coordinates are present and finite; infinities and
// not-a-numbers would break the box and the scale.
bool riga_disegnabile(const riga_profilo& riga) {
    return riga[0].tag != valore_profilo::vuoto && riga[1].tag != valore_profilo::vuoto &&
           std::isfinite(riga[0].numero) && std::isfinite(riga[1].numero);
}

/// How many rows of the plan are read at a time.
constexpr size_t lotto_righe = 512;

/// The plan's rows with both coordinates, and the box around them.
struct righe_pianta {
    int64_t righe = 0;  // how many
    // Starting at the extremes of double lets the first drawable row set the box; with no drawable
    // rows they stay there, and callers check righe before using them.
    double x0 = std::numeric_limits<double>::max(), x1 = -std::numeric_limits<double>::max();
    double y0 = std::numeric_limits<double>::max(), y1 = -std::numeric_limits<double>::max();
};

righe_pianta trova_righe(const scenario& s) {
    righe_pianta r;
    // Without a plan the box stays empty and righe is 0, which altezza_pianta and disegna_pianta
    // read as "nothing to draw".
    if (!s.profilo) return r;
    // A first reading of the plan, which holds none of it.
    std::array<riga_profilo, lotto_righe> lotto;
    auto righe = s.profilo->righe();
    // Rows come in batches of at most lotto_righe into one fixed array; prossime returns 0 when
    // none are left.
    for (size_t n; (n = righe.prossime(lotto.data(), lotto.size())) != 0;) {
        for (size_t i = 0; i < n; ++i) {
            const riga_profilo& riga = lotto[i];
            if (!riga_disegnabile(riga)) continue;
            ++r.righe;
            r.x0 = std::min(r.x0, riga[0].numero), r.x1 = std::max(r.x1, riga[0].numero);
            r.y0 = std::min(r.y0, riga[1].numero), r.y1 = std::max(r.y1, riga[1].numero);
        }
    }
    return r;
}

/// The panel's height: the plan's own shape at the width there is, within limits.
double altezza_pianta(const righe_pianta& r) {
    // With fewer than two points there is no line to fit, so the panel takes its least height and
    // shows a note instead.
    if (r.righe < 2) return pianta_minima;
    // The plan's width leaves 20 px of margin and spazio_nomi for the station names: 1400 - 130 -
    // 70 - 20 - 120 = 1060 px.
    const double w = larghezza - margine_sx - margine_dx - 20 - spazio_nomi;
    const double dx = std::min(r.x1 - r.x0, 1e12), dy = std::min(r.y1 - r.y0, 1e12);
    // One scale for both axes keeps the plan's shape. Spans are floored at 1 m to avoid dividing
    // by zero and capped at 1e12 so infinite spans stay finite. For example, dx 20,000 m and dy
    // 5,000 m give min(1060/20000, 560/5000) = 0.053, so dy draws 265 px, and the panel is 265 +
    // 20 = 285 px tall.
    const double scala = std::min(w / std::max(dx, 1.0), pianta_massima / std::max(dy, 1.0));
    // The drawn height is kept within 60 to 560 px, plus the 20 px margin that disegna_pianta
    // subtracts again to get its h.
    return std::clamp(dy * scala, 60.0, pianta_massima) + 20;
}

// rp must come from trova_righe on the same scenario s: the second reading depends on the box and
// count found by the first.
void disegna_pianta(std::string& svg, const descrizione_scenario& d, const scenario& s, const righe_pianta& rp,
                    double alto, double basso) {
    svg += "<g class=\"pianta\"><text x=\"" + n1(margine_sx) + "\" y=\"" + n1(alto - 8) +
           "\" class=\"titolo-fascia\">Pianta della linea (x e y in metri; a tratteggio i " +
           std::to_string(tratto_oltre_la_fine) + " m dopo la fine)</text>";
    // Fewer than two drawable rows: a plain frame and a note that tells a plan with no points from
    // no plan at all.
    if (rp.righe < 2) {
        svg += "<rect class=\"cornice\" x=\"" + n1(margine_sx) + "\" y=\"" + n1(alto) + "\" width=\"" +
               n1(larghezza - margine_sx - margine_dx) + "\" height=\"" + n1(basso - alto) + "\"/>";
        svg += "<text x=\"" + n1(larghezza / 2) + "\" y=\"" + n1((alto + basso) / 2) +
               "\" text-anchor=\"middle\" class=\"nota\">" +
               (d.con_profilo ? "profilo della linea senza punti" : "scenario senza profilo della linea") +
               "</text></g>";
        return;
    }
    // Room on the right for the station names beside the track.
    const double w = larghezza - margine_sx - margine_dx - 20 - spazio_nomi, h = basso - alto - 20;
    // Spans beyond any real line are drawn squeezed rather than overflowing.
    const double dx = std::min(rp.x1 - rp.x0, 1e12), dy = std::min(rp.y1 - rp.y0, 1e12);
    // The same scale as altezza_pianta, so the content fits the height given by that function.
    const double scala = std::min(w / std::max(dx, 1.0), h / std::max(dy, 1.0));
    // The panel is as wide and as tall as the plan drawn in it, plus a margin.
    const double ox = margine_sx + 10, oy = basso - 10 - (h - dy * scala) / 2;
    // The frame wraps the plan as drawn, 10 px each side, plus the names' room on the right, not
    // the full strip width.
    svg += "<rect class=\"cornice\" x=\"" + n1(margine_sx) + "\" y=\"" + n1(oy - dy * scala - 10) +
           "\" width=\"" + n1(dx * scala + 20 + spazio_nomi) + "\" height=\"" + n1(dy * scala + 20) + "\"/>";

    auto pixel_di = [&](const riga_profilo& r) {
        // Plan y is flipped (oy minus), so north is up.
        return punto{ox + (r[0].numero - rp.x0) * scala, oy - (r[1].numero - rp.y0) * scala};
    };
    // The line itself (rows up to the line's length), then the 7000 m beyond
    // its end (from that row on), each simplified alone. The rows are thinned
    // as they come, as punti_essenziali's first pass does (a point closer
    // than an eighth of the tolerance to the last one taken is passed over):
    // a million rows never stand in memory, as rows or as pixels.
    struct tratto_pianta {
        std::vector<punto> candidati;
        std::optional<punto> ultimo;  // the last drawable row, when passed over
    };
    // With a tolerance of 0.4 px, a point within 0.05 px of the last one kept is passed over; the
    // other 0.35 px is left to the simplifier.
    const double vicino = tolleranza_pianta / 8;
    // Returns nothing; it either keeps p as a candidate or holds it as the last passed-over point.
    // The point held is replaced by each later passed-over point and cleared when a point is kept,
    // so the final row of a stretch is never lost.
    auto aggiungi = [&](tratto_pianta& t, const punto& p) {
        const double ex = t.candidati.empty() ? 0 : p.x - t.candidati.back().x;
        const double ey = t.candidati.empty() ? 0 : p.y - t.candidati.back().y;
        if (t.candidati.empty() || ex * ex + ey * ey >= vicino * vicino) {
            t.candidati.push_back(p);
            t.ultimo.reset();
        } else {
            t.ultimo = p;
        }
    };
    auto disegna = [&](tratto_pianta& t, const char* classe) {
        // The held last point is added back so that the polyline ends at the stretch's real last
        // row.
        if (t.ultimo) t.candidati.push_back(*t.ultimo);
        // One point alone draws no line; the stretch is skipped.
        if (t.candidati.size() < 2) return;
        std::string punti;
        // punti_essenziali simplifies again from the start, with the same tolerance; its first
        // pass finds the points already at least an eighth of the tolerance apart, so the thinning
        // done here only keeps fewer points in memory.
        for (size_t i : punti_essenziali(t.candidati, tolleranza_pianta))
            punti += n1(t.candidati[i].x) + "," + n1(t.candidati[i].y) + " ";
        svg += "<polyline class=\"" + std::string(classe) + "\" points=\"" + punti + "\"/>";
    };
    // Only stations, signals and boards are placed on the plan; code points, slowdown cells and
    // curves have other strips or no single point.
    auto disegnato = [](const oggetto_linea& o) {
        return o.genere != genere_oggetto::codice && o.genere != genere_oggetto::rallentamento &&
               o.genere != genere_oggetto::curva;
    };
    // The metres where an item stands, to find on the plan on the way.
    std::vector<int64_t> metri_oggetti;
    for (const oggetto_linea& o : d.oggetti)
        if (disegnato(o)) metri_oggetti.push_back(o.metri);
    // Sorted and without duplicates, so one forward cursor can meet each metre as the rows go by
    // in increasing order.
    std::sort(metri_oggetti.begin(), metri_oggetti.end());
    metri_oggetti.erase(std::unique(metri_oggetti.begin(), metri_oggetti.end()), metri_oggetti.end());
    std::vector<std::pair<int64_t, punto>> punti_oggetti;

    tratto_pianta linea, oltre;
    {
        std::array<riga_profilo, lotto_righe> lotto;
        auto oggetto = metri_oggetti.begin();
        auto righe = s.profilo->righe();
        for (size_t n; (n = righe.prossime(lotto.data(), lotto.size())) != 0;) {
            // The reader's index counts the rows read so far, so this batch began n rows before
            // it; r below is each row's number from row 0.
            const int64_t prima = righe.indice() - static_cast<int64_t>(n);
            for (size_t i = 0; i < n; ++i) {
                if (!riga_disegnabile(lotto[i])) continue;
                // The row number is compared with the line's length and with an item's metres, so
                // one row is taken to stand for one metre along the line.
                const int64_t r = prima + static_cast<int64_t>(i);
                const punto p = pixel_di(lotto[i]);
                // The row at exactly the line's length goes into both stretches, so the dashed
                // part beyond the end starts where the solid line stops.
                if (r <= d.lunghezza_linea) aggiungi(linea, p);
                if (r >= d.lunghezza_linea) aggiungi(oltre, p);
                while (oggetto != metri_oggetti.end() && *oggetto < r) ++oggetto;
                // Rows arrive in increasing order, so punti_oggetti is sorted by metre, which
                // lower_bound below relies on.
                if (oggetto != metri_oggetti.end() && *oggetto == r) punti_oggetti.push_back({r, p});
            }
        }
    }
    disegna(linea, "binario");
    disegna(oltre, "binario-oltre");

    // The items where their metre lies on the plan.
    auto punto_al_metro = [&](int64_t m) -> std::optional<punto> {
        auto it = std::lower_bound(punti_oggetti.begin(), punti_oggetti.end(), m,
                                   [](const std::pair<int64_t, punto>& a, int64_t b) { return a.first < b; });
        if (it == punti_oggetti.end() || it->first != m) return std::nullopt;
        return it->second;
    };
    // Items are drawn over the track, in the description's order; items whose metre found no row
    // are left off the plan.
    for (const oggetto_linea& o : d.oggetti) {
        if (!disegnato(o)) continue;
        const std::optional<punto> p = punto_al_metro(o.metri);
        if (!p) continue;
        // Classes such as "p-stazione" differ from the strips' own classes, so the stylesheet can
        // tell the plan's marks from the strips' marks.
        const std::string classe = std::string("p-") + nome_genere(o.genere);
        svg += "<g class=\"" + classe + "\"><title>" + titolo_oggetto(o) + "</title>";
        switch (o.genere) {
        case genere_oggetto::stazione:
            svg += segno_stazione(p->x, p->y) + "<text x=\"" + n1(p->x + 8) + "\" y=\"" + n1(p->y + 4) +
                   "\" class=\"p-nome\">" + xml(o.titolo) + "</text>";
            break;
        case genere_oggetto::segnale: svg += segno_segnale(p->x, p->y); break;
        // Speed boards and indication boards share the square, each in its kind's colour.
        default: svg += segno_cartello(p->x, p->y, o.genere); break;
        }
        svg += "</g>";
    }
    svg += "</g>";
}

/// A step line of one per-cell field over the cells the compile fills (all but the last three).
std::string linea_a_gradini(const std::vector<tratto>& tratti, int64_t ultima_riempita, const scala_distanza& sx,
                            double alto, double basso, double minimo, double massimo, double (*valore)(int32_t)) {
    std::string punti;
    // A span floored at 1 avoids dividing by zero when every value is the same, for example an
    // all-flat gradient with minimo equal to massimo.
    const double campo = std::max(massimo - minimo, 1.0);
    // Values outside minimo..massimo are drawn on the strip's edge, not outside it.
    auto y = [&](double v) { return basso - (basso - alto) * (std::clamp(v, minimo, massimo) - minimo) / campo; };
    for (const tratto& t : tratti) {
        if (t.prima_cella > ultima_riempita) break;
        const int64_t ultima = std::min(t.ultima_cella, ultima_riempita);
        const double v = y(valore(t.codice));
        // Each run gives two points at one height, from its first cell's start to its last cell's
        // end; the polyline joins one run's end to the next run's start, which draws the vertical
        // step between them.
        punti += n1(sx.x(static_cast<double>(t.prima_cella * metri_per_cella))) + "," + n1(v) + " " +
                 n1(sx.x(static_cast<double>((ultima + 1) * metri_per_cella))) + "," + n1(v) + " ";
    }
    return punti;
}

/// A strip's frame, its name with the unit at the left, and its scale's ends.
void fascia(std::string& svg, const char* classe, double alto, double basso, const std::string& nome,
            const std::string& unita, const std::string& sopra, const std::string& sotto) {
    svg += "<g class=\"" + std::string(classe) + "\"><rect class=\"fascia\" x=\"" + n1(margine_sx) + "\" y=\"" +
           n1(alto) + "\" width=\"" + n1(larghezza - margine_sx - margine_dx) + "\" height=\"" + n1(basso - alto) +
           "\"/>";
    svg += "<text class=\"nome-fascia\" x=\"8\" y=\"" + n1((alto + basso) / 2 - 2) + "\">" + xml(nome) + "</text>";
    if (!unita.empty())
        svg += "<text class=\"unita\" x=\"8\" y=\"" + n1((alto + basso) / 2 + 11) + "\">" + xml(unita) + "</text>";
    if (!sopra.empty())
        svg += "<text class=\"asse\" x=\"" + n1(margine_sx - 4) + "\" y=\"" + n1(alto + 10) +
               "\" text-anchor=\"end\">" + xml(sopra) + "</text>";
    if (!sotto.empty())
        svg += "<text class=\"asse\" x=\"" + n1(margine_sx - 4) + "\" y=\"" + n1(basso) + "\" text-anchor=\"end\">" +
               xml(sotto) + "</text>";
}

void disegna_diagramma(std::string& svg, const descrizione_scenario& d) {
    // The km axis covers every cell, the last three included, and counts at least one cell so the
    // scale never divides by zero.
    const scala_distanza sx{static_cast<double>(std::max<int64_t>(d.ultima_cella + 1, 1) * metri_per_cella)};
    // The last three cells are left out of every curve and line drawn from runs, and the count
    // never falls below cell 0.
    const int64_t ultima_riempita = std::max<int64_t>(d.ultima_cella - 3, 0);
    const double destra = larghezza - margine_dx;
    // Low and high values start at 0, so every scale includes zero; only runs starting within the
    // filled cells count.
    auto estremi = [&](const std::vector<tratto>& tt, double (*valore)(int32_t)) {
        double lo = 0, hi = 0;
        for (const tratto& t : tt)
            if (t.prima_cella <= ultima_riempita) lo = std::min(lo, valore(t.codice)), hi = std::max(hi, valore(t.codice));
        return std::pair{lo, hi};
    };
    // The stored gradient code is offset by 100: 100 is level, 112 is +12 ‰ and 88 is -12 ‰.
    auto pendenza = [](int32_t c) { return static_cast<double>(c - 100); };
    auto velocita = [](int32_t c) { return static_cast<double>(velocita_di_codice(c)); };
    auto aderenza = [](int32_t c) { return static_cast<double>(c); };

    // Curvature: right-hand curves above the middle, left-hand below, as
    // tall as their class is sharp.
    fascia(svg, "curve", curve_alto, curve_basso, "curve", "classe 1-6", "destra", "sinistra");
    const double mezzo = (curve_alto + curve_basso) / 2;
    svg += "<line class=\"zero\" x1=\"" + n1(margine_sx) + "\" y1=\"" + n1(mezzo) + "\" x2=\"" + n1(destra) +
           "\" y2=\"" + n1(mezzo) + "\"/>";
    for (const oggetto_linea& o : d.oggetti) {
        if (o.genere != genere_oggetto::curva) continue;
        const int classe = o.campi["classe"].get<int>();
        const bool sinistra = o.campi["lato"] == "sinistra";
        // Half the 50 px strip, 25 px, is the room on each side; the bar is class/6 of it, so
        // class 6 fills it and class 3 draws 12.5 px.
        const double h = (curve_basso - curve_alto) / 2 * classe / 6;
        const double x0 = sx.x(static_cast<double>(o.campi["inizio_m"].get<int64_t>()));
        const double x1 = sx.x(static_cast<double>(o.campi["fine_m"].get<int64_t>()));
        // Right-hand curves grow upward from the middle, left-hand ones downward; a curve shorter
        // than a pixel still draws 1 px wide.
        svg += "<rect class=\"" + std::string(sinistra ? "curva-sinistra" : "curva-destra") + "\" x=\"" + n1(x0) +
               "\" y=\"" + n1(sinistra ? mezzo : mezzo - h) + "\" width=\"" + n1(std::max(x1 - x0, 1.0)) +
               "\" height=\"" + n1(h) + "\"><title>" + titolo_oggetto(o) + "</title></rect>";
    }
    svg += "</g>";

    // Mountain sides: a band over each range, with its stored type.
    fascia(svg, "montagne", montagne_alto, montagne_basso, "montagne", "tipo", "", "");
    for (const tratto& m : d.montagne) {
        const double x0 = sx.x(static_cast<double>(m.prima_cella * metri_per_cella));
        const double x1 = sx.x(static_cast<double>((m.ultima_cella + 1) * metri_per_cella));
        svg += "<rect class=\"montagna\" x=\"" + n1(x0) + "\" y=\"" + n1(montagne_alto + 2) + "\" width=\"" +
               n1(std::max(x1 - x0, 1.0)) + "\" height=\"" + n1(montagne_basso - montagne_alto - 4) + "\"><title>" +
               xml("montagna da " + km(m.prima_cella * metri_per_cella) + " a " +
                   km((m.ultima_cella + 1) * metri_per_cella) + ": tipo " + std::to_string(m.codice)) +
               "</title></rect>";
        // The type is printed inside a band only when the band is wider than 24 px, enough for a
        // short number; the tooltip always has it.
        if (x1 - x0 > 24)
            svg += "<text class=\"etichetta-montagna\" x=\"" + n1((x0 + x1) / 2) + "\" y=\"" + n1(montagne_basso - 5) +
                   "\" text-anchor=\"middle\">" + std::to_string(m.codice) + "</text>";
    }
    svg += "</g>";

    // Gradient, with the elevation it gives (relative to the start).
    auto [plo, phi] = estremi(d.pendenze, pendenza);
    // One ‰ of headroom beyond the rounded extremes keeps the step line off the frame. For
    // example, runs from -8 to +12 ‰ give a scale of -9 to 13 ‰; all-rising runs still reach down
    // to -1.
    plo = std::floor(plo) - 1, phi = std::ceil(phi) + 1;
    fascia(svg, "profilo-pendenza", pendenza_alto, pendenza_basso, "pendenza", "‰ · quota m", n0(phi) + " ‰",
           n0(plo) + " ‰");
    // Where 0 ‰ falls on the strip, drawn as the dashed level line.
    const double y_zero = pendenza_basso - (pendenza_basso - pendenza_alto) * (0 - plo) / std::max(phi - plo, 1.0);
    svg += "<line class=\"zero\" x1=\"" + n1(margine_sx) + "\" y1=\"" + n1(y_zero) + "\" x2=\"" + n1(destra) +
           "\" y2=\"" + n1(y_zero) + "\"/>";
    svg += "<polyline class=\"pendenza\" points=\"" +
           linea_a_gradini(d.pendenze, ultima_riempita, sx, pendenza_alto, pendenza_basso, plo, phi, pendenza) + "\"/>";
    {
        // Each filled cell climbs its gradient (per mille) over 50 m.
        std::vector<std::pair<int64_t, double>> quote = {{0, 0.0}};
        // q is the elevation in metres at the end of each run, counted from the start of the line.
        // For example, a +10 ‰ run 1,000 m long adds 10 m.
        double q = 0, qlo = 0, qhi = 0;
        for (const tratto& t : d.pendenze) {
            if (t.prima_cella > ultima_riempita) break;
            const int64_t ultima = std::min(t.ultima_cella, ultima_riempita);
            // Cells beyond the filled ones are left out here too, as in the step line, so the two
            // curves end together.
            q += pendenza(t.codice) * static_cast<double>(ultima - t.prima_cella + 1) * metri_per_cella / 1000;
            quote.push_back({(ultima + 1) * metri_per_cella, q});
            qlo = std::min(qlo, q), qhi = std::max(qhi, q);
        }
        // The elevation has its own scale, from qlo to qhi, which always includes the 0 at the
        // start. It is inset 4 px top and bottom, and its ends are labelled on the right-hand
        // margin.
        const double campo = std::max(qhi - qlo, 1.0);
        std::string punti;
        for (const auto& [m, v] : quote)
            punti += n1(sx.x(static_cast<double>(m))) + "," +
                     n1(pendenza_basso - 4 - (pendenza_basso - pendenza_alto - 8) * (v - qlo) / campo) + " ";
        svg += "<polyline class=\"quota\" points=\"" + punti + "\"/>";
        svg += "<text class=\"asse quota-asse\" x=\"" + n1(destra + 4) + "\" y=\"" + n1(pendenza_alto + 10) + "\">" +
               n0(qhi) + " m</text><text class=\"asse quota-asse\" x=\"" + n1(destra + 4) + "\" y=\"" +
               n1(pendenza_basso) + "\">" + n0(qlo) + " m</text>";
    }
    svg += "</g>";

    // Speed limit, and each slowdown as a stretch at its speed.
    auto [vlo, vhi] = estremi(d.velocita, velocita);
    // The speed scale starts at 0 and rounds the top up to a multiple of 50, at least 50: a top of
    // 140 km/h gives 150.
    vlo = 0, vhi = std::max(50.0, std::ceil(vhi / 50) * 50);
    // Slowdowns can raise the top too, so a slowdown faster than every limit still fits on the
    // strip.
    for (const rallentamento& r : d.rallentamenti) vhi = std::max(vhi, std::ceil(r.velocita / 50.0) * 50);
    fascia(svg, "profilo-velocita", velocita_alto, velocita_basso, "velocità massima", "km/h", n0(vhi) + " km/h",
           "0 km/h");
    svg += "<polyline class=\"velocita\" points=\"" +
           linea_a_gradini(d.velocita, ultima_riempita, sx, velocita_alto, velocita_basso, vlo, vhi, velocita) + "\"/>";
    for (const rallentamento& r : d.rallentamenti) {
        // vhi is at least 50 here, so the division is defined; speeds are clamped into the strip.
        const double y = velocita_basso - (velocita_basso - velocita_alto) * std::clamp<double>(r.velocita, 0, vhi) / vhi;
        const double x0 = sx.x(static_cast<double>(r.cella_inizio * metri_per_cella));
        // A slowdown with no end cell runs to the last cell of the line.
        const double x1 = sx.x(static_cast<double>((r.cella_fine.value_or(d.ultima_cella) + 1) * metri_per_cella));
        std::string t = "rallentamento a " + std::to_string(r.velocita) + " km/h da " +
                        km(r.cella_inizio * metri_per_cella) +
                        (r.cella_fine ? " a " + km((*r.cella_fine + 1) * metri_per_cella) : ", senza cella di fine");
        if (r.cella_avviso) t += "; avviso a " + km(*r.cella_avviso * metri_per_cella);
        // The bar is at least 2 px wide, so a one-cell slowdown on a long line stays visible.
        svg += "<g class=\"rallentamento\"><title>" + xml(t) + "</title><rect class=\"rallentamento-tratto\" x=\"" +
               n1(x0) + "\" y=\"" + n1(y - 3) + "\" width=\"" + n1(std::max(x1 - x0, 2.0)) +
               "\" height=\"6\"/><text class=\"etichetta-rallentamento\" x=\"" + n1(x0) + "\" y=\"" + n1(y - 6) +
               "\">" + std::to_string(r.velocita) + "</text>";
        // The warning board is a short vertical tick at its cell, across the slowdown's bar.
        if (r.cella_avviso) {
            const double xa = sx.x(static_cast<double>(*r.cella_avviso * metri_per_cella));
            svg += "<line class=\"avviso-rallentamento\" x1=\"" + n1(xa) + "\" y1=\"" + n1(y - 8) + "\" x2=\"" +
                   n1(xa) + "\" y2=\"" + n1(y + 8) + "\"/>";
        }
        svg += "</g>";
    }
    svg += "</g>";

    // Adhesion, as stored.
    auto [alo, ahi] = estremi(d.aderenze, aderenza);
    // Adhesion is drawn from 0 to its largest stored value, at least 1.
    alo = 0, ahi = std::max(ahi, 1.0);
    fascia(svg, "profilo-aderenza", aderenza_alto, aderenza_basso, "aderenza", "valore", n0(ahi), "0");
    svg += "<polyline class=\"aderenza\" points=\"" +
           linea_a_gradini(d.aderenze, ultima_riempita, sx, aderenza_alto, aderenza_basso, alo, ahi, aderenza) + "\"/>";
    svg += "</g>";

    // The line's end, across every strip.
    const double xf = sx.x(d.lunghezza_linea);
    svg += "<g class=\"fine\"><line class=\"fine-linea\" x1=\"" + n1(xf) + "\" y1=\"" + n1(segnali_y - 12) +
           "\" x2=\"" + n1(xf) + "\" y2=\"" + n1(codici_y + 8) + "\"/><text class=\"etichetta-fine-linea\" x=\"" +
           n1(xf - 3) + "\" y=\"" + n1(curve_alto - 6) + "\" text-anchor=\"end\">fine della linea, " +
           km(d.lunghezza_linea) + "</text></g>";

    // Every 5 km, or every 1 km on a short line, 10 km on a long one.
    const int64_t passo_km = sx.metri_totali > 200000 ? 50000 : sx.metri_totali > 20000 ? 5000 : 1000;
    svg += "<g class=\"km\">";
    // No more than 401 ticks are drawn, whatever the length.
    for (int64_t m = 0; m <= static_cast<int64_t>(sx.metri_totali) && m / passo_km <= 400; m += passo_km)
        svg += "<line x1=\"" + n1(sx.x(m)) + "\" y1=\"" + n1(km_y - 16) + "\" x2=\"" + n1(sx.x(m)) + "\" y2=\"" +
               n1(km_y - 10) + "\"/><text x=\"" + n1(sx.x(m)) + "\" y=\"" + n1(km_y) + "\" text-anchor=\"middle\">" +
               std::to_string(m / 1000) + "</text>";
    svg += "<text class=\"nome-fascia\" x=\"8\" y=\"" + n1(km_y) + "\">km</text><text x=\"" + n1(destra) + "\" y=\"" +
           n1(km_y + 16) + "\" text-anchor=\"end\" class=\"asse\">km dall'inizio della linea</text></g>";

    // The items: stations with their times, signals, boards with their
    // texts and speeds, code points by origin.
    svg += "<text class=\"nome-fascia\" x=\"8\" y=\"" + n1(stazioni_basso - 30) + "\">stazioni</text>";
    svg += "<text class=\"nome-fascia\" x=\"8\" y=\"" + n1(segnali_y + 4) + "\">segnali</text>";
    svg += "<text class=\"nome-fascia\" x=\"8\" y=\"" + n1(cartelli_y + 30) + "\">cartelli</text>";
    svg += "<text class=\"nome-fascia\" x=\"8\" y=\"" + n1(codici_y + 4) + "\">punti di codice</text>";
    for (const oggetto_linea& o : d.oggetti) {
        if (o.genere == genere_oggetto::curva || o.genere == genere_oggetto::rallentamento) continue;
        const double x = sx.x(static_cast<double>(o.metri));
        std::string classe = nome_genere(o.genere);
        if (o.genere == genere_oggetto::codice)
            classe += o.campi["origine"] == "passo" ? " codice-passo" : " codice-documento";
        svg += "<g class=\"" + classe + "\"><title>" + titolo_oggetto(o) + "</title>";
        switch (o.genere) {
        case genere_oggetto::stazione: {
            // Only the first five characters of the stored time are shown beside the name; a null
            // time shows nothing.
            std::string orario = o.campi["orario"].is_null() ? "" : o.campi["orario"].get<std::string>().substr(0, 5);
            svg += "<line class=\"regola\" x1=\"" + n1(x) + "\" y1=\"" + n1(stazioni_basso) + "\" x2=\"" + n1(x) +
                   "\" y2=\"" + n1(codici_y + 8) + "\"/>" + segno_stazione(x, stazioni_basso) +
                   "<text class=\"etichetta-stazione\" transform=\"translate(" + n1(x + 3) + "," +
                   n1(stazioni_basso - 8) + ") rotate(-60)\">" + xml(accorciato(o.titolo, etichetta_stazione_massima)) +
                   (orario.empty() ? "" : "<tspan class=\"orario-stazione\"> " + xml(orario) + "</tspan>") + "</text>";
            break;
        }
        case genere_oggetto::segnale: svg += segno_segnale(x, segnali_y); break;
        case genere_oggetto::cartello_v_max:
        case genere_oggetto::indicazione: {
            std::string etichetta;
            if (o.genere == genere_oggetto::indicazione) {
                etichetta = o.titolo;
            } else {
                for (const json& v : o.campi["velocita"]) {
                    // An entry without the decoded left speed is a packed value that no pair
                    // explains; it is shown raw in parentheses.
                    if (!v.contains("sinistra_km_h")) {
                        etichetta += etichetta.empty() ? "" : " ";
                        etichetta += "(" + v["valore"].dump() + ")";
                    } else if (v["sinistra_km_h"] != 0 || v["destra_km_h"] != 0) {
                        etichetta += etichetta.empty() ? "" : " ";
                        etichetta += v["sinistra_km_h"].dump() + "/" + v["destra_km_h"].dump();
                    }
                }
                etichetta += " km/h";
            }
            // Cut to 28 bytes, the " km/h" suffix counted; the tooltip keeps the whole text.
            etichetta = accorciato(etichetta, etichetta_cartello_massima);
            svg += segno_cartello(x, cartelli_y, o.genere) + "<text class=\"etichetta-cartello\" transform=\"translate(" +
                   n1(x + 2) + "," + n1(cartelli_y + 8) + ") rotate(60)\">" + xml(etichetta) + "</text>";
            break;
        }
        case genere_oggetto::codice: svg += segno_codice(x, codici_y, o.campi["origine"] == "passo"); break;
        case genere_oggetto::rallentamento:
        // Already skipped at the top of the loop; listed so the switch names every kind.
        case genere_oggetto::curva: break;
        }
        svg += "</g>";
    }
}

void disegna_legenda(std::string& svg) {
    svg += "<g class=\"legenda\">";
    double x = margine_sx + 8;
    double y = legenda_y;
    // Each entry: the mark drawn where the entry stands, then its text.
    auto s = [&](const char* testo, auto segno) {
        // The text width is guessed at 6.2 px per byte, so accented letters, which take two bytes
        // in UTF-8, count double.
        const double w = 6.2 * static_cast<double>(std::char_traits<char>::length(testo));
        // An entry that would pass the right margin starts a new row 18 px lower; entries after
        // the first row push the legend toward the stations' names.
        if (x + w + 30 > larghezza - margine_dx) x = margine_sx + 8, y += 18;
        svg += "<g class=\"voce-legenda\">" + segno(x, y) + "<text x=\"" + n1(x + 12) + "\" y=\"" + n1(y + 4) +
               "\">" + testo + "</text></g>";
        // The step leaves 12 px for the mark and 22 px of gap after the text.
        x += w + 34;
    };
    s("stazione (ora)", [](double x, double y) { return segno_stazione(x, y, 4.5); });
    s("segnale", [](double x, double y) { return segno_segnale(x, y); });
    s("cartello di velocità massima (km/h sinistra/destra)", [](double x, double y) { return segno_cartello(x, y, genere_oggetto::cartello_v_max); });
    s("cartello indicatore", [](double x, double y) { return segno_cartello(x, y, genere_oggetto::indicazione); });
    s("punto di codice del documento", [](double x, double y) { return segno_codice(x, y, false); });
    s("punto di codice posato dal passo", [](double x, double y) { return segno_codice(x, y, true); });
    s("curva a destra", [](double x, double y) { return fascia_legenda(x, y, "curva-destra"); });
    s("curva a sinistra", [](double x, double y) { return fascia_legenda(x, y, "curva-sinistra"); });
    s("montagna", [](double x, double y) { return fascia_legenda(x, y, "montagna"); });
    s("pendenza", [](double x, double y) { return linea_legenda(x, y, "pendenza"); });
    s("quota", [](double x, double y) { return linea_legenda(x, y, "quota"); });
    s("velocità massima", [](double x, double y) { return linea_legenda(x, y, "velocita"); });
    s("rallentamento", [](double x, double y) { return fascia_legenda(x, y, "rallentamento-tratto"); });
    s("aderenza", [](double x, double y) { return linea_legenda(x, y, "aderenza"); });
    s("fine della linea", [](double x, double y) { return linea_legenda(x, y, "fine-linea"); });
    svg += "</g>";
}

constexpr const char* stile =
    "text{font-family:sans-serif;font-size:11px;fill:#222}"
    ".binario{fill:none;stroke:#333;stroke-width:2}"
    ".binario-oltre{fill:none;stroke:#aaa;stroke-width:1.5;stroke-dasharray:4 3}"
    ".cornice{fill:#fcfcfc;stroke:#ccc}"
    ".fascia{fill:#f7f7f7;stroke:#ccc}"
    ".zero{stroke:#bbb;stroke-dasharray:2 2}"
    ".pendenza{fill:none;stroke:#2e86c1;stroke-width:1.5}"
    ".quota{fill:none;stroke:#27ae60;stroke-width:1.2;stroke-dasharray:5 2}"
    ".velocita{fill:none;stroke:#c0392b;stroke-width:1.5}"
    ".aderenza{fill:none;stroke:#6c3483;stroke-width:1.5}"
    ".rallentamento-tratto{fill:#e67e22;fill-opacity:0.85;stroke:#a04000;stroke-width:0.5}"
    ".avviso-rallentamento{stroke:#a04000;stroke-width:1.5}"
    ".etichetta-rallentamento{font-size:10px;fill:#a04000}"
    ".curva-destra{fill:#5d6d7e}"
    ".curva-sinistra{fill:#d35400}"
    ".montagna{fill:#8d6e63;fill-opacity:0.6}"
    ".etichetta-montagna{font-size:9px;fill:#fff}"
    ".punto-documento{fill:#b9770e}"
    ".punto-passo{fill:#fff;stroke:#b9770e;stroke-width:1.5}"
    ".regola{stroke:#1f4e9c;stroke-width:0.6;stroke-dasharray:3 3;stroke-opacity:0.6}"
    ".fine-linea{stroke:#000;stroke-width:1.2}"
    ".etichetta-fine-linea{font-size:10px}"
    ".km line{stroke:#444}"
    ".etichetta-stazione{font-size:11px;fill:#1f4e9c}"
    ".orario-stazione{fill:#555;font-size:10px}"
    ".etichetta-cartello{font-size:9px;fill:#444}"
    ".p-nome{font-size:10px;fill:#1f4e9c}"
    ".nome-fascia{font-weight:bold;font-size:11px}"
    ".unita{fill:#666;font-size:10px}"
    ".titolo-fascia{font-weight:bold}"
    ".asse,.nota{fill:#666;font-size:10px}";

std::string svg_interno(const descrizione_scenario& d, const scenario& s) {
    // The plan must be measured first: its panel's height decides the height of the whole drawing
    // written in the opening tag.
    const righe_pianta rp = trova_righe(s);
    const double pianta_basso = pianta_alto + altezza_pianta(rp);
    const double altezza = pianta_basso + 20;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + n1(larghezza) + " " +
                      n1(altezza) + "\" width=\"" + n1(larghezza) + "\" height=\"" + n1(altezza) + "\">";
    svg += std::string("<style>") + stile + "</style>";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
    // The header entries must hold these two names as strings; nlohmann's get throws when the
    // value is not a string.
    svg += "<text x=\"8\" y=\"22\" style=\"font-size:15px;font-weight:bold\">" +
           xml(d.intestazione["nome_scenario"].get<std::string>()) + ", treno " +
           xml(d.intestazione["numero_treno"].get<std::string>()) + ": linea di " + km(d.lunghezza_linea) + "</text>";
    disegna_legenda(svg);
    disegna_diagramma(svg, d);
    // The plan goes last, below every strip, between pianta_alto and the bottom computed above.
    disegna_pianta(svg, d, s, rp, pianta_alto, pianta_basso);
    svg += "</svg>";
    return svg;
}

}  // namespace

// Every point is held back as ultimo_ until the next one comes, and only then is it judged against
// the last candidate kept. The first point (index 0) is always kept, and fine() keeps the last one
// given whatever its distance.
void semplificatore::aggiungi(const punto& p) {
    // The first point stays; every later one is judged when the next comes,
    // for the last one given stays whatever its distance.
    if (dati_ > 1) {
        const punto& u = candidati_.back().second;
        const double vicino = tolleranza_ / 8;
        const double ex = ultimo_.second.x - u.x, ey = ultimo_.second.y - u.y;
        // A held point is kept when it lies at least an eighth of the tolerance from the last one
        // kept; otherwise it is dropped for good.
        if (ex * ex + ey * ey >= vicino * vicino) candidati_.push_back(ultimo_);
    }
    if (dati_ == 0)
        candidati_.push_back({0, p});
    else
        ultimo_ = {dati_, p};
    ++dati_;
}

// Returns the kept points with their input numbers in input order, and resets the object so it can
// take a new series.
std::vector<std::pair<size_t, punto>> semplificatore::fine() {
    std::vector<std::pair<size_t, punto>> tenuti;
    if (dati_ == 0) return tenuti;
    // First the points closer than an eighth of the tolerance to the last one
    // taken were passed over; the rest is simplified within the other seven
    // eighths, so that no dropped point lies farther than the tolerance.
    if (dati_ > 1) candidati_.push_back(ultimo_);
    // With a tolerance of 0.4, the split threshold is 0.35: a dropped candidate lies within 0.35
    // of the kept line, and a thinned point lay within 0.05 of a candidate, so no dropped point is
    // farther than 0.4.
    const double resto = tolleranza_ - tolleranza_ / 8;
    std::vector<bool> tieni(candidati_.size(), false);
    tieni.front() = tieni.back() = true;
    // Ranges wait on an explicit stack rather than recursion, so a long plan cannot overflow the
    // call stack; each range is judged between its two kept ends.
    std::vector<std::pair<size_t, size_t>> da_fare = {{0, candidati_.size() - 1}};
    while (!da_fare.empty()) {
        auto [a, b] = da_fare.back();
        da_fare.pop_back();
        double peggiore = -1;
        // A range with no inner points finds none farther than -1, so nothing is kept inside it
        // and it is not split.
        size_t dove = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double e = distanza(candidati_[i].second, candidati_[a].second, candidati_[b].second);
            if (e > peggiore) peggiore = e, dove = i;
        }
        // The farthest inner point is kept only when it passes the threshold, and both halves are
        // then judged again against it.
        if (peggiore > resto) {
            tieni[dove] = true;
            da_fare.push_back({a, dove});
            da_fare.push_back({dove, b});
        }
    }
    for (size_t i = 0; i < candidati_.size(); ++i)
        if (tieni[i]) tenuti.push_back(candidati_[i]);
    candidati_.clear();
    dati_ = 0;
    return tenuti;
}

// Returns the numbers of the kept points within punti, in increasing order; an empty span gives an
// empty list.
std::vector<size_t> punti_essenziali(std::span<const punto> punti, double tolleranza) {
    semplificatore s(tolleranza);
    for (const punto& p : punti) s.aggiungi(p);
    std::vector<size_t> tenuti;
    for (const auto& [i, p] : s.fine()) tenuti.push_back(i);
    return tenuti;
}

std::string disegno_svg(const descrizione_scenario& d, const scenario& s) {
    // A standalone file: the XML declaration first, then the same SVG that the page embeds.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg_interno(d, s) + "\n";
}

std::string pagina_html(const descrizione_scenario& d, const scenario& s) {
    // Well-formed XML as well as HTML: every element closed.
    std::string h = "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"it\"><head><meta charset=\"utf-8\"/><title>Scenario " +
                    xml(d.intestazione["nome_scenario"].get<std::string>()) + ", treno " +
                    xml(d.intestazione["numero_treno"].get<std::string>()) +
                    "</title><style>body{margin:16px;font-family:sans-serif;background:#fff}"
                    "svg{max-width:100%;height:auto;display:block}"
                    "pre{font-size:12px;background:#fafafa;border:1px solid #ddd;padding:8px;overflow-x:auto}</style></head><body>\n";
    h += svg_interno(d, s);
    // The listing is escaped as XML inside <pre>, so its text keeps its spacing and cannot close
    // the element.
    h += "\n<h2>Elenco</h2><pre class=\"elenco\">" + xml(elenco_testo(d)) + "</pre>\n</body></html>\n";
    return h;
}
