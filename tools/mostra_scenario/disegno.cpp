#include "disegno.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "elenco.h"
#include "records/posizioni.h"

namespace {

// Layout, in SVG pixels.
constexpr double larghezza = 1200;
constexpr double margine = 60;
constexpr double pianta_alto = 40, pianta_basso = 500;
constexpr double legenda_y = 525;
constexpr double etichette_basso = 700;  // station names stand above this line
constexpr double pendenza_alto = 715, pendenza_basso = 835;
constexpr double velocita_alto = 860, velocita_basso = 980;
constexpr double marcatori_y = 1000;
constexpr double km_y = 1040;
constexpr double altezza = 1060;
// The dropped points of the plan lie within this distance of the kept line;
// with the coordinates written to 0.1 px the error stays under half a pixel.
constexpr double tolleranza_pianta = 0.4;

std::string n0(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}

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
        default: out += (static_cast<unsigned char>(c) < 0x20 && c != '\n') ? '?' : c;
        }
    }
    return out;
}

/// Distance of p from the segment a-b.
double distanza(const punto& p, const punto& a, const punto& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

struct scala_distanza {
    double metri_totali;
    double x(double metri) const { return margine + (larghezza - 2 * margine) * metri / metri_totali; }
};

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
    }
    return "#000";
}

bool riga_disegnabile(const riga_profilo& riga) {
    return riga[0].tag != valore_profilo::vuoto && riga[1].tag != valore_profilo::vuoto &&
           std::isfinite(riga[0].numero) && std::isfinite(riga[1].numero);
}

void disegna_pianta(std::string& svg, const descrizione_scenario& d, const scenario& s) {
    // The rows with both coordinates, and the box around them.
    std::vector<int64_t> righe;
    double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
    if (s.profilo) {
        for (size_t r = 0; r < s.profilo->size(); ++r) {
            const riga_profilo& riga = (*s.profilo)[r];
            if (!riga_disegnabile(riga)) continue;
            righe.push_back(static_cast<int64_t>(r));
            x0 = std::min(x0, riga[0].numero), x1 = std::max(x1, riga[0].numero);
            y0 = std::min(y0, riga[1].numero), y1 = std::max(y1, riga[1].numero);
        }
    }
    svg += "<g class=\"pianta\">";
    if (righe.size() < 2) {
        svg += "<text x=\"" + n1(larghezza / 2) + "\" y=\"" + n1((pianta_alto + pianta_basso) / 2) +
               "\" text-anchor=\"middle\" class=\"nota\">" +
               (d.con_profilo ? "profilo della linea senza punti" : "scenario senza profilo della linea") +
               "</text></g>";
        return;
    }
    const double w = larghezza - 2 * margine, h = pianta_basso - pianta_alto;
    // Spans beyond any real line are drawn squeezed rather than overflowing.
    const double dx = std::min(x1 - x0, 1e12), dy = std::min(y1 - y0, 1e12);
    const double scala = std::min(w / std::max(dx, 1.0), h / std::max(dy, 1.0));
    const double ox = margine + (w - dx * scala) / 2, oy = pianta_basso - (h - dy * scala) / 2;

    std::vector<punto> pixel;
    pixel.reserve(righe.size());
    for (int64_t r : righe) {
        const riga_profilo& riga = (*s.profilo)[static_cast<size_t>(r)];
        pixel.push_back({ox + (riga[0].numero - x0) * scala, oy - (riga[1].numero - y0) * scala});
    }
    // The line itself, then the 7000 m beyond its end, each simplified alone.
    size_t fine_linea = 0;
    while (fine_linea + 1 < righe.size() && righe[fine_linea + 1] <= d.lunghezza_linea) ++fine_linea;
    auto tratto = [&](size_t da, size_t a, const char* classe) {
        if (a <= da) return;
        const std::span<const punto> parte(pixel.data() + da, a - da + 1);
        std::string punti;
        for (size_t i : punti_essenziali(parte, tolleranza_pianta)) punti += n1(parte[i].x) + "," + n1(parte[i].y) + " ";
        svg += "<polyline class=\"" + std::string(classe) + "\" points=\"" + punti + "\"/>";
    };
    tratto(0, fine_linea, "binario");
    tratto(fine_linea, pixel.size() - 1, "binario-oltre");

    // The items where their metre lies on the plan.
    auto punto_al_metro = [&](int64_t m) -> const punto* {
        auto it = std::lower_bound(righe.begin(), righe.end(), m);
        if (it == righe.end() || *it != m) return nullptr;
        return &pixel[static_cast<size_t>(it - righe.begin())];
    };
    for (const oggetto_linea& o : d.oggetti) {
        if (o.genere == genere_oggetto::codice || o.genere == genere_oggetto::rallentamento) continue;
        const punto* p = punto_al_metro(o.metri);
        if (p == nullptr) continue;
        const std::string classe = std::string("p-") + nome_genere(o.genere);
        svg += "<g class=\"" + classe + "\"><title>" + titolo_oggetto(o) + "</title>";
        if (o.genere == genere_oggetto::stazione) {
            svg += "<circle cx=\"" + n1(p->x) + "\" cy=\"" + n1(p->y) + "\" r=\"5\" fill=\"" + colore(o.genere) +
                   "\"/><text x=\"" + n1(p->x + 8) + "\" y=\"" + n1(p->y + 4) + "\" class=\"p-nome\">" +
                   xml(o.titolo) + "</text>";
        } else {
            svg += "<circle cx=\"" + n1(p->x) + "\" cy=\"" + n1(p->y) + "\" r=\"2.5\" fill=\"" +
                   colore(o.genere) + "\"/>";
        }
        svg += "</g>";
    }
    svg += "</g>";
}

