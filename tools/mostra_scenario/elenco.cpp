/*
 * Turns a scenario description into two views of the same content: a plain-text listing
 * (`elenco_testo`) and a JSON document (`elenco_json`). `riga_oggetto` renders one item along the
 * line as a single text line, picking the fields of `campi` that belong to its kind, and the
 * listing calls it for every item. Both views list the curves apart from the other items, and both
 * treat a code-0 stretch that starts among the last three cells as not filled. The helpers in the
 * anonymous namespace turn cell ranges into metres and format the optional or undecodable JSON
 * fields.
 */
#include "elenco.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "records/posizioni.h"
#include "records/regole.h"

namespace {

// Start of a stretch in metres, from its first cell; e.g. cells 2-3 give 2·metri_per_cella.
int64_t da_m(const tratto& t) { return t.prima_cella * metri_per_cella; }
// End of a stretch, exclusive: the cell after the last one. Cells 2-3 end at 4·metri_per_cella, so
// two adjacent stretches share their boundary metre.
int64_t a_m(const tratto& t) { return (t.ultima_cella + 1) * metri_per_cella; }

// Text such as "da km … a km … (celle 2-3)", with the metres from da_m/a_m and the raw cell
// numbers.
std::string da_a(const tratto& t) {
    return "da " + km(da_m(t)) + " a " + km(a_m(t)) + " (celle " + std::to_string(t.prima_cella) + "-" +
           std::to_string(t.ultima_cella) + ")";
}

/// "cella 25 (m 1250-1300; p da 1176 a 1224 m)": the cell, its metres and
/// the document positions that land there.
std::string dove(const oggetto_linea& o) {
    const json& c = o.campi;
    std::string t = "cella " + std::to_string(o.cella);
    // An item without "metri_cella" in its fields is described by its cell number alone.
    if (!c.contains("metri_cella")) return t;
    t += " (m " + c["metri_cella"]["da_m"].dump() + "-" + c["metri_cella"]["a_m"].dump();
    // A null "scritto" drops the part giving the document positions, and only the cell's metres
    // are shown.
    const json& s = c["scritto"];
    if (!s.is_null())
        t += "; " + s["campo"].get<std::string>() + " da " + s["da_m"].dump() + " a " + s["a_m"].dump() + " m";
    return t + ")";
}

// Each entry is either a left/right pair in km/h or, when it has no "sinistra_km_h", a raw value
// with the reason it could not be read. The first entry follows a space and the others a comma,
// e.g. "velocità sinistra/destra 80/60 km/h, valore 3 (…)".
std::string velocita_cartello_testo(const json& velocita) {
    std::string t = "velocità sinistra/destra";
    for (size_t i = 0; i < velocita.size(); ++i) {
        const json& v = velocita[i];
        t += i == 0 ? " " : ", ";
        if (v.contains("sinistra_km_h"))
            t += v["sinistra_km_h"].dump() + "/" + v["destra_km_h"].dump() + " km/h";
        else
            t += "valore " + v["valore"].dump() + " (" + v["perche"].get<std::string>() + ")";
    }
    return t;
}

// Prints "-" for a null value and the JSON text of anything else.
std::string numero_o_nulla(const json& j) { return j.is_null() ? "-" : j.dump(); }

// A null pair yields e.g. "s1/d1 non scomponibile". Otherwise each key is printed with its value,
// e.g. "s1 5, d1 7".
std::string cifre(const json& coppia, const char* a, const char* b) {
    if (coppia.is_null()) return std::string(a) + "/" + b + " non scomponibile";
    return std::string(a) + " " + coppia[a].dump() + ", " + b + " " + coppia[b].dump();
}

}  // namespace

