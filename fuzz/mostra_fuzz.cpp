// Fuzz target: the scenario files' checked reading and everything shown
// from them (listing, JSON, drawing, comparison).
//
// Input: one byte of flags (bit 0: a line profile follows), then the track
// cell file as a 32-bit little-endian length and its bytes, then the table
// file the same way, then (with bit 0) the rest of the input as the line
// profile. Whatever is missing is an empty file.
//
// Properties:
// - the reading either refuses the files with a message that names one of
//   them, or gives records that agree: the cells of the table's line length,
//   the profile's rows likewise, read as a stream the very rows the
//   whole-file decoder gives;
// - the description, the listing, the JSON document (valid UTF-8, or its
//   dump throws), the drawing and the page are made without a fault; the
//   items come by position; the drawing holds no script;
// - with the profile's check left to its first reading (the description's),
//   the files are refused in the same words, or described alike;
// - the plan's length is the sum of each row's distance from the one before,
//   added one row after another, to the bit;
// - a scenario compared with itself shows no change;
// - documents are rebuilt from any records without a fault: either they
//   give the same records, or the differences are listed (at most 100, the
//   rest counted).
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "confronto.h"
#include "descrizione.h"
#include "disegno.h"
#include "elenco.h"
#include "file_scenario.h"
#include "ricostruzione.h"
#include "fuzz/verifica.h"
#include "output/formato.h"