/// A step line of one per-cell field over the cells the compile fills (all but the last three).
std::string linea_a_gradini(const std::vector<tratto>& tratti, int64_t ultima_riempita, const scala_distanza& sx,
                            double alto, double basso, double minimo, double massimo, double (*valore)(int32_t)) {
    std::string punti;
    const double campo = std::max(massimo - minimo, 1.0);
    auto y = [&](double v) { return basso - (basso - alto) * (v - minimo) / campo; };
    for (const tratto& t : tratti) {
        if (t.prima_cella > ultima_riempita) break;
        const int64_t ultima = std::min(t.ultima_cella, ultima_riempita);
        const double v = y(valore(t.codice));
        punti += n1(sx.x(static_cast<double>(t.prima_cella * metri_per_cella))) + "," + n1(v) + " " +
                 n1(sx.x(static_cast<double>((ultima + 1) * metri_per_cella))) + "," + n1(v) + " ";
    }
    return punti;
}

void disegna_profili(std::string& svg, const descrizione_scenario& d) {
    const scala_distanza sx{static_cast<double>(std::max<int64_t>(d.ultima_cella + 1, 1) * metri_per_cella)};
    const int64_t ultima_riempita = std::max<int64_t>(d.ultima_cella - 3, 0);
    auto estremi = [&](const std::vector<tratto>& tt, double (*valore)(int32_t)) {
        double lo = 0, hi = 0;
        for (const tratto& t : tt)
            if (t.prima_cella <= ultima_riempita) lo = std::min(lo, valore(t.codice)), hi = std::max(hi, valore(t.codice));
        return std::pair{lo, hi};
    };
    auto pendenza = [](int32_t c) { return static_cast<double>(c - 100); };
    auto velocita = [](int32_t c) { return static_cast<double>(c * 5); };

    auto [plo, phi] = estremi(d.pendenze, pendenza);
    plo = std::floor(plo) - 1, phi = std::ceil(phi) + 1;
    svg += "<g class=\"profilo-pendenza\"><rect class=\"fascia\" x=\"" + n1(margine) + "\" y=\"" + n1(pendenza_alto) +
           "\" width=\"" + n1(larghezza - 2 * margine) + "\" height=\"" + n1(pendenza_basso - pendenza_alto) + "\"/>";
    const double y_zero = pendenza_basso - (pendenza_basso - pendenza_alto) * (0 - plo) / std::max(phi - plo, 1.0);
    svg += "<line class=\"zero\" x1=\"" + n1(margine) + "\" y1=\"" + n1(y_zero) + "\" x2=\"" + n1(larghezza - margine) +
           "\" y2=\"" + n1(y_zero) + "\"/>";
    svg += "<polyline class=\"pendenza\" points=\"" +
           linea_a_gradini(d.pendenze, ultima_riempita, sx, pendenza_alto, pendenza_basso, plo, phi, pendenza) + "\"/>";
    svg += "<text x=\"" + n1(margine) + "\" y=\"" + n1(pendenza_alto - 3) + "\" class=\"asse\">pendenza</text>";
    svg += "<text x=\"" + n1(margine - 4) + "\" y=\"" + n1(pendenza_alto + 10) + "\" class=\"asse\" text-anchor=\"end\">" +
           n0(phi) + "</text><text x=\"" + n1(margine - 4) + "\" y=\"" + n1(pendenza_basso) +
           "\" class=\"asse\" text-anchor=\"end\">" + n0(plo) + "</text></g>";

    auto [vlo, vhi] = estremi(d.velocita, velocita);
    vlo = 0, vhi = std::max(50.0, std::ceil(vhi / 50) * 50);
    svg += "<g class=\"profilo-velocita\"><rect class=\"fascia\" x=\"" + n1(margine) + "\" y=\"" + n1(velocita_alto) +
           "\" width=\"" + n1(larghezza - 2 * margine) + "\" height=\"" + n1(velocita_basso - velocita_alto) + "\"/>";
    svg += "<polyline class=\"velocita\" points=\"" +
           linea_a_gradini(d.velocita, ultima_riempita, sx, velocita_alto, velocita_basso, vlo, vhi, velocita) + "\"/>";
    svg += "<text x=\"" + n1(margine) + "\" y=\"" + n1(velocita_alto - 3) + "\" class=\"asse\">velocità massima, km/h</text>";
    svg += "<text x=\"" + n1(margine - 4) + "\" y=\"" + n1(velocita_alto + 10) + "\" class=\"asse\" text-anchor=\"end\">" +
           n0(vhi) + "</text><text x=\"" + n1(margine - 4) + "\" y=\"" + n1(velocita_basso) +
           "\" class=\"asse\" text-anchor=\"end\">0</text></g>";

    // The line's end.
    svg += "<line class=\"fine-linea\" x1=\"" + n1(sx.x(d.lunghezza_linea)) + "\" y1=\"" + n1(pendenza_alto) +
           "\" x2=\"" + n1(sx.x(d.lunghezza_linea)) + "\" y2=\"" + n1(marcatori_y + 10) + "\"/>";

    // Every 5 km, or every 1 km on a short line.
    const int64_t passo_km = sx.metri_totali > 20000 ? 5000 : 1000;
    svg += "<g class=\"km\">";
    for (int64_t m = 0; m <= static_cast<int64_t>(sx.metri_totali) && m / passo_km <= 400; m += passo_km)
        svg += "<line x1=\"" + n1(sx.x(m)) + "\" y1=\"" + n1(marcatori_y + 14) + "\" x2=\"" + n1(sx.x(m)) + "\" y2=\"" +
               n1(marcatori_y + 20) + "\"/><text x=\"" + n1(sx.x(m)) + "\" y=\"" + n1(km_y) +
               "\" text-anchor=\"middle\">" + std::to_string(m / 1000) + "</text>";
    svg += "<text x=\"" + n1(larghezza - margine) + "\" y=\"" + n1(km_y + 14) +
           "\" text-anchor=\"end\">km dall'inizio della linea</text></g>";

    for (const oggetto_linea& o : d.oggetti) {
        const double x = sx.x(static_cast<double>(o.metri));
        const std::string col = colore(o.genere);
        svg += "<g class=\"" + std::string(nome_genere(o.genere)) + "\"><title>" + titolo_oggetto(o) + "</title>";
        switch (o.genere) {
        case genere_oggetto::stazione:
            svg += "<line class=\"regola\" x1=\"" + n1(x) + "\" y1=\"" + n1(etichette_basso) + "\" x2=\"" + n1(x) +
                   "\" y2=\"" + n1(marcatori_y + 10) + "\"/><text class=\"etichetta-stazione\" transform=\"translate(" +
                   n1(x + 3) + "," + n1(etichette_basso - 2) + ") rotate(-60)\">" + xml(o.titolo) + "</text>";
            break;
        case genere_oggetto::segnale:
            svg += "<path d=\"M" + n1(x) + "," + n1(marcatori_y - 8) + " l-4,8 h8 z\" fill=\"" + col + "\"/>";
            break;
        case genere_oggetto::cartello_v_max:
        case genere_oggetto::indicazione:
            svg += "<rect x=\"" + n1(x - 3) + "\" y=\"" + n1(marcatori_y + 2) + "\" width=\"6\" height=\"6\" fill=\"" +
                   col + "\"/>";
            break;
        case genere_oggetto::codice:
            svg += "<circle cx=\"" + n1(x) + "\" cy=\"" + n1(marcatori_y - 14) + "\" r=\"2.5\" fill=\"" + col + "\"/>";
            break;
        case genere_oggetto::rallentamento:
            svg += "<rect x=\"" + n1(x - 2) + "\" y=\"" + n1(velocita_alto) + "\" width=\"4\" height=\"" +
                   n1(velocita_basso - velocita_alto) + "\" fill=\"" + col + "\" fill-opacity=\"0.5\"/>";
            break;
        }
        svg += "</g>";
    }
}