// The switch has no default, so a genere it does not handle yields an empty string. Each case
// reads fields that it expects the item's `campi` to hold.
std::string riga_oggetto(const oggetto_linea& o) {
    const json& c = o.campi;
    std::ostringstream r;
    switch (o.genere) {
    case genere_oggetto::stazione:
        r << "stazione '" << o.titolo << "' (voce " << c["voce"] << "): categoria " << c["categoria"] << ", area da "
          << km(c["area"]["inizio_m"].get<int64_t>()) << " a " << km(c["area"]["fine_m"].get<int64_t>());
        // A negative cell means the station has no stop cell. "segna_celle" then tells apart the
        // case where no stop cell names the station from the case with no cells at all.
        if (o.cella >= 0)
            r << ", cella di fermata " << o.cella;
        else
            r << (c["segna_celle"].get<bool>() ? ", nessuna cella di fermata la nomina" : ", nessuna cella");
        r << ", orario " << (c["orario"].is_null() ? "nessuno" : c["orario"].get<std::string>());
        r << "; opzione_a " << c["opzioni"]["a"] << " b " << c["opzioni"]["b"] << " c " << c["opzioni"]["c"]
          << " d " << c["opzioni"]["d"] << " e " << c["opzioni"]["e"];
        r << "; numero_a " << c["numeri"]["a"] << " b " << c["numeri"]["b"] << " c " << c["numeri"]["c"] << " d "
          << c["numeri"]["d"] << " e " << c["numeri"]["e"];
        break;
    case genere_oggetto::segnale: {
        r << "segnale, " << dove(o) << ": ";
        // The three aspect pairs are printed through cifre under the names s1/d1, s2/d2 and s3/d3,
        // so an undecodable pair still takes a place in the line.
        const char* nomi[3][2] = {{"s1", "d1"}, {"s2", "d2"}, {"s3", "d3"}};
        for (int i = 0; i < 3; ++i) r << cifre(c["aspetti"][static_cast<size_t>(i)], nomi[i][0], nomi[i][1]) << "; ";
        const json& v4 = c["rapp_sx_dx"];
        if (v4.is_null())
            r << "rapp/sx/dx non scomponibile";
        else
            r << "rapp " << v4["rapp"] << ", sx " << v4["sx"] << ", dx " << v4["dx"];
        r << "; tempo_segnale " << c["tempo_segnale"] << " (valori " << c["valori"][0] << " " << c["valori"][1]
          << " " << c["valori"][2] << " " << c["valori"][3] << ")";
        break;
    }
    // The decoded speeds come first, then the stripes pair, then the raw packed values and the
    // fourth value for comparison.
    case genere_oggetto::cartello_v_max:
        r << "cartello di velocità massima, " << dove(o) << ": " << velocita_cartello_testo(c["velocita"])
          << "; strisce " << cifre(c["strisce"], "sinistra", "destra") << " (valori "
          << c["velocita_impacchettate"][0] << " " << c["velocita_impacchettate"][1] << " "
          << c["velocita_impacchettate"][2] << " " << c["valore_4"] << ")";
        break;
    case genere_oggetto::indicazione:
        r << "cartello indicatore, " << dove(o) << ": voce " << c["voce"];
        // A null "testo" means the entry the sign points to does not exist. Only otherwise are the
        // title and its bytes shown.
        if (c["testo"].is_null())
            r << ", voce inesistente";
        else
            r << ", testo \"" << o.titolo << "\" (byte " << c["byte"].get<std::string>() << ")";
        break;
    case genere_oggetto::codice:
        r << "punto di codice, " << dove(o) << ": "
          << (c["valore"].is_null() ? std::string("senza valore") : "valore " + c["valore"].dump()) << ", "
          << o.titolo;
        break;
    case genere_oggetto::rallentamento:
        r << "rallentamento (" << o.titolo << "), " << dove(o) << ":";
        // Each of these fields is optional and printed only when present, so the line can end with
        // the bare colon.
        if (c.contains("gradino")) r << " gradino " << c["gradino"];
        if (c.contains("v")) r << " v " << c["v"] << " km/h, d_v " << c["d_v"];
        if (c.contains("f_tt")) r << ", f_tt " << c["f_tt"];
        break;
    // Curves are described from the plan: side, class with radius, extent in km, length, and the
    // line row they come from.
    case genere_oggetto::curva:
        r << "curva a " << c["lato"].get<std::string>() << ", classe " << c["classe"] << " (raggio " << c["raggio_m"]
          << " m), da " << km(c["inizio_m"].get<int64_t>()) << " a " << km(c["fine_m"].get<int64_t>()) << " ("
          << c["lunghezza_m"] << " m): " << c["riga_di_linea"].get<std::string>();
        break;
    }
    return r.str();
}

