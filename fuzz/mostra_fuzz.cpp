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
//   the profile's rows likewise;
// - the description, the listing, the JSON document (valid UTF-8, or its
//   dump throws), the drawing and the page are made without a fault; the
//   items come by position; the drawing holds no script;
// - a scenario compared with itself shows no change;
// - documents are rebuilt from any records without a fault: either they
//   give the same records, or the differences are listed (at most 100, the
//   rest counted).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "confronto.h"
#include "descrizione.h"
#include "disegno.h"
#include "elenco.h"
#include "file_scenario.h"
#include "ricostruzione.h"
#include "fuzz/verifica.h"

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
    scenario s;
    try {
        s = decodifica_scenario(nomi, contenuti);
    } catch (const file_illeggibile& e) {
        const std::string m = e.what();
        VERIFICA(m.rfind("celle.dat: ", 0) == 0 || m.rfind("tabella.sim: ", 0) == 0 ||
                     m.rfind("profilo.dat: ", 0) == 0,
                 m);
        return 0;
    }
    VERIFICA(!s.celle.empty(), "celle vuote accettate");
    VERIFICA(s.profilo.has_value() == ((bandiere & 1) != 0), "profilo");
    const int64_t lunghezza = s.tabella[voce_generale].fine_m;
    if (s.profilo) VERIFICA(static_cast<int64_t>(s.profilo->size()) == lunghezza + 7001, std::to_string(lunghezza));

    descrizione_scenario d = descrivi(s);
    const std::string testo = elenco_testo(d);
    VERIFICA(!testo.empty(), "elenco vuoto");
    const std::string j = elenco_json(d).dump();  // throws on text that is not UTF-8
    VERIFICA(json::parse(j)["oggetti"].size() == d.oggetti.size(), j.substr(0, 200));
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
