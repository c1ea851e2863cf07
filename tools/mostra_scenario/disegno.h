// The drawing of a scenario: the track plan in the plane, and under it,
// against distance, the gradient, the speed limit and the items along the
// line, with a legend and a tooltip (an SVG <title>) on every marker. Pure
// SVG: no script, no external resource.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "descrizione.h"

/// A point of the track plan in metres.
struct punto {
    double x = 0;
    double y = 0;
};

/// The points of a polyline that stay, so that no dropped point lies
/// farther than `tolleranza` from the kept segment that spans it (the first
/// and last stay). Linear in the points where they lie much closer together
/// than the tolerance, as the plan's one-metre rows do on a screen.
std::vector<size_t> punti_essenziali(std::span<const punto> punti, double tolleranza);

/// The same, with the points given one at a time, as the plan is read: the
/// points closer than an eighth of the tolerance to the last one taken are
/// passed over as they come, and only the others are held.
class semplificatore {
public:
    explicit semplificatore(double tolleranza) : tolleranza_(tolleranza) {}
    void aggiungi(const punto& p);
    /// The points that stay, with their order among those given (0 first).
    std::vector<std::pair<size_t, punto>> fine();

private:
    double tolleranza_;
    size_t dati_ = 0;
    std::vector<std::pair<size_t, punto>> candidati_;
    std::pair<size_t, punto> ultimo_{};  // the last point given, not yet judged
};

/// The drawing as a standalone SVG document; the plan comes from `s.profilo`.
std::string disegno_svg(const descrizione_scenario& d, const scenario& s);

/// One self-contained HTML page: the drawing and the listing.
std::string pagina_html(const descrizione_scenario& d, const scenario& s);