void disegna_legenda(std::string& svg) {
    struct voce {
        genere_oggetto g;
        const char* testo;
    };
    const voce voci[] = {{genere_oggetto::stazione, "stazione"},
                         {genere_oggetto::segnale, "segnale"},
                         {genere_oggetto::cartello_v_max, "cartello di velocità massima"},
                         {genere_oggetto::indicazione, "cartello indicatore"},
                         {genere_oggetto::codice, "punto di codice"},
                         {genere_oggetto::rallentamento, "rallentamento"}};
    svg += "<g class=\"legenda\">";
    double x = margine;
    for (const voce& v : voci) {
        svg += "<rect x=\"" + n1(x) + "\" y=\"" + n1(legenda_y - 9) + "\" width=\"10\" height=\"10\" fill=\"" +
               colore(v.g) + "\"/><text x=\"" + n1(x + 14) + "\" y=\"" + n1(legenda_y) + "\">" + v.testo + "</text>";
        x += 30 + 7.0 * static_cast<double>(std::char_traits<char>::length(v.testo));
    }
    svg += "<line class=\"pendenza\" x1=\"" + n1(x) + "\" y1=\"" + n1(legenda_y - 4) + "\" x2=\"" + n1(x + 20) +
           "\" y2=\"" + n1(legenda_y - 4) + "\"/><text x=\"" + n1(x + 24) + "\" y=\"" + n1(legenda_y) +
           "\">pendenza</text>";
    x += 100;
    svg += "<line class=\"velocita\" x1=\"" + n1(x) + "\" y1=\"" + n1(legenda_y - 4) + "\" x2=\"" + n1(x + 20) +
           "\" y2=\"" + n1(legenda_y - 4) + "\"/><text x=\"" + n1(x + 24) + "\" y=\"" + n1(legenda_y) +
           "\">velocità massima</text></g>";
}