namespace {

/// The next file: a 32-bit little-endian length, then that many bytes (fewer when the input ends).
std::string prendi(std::string_view& in) {
    uint32_t n = 0;
    for (int i = 0; i < 4 && !in.empty(); ++i) {
        n |= static_cast<uint32_t>(static_cast<uint8_t>(in.front())) << (8 * i);
        in.remove_prefix(1);
    }
    const std::string_view parte = in.substr(0, n);
    in.remove_prefix(parte.size());
    return std::string(parte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    std::string_view in(reinterpret_cast<const char*>(dati), dimensione);
    const uint8_t bandiere = in.empty() ? 0 : static_cast<uint8_t>(in.front());
    if (!in.empty()) in.remove_prefix(1);
    contenuti_scenario contenuti;
    contenuti.celle = prendi(in);
    contenuti.tabella = prendi(in);
    if (bandiere & 1) contenuti.profilo = std::string(in);

    const nomi_scenario nomi{"celle.dat", "tabella.sim", "profilo.dat"};
    // The profile's check left to its first reading, the description's:
    // refused in the same words, or described alike.
    std::optional<std::string> rifiuto_differito;
    std::optional<descrizione_scenario> differita;
    try {
        const scenario letto = decodifica_scenario(nomi, contenuti, controllo_profilo::alla_prima_lettura);
        differita = descrivi(letto);
        VERIFICA(!letto.profilo || letto.profilo->verificato(), "profilo non verificato dalla descrizione");
    } catch (const file_illeggibile& e) {
        rifiuto_differito = e.what();
    }
    scenario s;
    try {
        s = decodifica_scenario(nomi, contenuti);
    } catch (const file_illeggibile& e) {
        const std::string m = e.what();
        VERIFICA(m.rfind("celle.dat: ", 0) == 0 || m.rfind("tabella.sim: ", 0) == 0 ||
                     m.rfind("profilo.dat: ", 0) == 0,
                 m);
        VERIFICA(rifiuto_differito == m, m + " / " + rifiuto_differito.value_or("accettato"));
        return 0;
    }
    VERIFICA(!rifiuto_differito, *rifiuto_differito);
    VERIFICA(!s.celle.empty(), "celle vuote accettate");
    VERIFICA(s.profilo.has_value() == ((bandiere & 1) != 0), "profilo");
    const int64_t lunghezza = s.tabella[voce_generale].fine_m;
    if (s.profilo) {
        VERIFICA(static_cast<int64_t>(s.profilo->size()) == lunghezza + 7001, std::to_string(lunghezza));
        const std::vector<riga_profilo> intere = decodifica_profilo(*contenuti.profilo);
        VERIFICA(static_cast<int64_t>(intere.size()) == s.profilo->size(), "righe");
        riga_profilo r;
        for (auto righe = s.profilo->righe(); righe.prossima(r);) {
            const riga_profilo& attesa = intere[static_cast<size_t>(righe.indice() - 1)];
            for (int c = 0; c < 2; ++c)
                VERIFICA(r[c].tag == attesa[c].tag &&
                             std::memcmp(&r[c].numero, &attesa[c].numero, sizeof(double)) == 0,
                         "riga " + std::to_string(righe.indice() - 1));
        }
    }

    descrizione_scenario d = descrivi(s);
    auto bit = [](const std::optional<double>& v) { return v ? std::optional(std::bit_cast<uint64_t>(*v)) : std::nullopt; };
    VERIFICA(bit(differita->lunghezza_tracciato) == bit(d.lunghezza_tracciato) &&
                 differita->riga_tracciato == d.riga_tracciato && differita->curve == d.curve &&
                 differita->righe_curve_diverse == d.righe_curve_diverse,
             "descrizioni diverse");
    if (s.profilo) {
        // The plan's length: each row's distance from the one before, summed
        // one row after another.
        const std::vector<riga_profilo> intere = decodifica_profilo(*contenuti.profilo);
        auto tracciata = [](const riga_profilo& x) {
            return x[0].tag != valore_profilo::vuoto && x[1].tag != valore_profilo::vuoto;
        };
        const int64_t fino_a = std::min<int64_t>(std::max<int32_t>(lunghezza, 0), s.profilo->size() - 1);
        std::optional<double> somma;
        int64_t ultima = 0;
        if (fino_a >= 1 && tracciata(intere[0])) {
            somma = 0;
            for (int64_t r = 1; r <= fino_a && tracciata(intere[static_cast<size_t>(r)]); ++r) {
                const riga_profilo &a = intere[static_cast<size_t>(r - 1)], &b = intere[static_cast<size_t>(r)];
                const double dx = b[0].numero - a[0].numero, dy = b[1].numero - a[1].numero;
                *somma += std::sqrt(dx * dx + dy * dy);
                ultima = r;
            }
        }
        // A not-a-number's sign is left to the compiler here: only that it is one.
        const bool due_nan = somma && d.lunghezza_tracciato && std::isnan(*somma) && std::isnan(*d.lunghezza_tracciato);
        VERIFICA((due_nan || bit(somma) == bit(d.lunghezza_tracciato)) && (!somma || ultima == d.riga_tracciato),
                 "lunghezza del tracciato");
    }
    const std::string testo = elenco_testo(d);
    VERIFICA(!testo.empty(), "elenco vuoto");
    const std::string j = elenco_json(d).dump();  // throws on text that is not UTF-8
    // The curves stand in "curve", the other items in "oggetti".
    const json letto = json::parse(j);
    VERIFICA(letto["oggetti"].size() + letto["curve"].size() == d.oggetti.size(), j.substr(0, 200));
    VERIFICA(letto["curve"].size() == d.curve.size(), j.substr(0, 200));
    for (size_t i = 1; i < d.oggetti.size(); ++i)
        VERIFICA(d.oggetti[i - 1].metri <= d.oggetti[i].metri, std::to_string(i));
    const std::string svg = disegno_svg(d, s);
    VERIFICA(svg.find("<script") == std::string::npos, "script nel disegno");
    VERIFICA(!pagina_html(d, s).empty(), "pagina vuota");
    const confronto c = confronta(d, s, d, s);
    VERIFICA(c.uguali(), confronto_testo(c));
    const documenti_ricostruiti r = ricostruisci_documenti(s);
    VERIFICA(r.identici() == r.differenze.empty(), std::to_string(r.differenze_totali));
    VERIFICA(r.differenze.size() <= differenze_elencate &&
                 static_cast<int64_t>(r.differenze.size()) <= r.differenze_totali,
             std::to_string(r.differenze.size()));
    VERIFICA(r.linea.rfind("[generale]\r\n", 0) == 0 && r.treno.rfind("[generale]\r\n", 0) == 0, r.linea.substr(0, 40));
    return 0;
}
