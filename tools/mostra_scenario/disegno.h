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

/// The drawing as a standalone SVG document; the plan comes from `s.profilo`.
std::string disegno_svg(const descrizione_scenario& d, const scenario& s);

/// One self-contained HTML page: the drawing and the listing.
std::string pagina_html(const descrizione_scenario& d, const scenario& s);