constexpr const char* stile =
    "text{font-family:sans-serif;font-size:11px;fill:#222}"
    ".binario{fill:none;stroke:#333;stroke-width:2}"
    ".binario-oltre{fill:none;stroke:#aaa;stroke-width:1.5;stroke-dasharray:4 3}"
    ".fascia{fill:#f7f7f7;stroke:#ccc}"
    ".zero{stroke:#bbb;stroke-dasharray:2 2}"
    ".pendenza{fill:none;stroke:#2e86c1;stroke-width:1.5}"
    ".velocita{fill:none;stroke:#c0392b;stroke-width:1.5}"
    ".regola{stroke:#1f4e9c;stroke-width:0.8;stroke-dasharray:3 2}"
    ".fine-linea{stroke:#000;stroke-width:1}"
    ".km line{stroke:#444}"
    ".etichetta-stazione{font-size:11px;fill:#1f4e9c}"
    ".p-nome{font-size:10px;fill:#1f4e9c}"
    ".asse,.nota{fill:#666}";

std::string svg_interno(const descrizione_scenario& d, const scenario& s) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + n1(larghezza) + " " +
                      n1(altezza) + "\" width=\"" + n1(larghezza) + "\" height=\"" + n1(altezza) + "\">";
    svg += std::string("<style>") + stile + "</style>";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
    svg += "<text x=\"" + n1(margine) + "\" y=\"24\" style=\"font-size:15px;font-weight:bold\">" +
           xml(d.intestazione["nome_scenario"].get<std::string>()) + ", treno " +
           xml(d.intestazione["numero_treno"].get<std::string>()) + ": " + km(d.lunghezza_linea) + "</text>";
    disegna_pianta(svg, d, s);
    disegna_legenda(svg);
    disegna_profili(svg, d);
    svg += "</svg>";
    return svg;
}

}  // namespace