// Sections come in a fixed order: files, line length, items (curves excluded), unnamed sign texts,
// slowdowns, curves, mountains, gradient, speed, adhesion, header entries and identity.
std::string elenco_testo(const descrizione_scenario& d) {
    std::ostringstream o;
    const json& t = d.intestazione;
    o << "Scenario '" << t["nome_scenario"].get<std::string>() << "', treno '" << t["numero_treno"].get<std::string>()
      << "'\n";
    o << "  celle:    " << d.nomi.celle << " (celle da 0 a " << d.ultima_cella << ")\n";
    o << "  tabella:  " << d.nomi.tabella << "\n";
    o << "  profilo:  " << (d.con_profilo ? d.nomi.profilo : std::string("non letto (--senza-profilo)")) << "\n\n";

    o << "Linea: " << d.lunghezza_linea << " m, da km 0,000 a " << km(d.lunghezza_linea) << "; le celle arrivano a "
      << km((d.ultima_cella + 1) * metri_per_cella) << "\n";
    // Printed only when the plan length is known and at least one row was reached; the test on
    // riga_tracciato also keeps the division below from using zero. E.g. 1012.0 m over 1000 rows
    // prints "+1.2 %" before the comma swap.
    if (d.lunghezza_tracciato && d.riga_tracciato > 0) {
        // Each curved step of the plan is longer than 1 m: the plan outgrows the line.
        char testo[160];
        std::snprintf(testo, sizeof testo,
                      "Tracciato: %.1f m dalla riga 0 alla riga %lld, per %lld m di linea (%+.1f %%)\n",
                      *d.lunghezza_tracciato, static_cast<long long>(d.riga_tracciato),
                      static_cast<long long>(d.riga_tracciato),
                      (*d.lunghezza_tracciato / static_cast<double>(d.riga_tracciato) - 1) * 100);
        std::string riga = testo;
        // Every '.' in the line is replaced, which is safe only because the two formatted numbers
        // are the only dots in it.
        std::replace(riga.begin(), riga.end(), '.', ',');  // decimal comma, as in "km 6,350"
        o << riga;
    }
    o << "Progressive chilometriche (voci 81, 82, 83):\n";
    for (const json& p : t["progressive"])
        o << "  posizione " << p["posizione_m"] << " m, valore " << p["valore"] << ", segnale " << p["segnale"] << "\n";

    // The curves have a section of their own, below.
    o << "\nLungo la linea (" << d.oggetti.size() - d.curve.size() << " oggetti):\n";
    // Items are printed in the order they hold in d.oggetti, each with its km before the
    // description.
    for (const oggetto_linea& ogg : d.oggetti)
        if (ogg.genere != genere_oggetto::curva) o << "  " << km(ogg.metri) << "  " << riga_oggetto(ogg) << "\n";

    if (!d.testi_senza_cella.empty()) {
        o << "\nTesti di cartelli indicatori che nessuna cella nomina (la cella del cartello è stata presa):\n";
        for (const auto& [voce, testo] : d.testi_senza_cella) o << "  voce " << voce << ": \"" << testo << "\"\n";
    }

    // When slowdowns exist, the heading stays bare and one line per slowdown follows.
    o << "\nRallentamenti: " << (d.rallentamenti.empty() ? "nessuno" : "") << "\n";
    for (const rallentamento& r : d.rallentamenti) {
        o << "  da " << km(r.cella_inizio * metri_per_cella) << " (cella " << r.cella_inizio << ")";
        if (r.cella_fine)
            o << " a " << km(*r.cella_fine * metri_per_cella) << " (cella " << *r.cella_fine << ")";
        else
            o << ", senza cella di fine";
        o << ", v " << r.velocita;
        if (r.cella_avviso) o << ", avviso nella cella " << *r.cella_avviso;
        o << "; punti di codice del passo:";
        if (r.codici.empty()) o << " nessuno";
        // Each code point of the step is given as its cell and as the km where that cell starts.
        for (int64_t n : r.codici) o << " cella " << n << " (" << km(n * metri_per_cella) << ")";
        o << "\n";
    }

    o << "\nCurve (dalla pianta):" << (d.curve.empty() ? " nessuna" : "") << "\n";
    for (const oggetto_linea& c : d.oggetti)
        if (c.genere == genere_oggetto::curva) o << "  " << riga_oggetto(c) << "\n";
    // A positive count means the curves listed are the closest fit found, not an exact
    // reconstruction of the plan.
    if (d.righe_curve_diverse > 0)
        o << "  la pianta non è tracciata da curve di una costruzione riuscita: queste sono le più vicine, e "
          << d.righe_curve_diverse << " righe restano diverse\n";

    o << "\nMontagne (tipo_montagna):" << (d.montagne.empty() ? " nessuna" : "") << "\n";
    for (const tratto& m : d.montagne) o << "  " << da_a(m) << ": tipo " << m.codice << "\n";
    o << "  marcatori di montagna (celle di tipo 11): " << d.marcatori_montagna.size() << "\n";

    // The compile fills every cell up to the fourth-last; the last three keep 0.
    auto non_riempito = [&](const tratto& t) { return t.codice == 0 && t.prima_cella > d.ultima_cella - 3; };
    // Shared wording for unfilled stretches in the three coded sections below.
    const char* vuote = "codice 0, celle che la compilazione non riempie";
    o << "\nPendenza (‰):\n";
    // With ultima_cella 100, a code-0 stretch starting at cell 98 counts as unfilled, while one
    // starting at 97 is decoded as gradient 0 like any other code.
    for (const tratto& p : d.pendenze) {
        o << "  " << da_a(p) << ": ";
        if (non_riempito(p))
            o << vuote << "\n";
        else
            o << pendenza_di_codice(p.codice) << " ‰ (codice " << p.codice << ")\n";
    }
    // Speed stretches go through the same unfilled test, and the others are decoded with
    // velocita_di_codice.
    o << "\nVelocità massima della linea:\n";
    for (const tratto& v : d.velocita)
        o << "  " << da_a(v) << ": " << (non_riempito(v) ? vuote : std::to_string(velocita_di_codice(v.codice)) + " km/h") << "\n";
    o << "\nAderenza (codice_aderenza):\n";
    for (const tratto& a : d.aderenze)
        o << "  " << da_a(a) << ": " << (non_riempito(a) ? vuote : std::to_string(a.codice)) << "\n";

    o << "\nIntestazione:\n";
    o << "  voce 84: massa frenata " << t["massa_frenata_percento"] << "%, lunghezza " << t["lunghezza_linea_m"]
      << " m, vetture " << t["vetture"] << "\n";
    o << "  voce 85: sfondi " << t["sfondi"][0] << " " << t["sfondi"][1] << " " << t["sfondi"][2] << ", nome '"
      << t["nome_scenario"].get<std::string>() << "'\n";
    const json& rip = t["ripetizione_segnali"];
    o << "  voce 86: ripetizione segnali da " << rip["inizio_m"] << " m a " << rip["fine_m"] << " m, codici "
      << rip["codici"] << ", treno '" << t["numero_treno"].get<std::string>() << "', sabbia " << t["sabbia"]
      << ", orologio " << t["orologio"][0] << ":" << t["orologio"][1] << ":" << t["orologio"][2] << "\n";

    const identita& id = d.id;
    // Only the first 25 characters of the identity text are shown, converted to UTF-8.
    o << "\nIdentità (testo '" << in_utf8(id.testo.substr(0, 25)) << "'):\n";
    // The optional codes are wrapped in json so that numero_o_nulla prints "-" when a code is
    // absent. The computed simple code goes through int16_t here, as in elenco_json.
    o << "  cella 1: marcatore " << numero_o_nulla(id.marcatore_celle ? json(*id.marcatore_celle) : json())
      << ", codice semplice " << numero_o_nulla(id.semplice_celle ? json(*id.semplice_celle) : json())
      << " (dai nomi: " << static_cast<int16_t>(id.semplice_calcolato) << ")\n";
    o << "  voce 85: marcatore " << id.marcatore_tabella << ", codice pesato " << id.pesato_tabella
      << " (dai nomi: " << id.pesato_calcolato << ")\n";
    o << "  codici " << (id.codici_validi ? "coerenti con i nomi" : "NON coerenti con i nomi") << "; nome '"
      << in_utf8(id.nome) << "' e treno '" << in_utf8(id.numero) << "' "
      << (id.nomi_coincidono() ? "come richiesto"
                               : "diversi da quelli richiesti ('" + in_utf8(id.nome_chiesto) + "', '" +
                                     in_utf8(id.numero_chiesto) + "')")
      << "\n";
    return o.str();
}