std::vector<size_t> punti_essenziali(std::span<const punto> punti, double tolleranza) {
    std::vector<size_t> tenuti;
    if (punti.empty()) return tenuti;
    // First the points closer than an eighth of the tolerance to the last one
    // taken are passed over; the rest is simplified within the other seven
    // eighths, so that no dropped point lies farther than the tolerance.
    const double vicino = tolleranza / 8;
    std::vector<size_t> candidati = {0};
    for (size_t i = 1; i + 1 < punti.size(); ++i) {
        const punto& u = punti[candidati.back()];
        const double ex = punti[i].x - u.x, ey = punti[i].y - u.y;
        if (ex * ex + ey * ey >= vicino * vicino) candidati.push_back(i);
    }
    if (punti.size() > 1) candidati.push_back(punti.size() - 1);

    const double resto = tolleranza - vicino;
    std::vector<bool> tieni(candidati.size(), false);
    tieni.front() = tieni.back() = true;
    std::vector<std::pair<size_t, size_t>> da_fare = {{0, candidati.size() - 1}};
    while (!da_fare.empty()) {
        auto [a, b] = da_fare.back();
        da_fare.pop_back();
        double peggiore = -1;
        size_t dove = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double e = distanza(punti[candidati[i]], punti[candidati[a]], punti[candidati[b]]);
            if (e > peggiore) peggiore = e, dove = i;
        }
        if (peggiore > resto) {
            tieni[dove] = true;
            da_fare.push_back({a, dove});
            da_fare.push_back({dove, b});
        }
    }
    for (size_t i = 0; i < candidati.size(); ++i)
        if (tieni[i]) tenuti.push_back(candidati[i]);
    return tenuti;
}

std::string disegno_svg(const descrizione_scenario& d, const scenario& s) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg_interno(d, s) + "\n";
}

std::string pagina_html(const descrizione_scenario& d, const scenario& s) {
    std::string h = "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>Scenario " +
                    xml(d.intestazione["nome_scenario"].get<std::string>()) + ", treno " +
                    xml(d.intestazione["numero_treno"].get<std::string>()) +
                    "</title><style>body{margin:16px;font-family:sans-serif;background:#fff}"
                    "svg{max-width:100%;height:auto;display:block}"
                    "pre{font-size:12px;background:#fafafa;border:1px solid #ddd;padding:8px;overflow-x:auto}</style></head><body>\n";
    h += svg_interno(d, s);
    h += "\n<h2>Elenco</h2><pre class=\"elenco\">" + xml(elenco_testo(d)) + "</pre>\n</body></html>\n";
    return h;
}