// Builds the same content as elenco_testo as structured data. File names, optional values and
// unfilled stretches become JSON null instead of words.
json elenco_json(const descrizione_scenario& d) {
    json j;
    j["file"] = {{"celle", d.nomi.celle}, {"tabella", d.nomi.tabella},
                 {"profilo", d.con_profilo ? json(d.nomi.profilo) : json(nullptr)}};
    j["linea"] = {{"lunghezza_m", d.lunghezza_linea}, {"ultima_cella", d.ultima_cella}};
    j["linea"]["lunghezza_tracciato_m"] = d.lunghezza_tracciato ? json(*d.lunghezza_tracciato) : json(nullptr);
    j["oggetti"] = json::array();
    for (const oggetto_linea& o : d.oggetti) {
        if (o.genere == genere_oggetto::curva) continue;  // in "curve"
        // Each non-curve item becomes a flat object: genere, metri and km, a cella only when it is
        // not negative, then every field of campi.
        json voce = {{"genere", nome_genere(o.genere)}, {"metri", o.metri}, {"km", km(o.metri)}};
        if (o.cella >= 0) voce["cella"] = o.cella;
        // Fields are copied after the fixed keys, so a campi key named genere, metri, km or cella
        // replaces the value set above.
        for (const auto& [k, v] : o.campi.items()) voce[k] = v;
        j["oggetti"].push_back(voce);
    }
    j["testi_senza_cella"] = json::array();
    for (const auto& [voce, testo] : d.testi_senza_cella)
        j["testi_senza_cella"].push_back({{"voce", voce}, {"testo", testo}});
    j["rallentamenti"] = json::array();
    for (const rallentamento& r : d.rallentamenti)
        j["rallentamenti"].push_back({{"cella_inizio", r.cella_inizio},
                                      {"cella_fine", r.cella_fine ? json(*r.cella_fine) : json(nullptr)},
                                      {"cella_avviso", r.cella_avviso ? json(*r.cella_avviso) : json(nullptr)},
                                      {"v", r.velocita},
                                      {"codici_del_passo", r.codici}});
    // As in the listing, the last three cells, which the compile does not
    // fill, have no value.
    auto tratti_json = [&d](const std::vector<tratto>& tt, const char* nome, auto valore, bool riempiti = true) {
        // One object per stretch, with metres, cells, raw code and "riempito". The `nome` key
        // holds the value decoded by `valore`, or null when the stretch is unfilled.
        json a = json::array();
        for (const tratto& t : tt) {
            // Passing riempiti as false turns the unfilled test off, so every stretch keeps its
            // decoded value.
            const bool vuoto = riempiti && t.codice == 0 && t.prima_cella > d.ultima_cella - 3;
            a.push_back({{"da_m", da_m(t)}, {"a_m", a_m(t)}, {"prima_cella", t.prima_cella},
                         {"ultima_cella", t.ultima_cella}, {nome, vuoto ? json(nullptr) : json(valore(t.codice))},
                         {"codice", t.codice}, {"riempito", !vuoto}});
        }
        return a;
    };
    j["curve"] = json::array();
    // Curves are stored as their campi alone, without the genere, metri and km keys the other
    // items get.
    for (const oggetto_linea& c : d.oggetti)
        if (c.genere == genere_oggetto::curva) j["curve"].push_back(c.campi);
    j["curve_righe_diverse"] = d.righe_curve_diverse;
    // Mountains skip the unfilled test, so a code 0 near the end is still reported as type 0.
    j["montagne"] = tratti_json(d.montagne, "tipo", [](int32_t c) { return c; }, false);
    j["marcatori_montagna"] = d.marcatori_montagna;
    j["pendenze"] = tratti_json(d.pendenze, "pendenza", [](int32_t c) { return pendenza_di_codice(c); });
    j["velocita"] = tratti_json(d.velocita, "km_h", [](int32_t c) { return velocita_di_codice(c); });
    j["aderenze"] = tratti_json(d.aderenze, "aderenza", [](int32_t c) { return c; });
    j["intestazione"] = d.intestazione;
    const identita& id = d.id;
    // The identity keys mirror the text listing, with absent optional codes as null and the text
    // cut to 25 characters.
    j["identita"] = {{"testo", in_utf8(id.testo.substr(0, 25))},
                     {"marcatore_celle", id.marcatore_celle ? json(*id.marcatore_celle) : json(nullptr)},
                     {"codice_semplice_celle", id.semplice_celle ? json(*id.semplice_celle) : json(nullptr)},
                     {"codice_semplice_dai_nomi", static_cast<int16_t>(id.semplice_calcolato)},
                     {"marcatore_tabella", id.marcatore_tabella},
                     {"codice_pesato_tabella", id.pesato_tabella},
                     {"codice_pesato_dai_nomi", id.pesato_calcolato},
                     {"codici_coerenti", id.codici_validi},
                     {"nome", in_utf8(id.nome)},
                     {"numero_treno", in_utf8(id.numero)},
                     {"come_richiesto", id.nomi_coincidono()}};
    return j;
}
