#include "descrizione.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "code_pass/codici_identita.h"
#include "code_pass/passo_codici.h"
#include "records/posizioni.h"
#include "records/regole.h"

namespace {

// How far from a slowdown the placement pass puts its code points: up to 18 + 2
// cells before the start, 20 + 2 cells before the warning board, 12 after the end.
constexpr int64_t codici_prima_dell_inizio = distanze_prima_dell_inizio[std::size(distanze_prima_dell_inizio) - 1] + 2;
constexpr int64_t codici_prima_dell_avviso = celle_prima_dell_avviso + 2;
constexpr int64_t codici_dopo_la_fine = portata_dopo_la_fine;

int64_t inizio_cella(int64_t n) { return n * metri_per_cella; }

std::string esadecimale(const std::string& testo) {
    std::string out;
    char b[4];
    for (unsigned char c : testo) {
        std::snprintf(b, sizeof b, "%02x", c);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

std::string orario(int32_t secondi) {
    char b[32];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", secondi / 3600, secondi / 60 % 60, secondi % 60);
    return b;
}

/// Two single digits packed as ten times the first plus the second, as a
/// signal's aspects and a board's stripes are stored; null when the stored
/// value cannot come from two digits.
json due_cifre(int16_t v, const char* primo, const char* secondo) {
    if (v < 0 || v > 99) return nullptr;
    return json{{primo, v / 10}, {secondo, v % 10}};
}

/// rapp x 10 + sx x 3 + dx, with sx and dx from 0 to 2; null otherwise.
json rapp_sx_dx(int16_t v) {
    if (v < 0 || v % 10 > 8) return nullptr;
    return json{{"rapp", v / 10}, {"sx", v % 10 / 3}, {"dx", v % 10 % 3}};
}

/// The cell's metre range, and where the document line that put the item
/// there can have stood: `campo` names the written value (p, x, x + l),
/// `spostamento` is what the rule adds to it before finding the cell.
void dove(oggetto_linea& o, const char* campo, bool con_uno, int64_t spostamento = 0) {
    o.campi["metri_cella"] = json{{"da_m", inizio_cella(o.cella)}, {"a_m", inizio_cella(o.cella + 1)}};
    if (campo == nullptr) {
        o.campi["scritto"] = nullptr;
        return;
    }
    const auto [da, a] = posizioni_della_cella(o.cella, con_uno);
    o.campi["scritto"] = json{{"campo", campo}, {"da_m", da - spostamento}, {"a_m", a - spostamento}};
}

oggetto_linea in_cella(genere_oggetto g, int64_t n) {
    oggetto_linea o{g, inizio_cella(n), n, std::string(nome_genere(g)) + " cella " + std::to_string(n), "", json::object()};
    o.campi["cella"] = n;
    return o;
}

oggetto_linea segnale(const cella& c, int64_t n) {
    oggetto_linea o = in_cella(genere_oggetto::segnale, n);
    dove(o, "p", true);
    o.campi["aspetti"] = json::array({due_cifre(c.valore_1, "s1", "d1"), due_cifre(c.valore_2, "s2", "d2"),
                                      due_cifre(c.valore_3, "s3", "d3")});
    o.campi["rapp_sx_dx"] = rapp_sx_dx(c.valore_4);
    o.campi["tempo_segnale"] = c.tempo_segnale;
    o.campi["valori"] = json::array({c.valore_1, c.valore_2, c.valore_3, c.valore_4});
    return o;
}

oggetto_linea cartello_v_max(const cella& c, int64_t n) {
    oggetto_linea o = in_cella(genere_oggetto::cartello_v_max, n);
    dove(o, "p", true);
    // Each of the first three values is round(vad / 5 + vas x 20): speeds in
    // multiples of 5 below 500 give one pair each; any other value is shown
    // as stored, with the reason.
    o.campi["velocita"] = json::array();
    for (int16_t v : {c.valore_1, c.valore_2, c.valore_3}) {
        if (const auto coppia = velocita_cartello(v))
            o.campi["velocita"].push_back(json{{"sinistra_km_h", coppia->first}, {"destra_km_h", coppia->second}});
        else
            o.campi["velocita"].push_back(
                json{{"valore", v},
                     {"perche", v < 0 ? "negativo: nessuna coppia di velocità lo dà"
                                      : "oltre 9999: non viene da due velocità multiple di 5 sotto i 500 km/h"}});
    }
    o.campi["velocita_impacchettate"] = json::array({c.valore_1, c.valore_2, c.valore_3});
    o.campi["strisce"] = due_cifre(c.valore_4, "sinistra", "destra");
    o.campi["valore_4"] = c.valore_4;
    return o;
}

oggetto_linea indicazione(const cella& c, int64_t n, const scenario& s) {
    oggetto_linea o = in_cella(genere_oggetto::indicazione, n);
    dove(o, "p", true);
    o.campi["voce"] = c.valore_1;
    if (c.valore_1 >= 0 && c.valore_1 < voci_tabella) {
        const std::string& testo = s.tabella[static_cast<size_t>(c.valore_1)].nome_voce;
        o.titolo = in_utf8(testo);
        o.campi["testo"] = o.titolo;
        o.campi["byte"] = esadecimale(testo);
    } else {
        o.campi["testo"] = nullptr;  // the entry does not exist
    }
    return o;
}

const char* ruolo_rallentamento(uint8_t tipo) {
    switch (tipo) {
    case cella_inizio_rallentamento: return "inizio";
    case cella_fine_rallentamento: return "fine";
    case cella_avviso_rallentamento: return "avviso";
    default: return "gradino";
    }
}

oggetto_linea cella_rallentamento(const cella& c, int64_t n) {
    oggetto_linea o = in_cella(genere_oggetto::rallentamento, n);
    o.titolo = ruolo_rallentamento(c.tipo_cella);
    o.campi["ruolo"] = o.titolo;
    // The start cell is x's, the end cell x + l's, the warning board's x - 1200's.
    switch (c.tipo_cella) {
    case cella_inizio_rallentamento: dove(o, "x", true); break;
    case cella_fine_rallentamento: dove(o, "x + l", true); break;
    case cella_avviso_rallentamento: dove(o, "x", true, -distanza_avviso_rallentamento); break;
    default: dove(o, nullptr, true); break;
    }
    if (c.tipo_cella == cella_gradino_rallentamento) {
        o.campi["gradino"] = c.valore_1;
    } else {
        o.campi["v"] = c.valore_1;
        o.campi["d_v"] = c.valore_2;
        if (c.tipo_cella != cella_avviso_rallentamento) o.campi["f_tt"] = c.valore_3;
    }
    return o;
}

/// The cells where the placement pass puts code points, found by running the
/// project's own pass again on the cells without every code point of value
/// 180 (the pass's value): whatever it puts back is its own.
std::set<int64_t> codici_del_passo(const std::vector<cella>& celle) {
    stato_compilazione prova;
    prova.celle = celle;
    for (cella& c : prova.celle)
        if (c.tipo_cella == cella_codice_con_valore && c.valore_1 == valore_codice_posato) c = cella{};
    posiziona_codici(prova);
    std::set<int64_t> posati;
    for (size_t n = 0; n < celle.size(); ++n)
        if (celle[n].tipo_cella == cella_codice_con_valore && celle[n].valore_1 == valore_codice_posato &&
            prova.celle[n].tipo_cella == cella_codice_con_valore && prova.celle[n].valore_1 == valore_codice_posato)
            posati.insert(static_cast<int64_t>(n));
    return posati;
}

oggetto_linea codice(const cella& c, int64_t n, bool dal_passo) {
    oggetto_linea o = in_cella(genere_oggetto::codice, n);
    dove(o, dal_passo ? nullptr : "p", false);
    o.campi["valore"] = c.tipo_cella == cella_codice_con_valore ? json(c.valore_1) : json(nullptr);
    o.campi["origine"] = dal_passo ? "passo" : "documento";
    o.titolo = dal_passo ? "posato dal passo" : "dal documento";
    return o;
}

bool solo_testo(const voce_stazione& v) {
    voce_stazione senza_testo = v;
    senza_testo.nome_voce.clear();
    return !v.nome_voce.empty() && senza_testo == voce_stazione{};
}

/// The board texts fill the table from entry 80 downward: the entries a
/// board's cell names, or that hold a text alone (a board whose cell a
/// station's stopping cell took later), up to the first that is neither.
/// The stations are the entries from 1 up to there that are not empty.
struct voci_divise {
    std::vector<int> stazioni;
    std::vector<int> testi_senza_cella;
};

voci_divise dividi_voci(const scenario& s) {
    std::set<int> con_cella;
    for (const cella& c : s.celle)
        if (c.tipo_cella == cella_indicazione) con_cella.insert(c.valore_1);
    voci_divise d;
    int prima_dei_testi = prima_voce_indicazione;
    for (; prima_dei_testi >= 1; --prima_dei_testi) {
        const voce_stazione& v = s.tabella[static_cast<size_t>(prima_dei_testi)];
        if (con_cella.count(prima_dei_testi)) continue;
        if (!solo_testo(v)) break;
        d.testi_senza_cella.push_back(prima_dei_testi);
    }
    for (int e = 1; e <= prima_dei_testi; ++e)
        if (!(s.tabella[static_cast<size_t>(e)] == voce_stazione{})) d.stazioni.push_back(e);
    return d;
}

oggetto_linea stazione(const scenario& s, int e) {
    const voce_stazione& v = s.tabella[static_cast<size_t>(e)];
    oggetto_linea o{genere_oggetto::stazione, v.posizione_m, -1, "", in_utf8(v.nome_voce), json::object()};
    o.chiave = "stazione " + o.titolo;
    for (size_t n = 0; n < s.celle.size(); ++n)
        if (s.celle[n].tipo_cella == cella_stazione && s.celle[n].valore_1 == e) o.cella = static_cast<int64_t>(n);
    o.campi["voce"] = e;
    o.campi["nome"] = o.titolo;
    o.campi["posizione_m"] = v.posizione_m;
    o.campi["categoria"] = v.tipo_voce;
    o.campi["area"] = json{{"inizio_m", v.inizio_m}, {"fine_m", v.fine_m}};
    o.campi["cella_fermata"] = o.cella >= 0 ? json(o.cella) : json(nullptr);
    // A category of 25 or more marks no cell; a lower one whose cell is
    // missing has had it taken by a later item.
    o.campi["segna_celle"] = v.tipo_voce < prima_categoria_senza_celle;
    o.campi["orario"] = v.tempo_s == 0 ? json(nullptr) : json(orario(v.tempo_s));
    o.campi["tempo_s"] = v.tempo_s;
    o.campi["opzioni"] = json{{"a", v.opzione_a}, {"b", v.opzione_b}, {"c", v.opzione_c}, {"d", v.opzione_d},
                              {"e", v.opzione_e}};
    o.campi["numeri"] = json{{"a", v.numero_a}, {"b", v.numero_b}, {"c", v.numero_c}, {"d", v.numero_d},
                             {"e", v.numero_e}};
    return o;
}

/// Runs of one per-cell field; `salta` leaves out cells with that value.
template <typename Campo>
std::vector<tratto> tratti(const std::vector<cella>& celle, Campo campo, std::optional<int32_t> salta = {}) {
    std::vector<tratto> out;
    for (size_t n = 0; n < celle.size(); ++n) {
        const int32_t v = campo(celle[n]);
        if (salta && v == *salta) continue;
        const int64_t i = static_cast<int64_t>(n);
        if (!out.empty() && out.back().codice == v && out.back().ultima_cella == i - 1)
            out.back().ultima_cella = i;
        else
            out.push_back({i, i, v});
    }
    return out;
}

json progressiva(const voce_stazione& v) {
    return json{{"posizione_m", v.inizio_m}, {"valore", v.fine_m}, {"segnale", v.posizione_m}};
}

json intestazione(const scenario& s) {
    const auto& t = s.tabella;
    const voce_stazione &g = t[voce_generale], &sc = t[voce_scenario], &tr = t[voce_treno];
    json j;
    j["progressive"] = json::array({progressiva(t[81]), progressiva(t[82]), progressiva(t[83])});
    j["massa_frenata_percento"] = g.inizio_m;
    j["lunghezza_linea_m"] = g.fine_m;
    j["vetture"] = g.posizione_m;
    j["sfondi"] = json::array({sc.inizio_m, sc.posizione_m, sc.fine_m});
    j["nome_scenario"] = in_utf8(sc.nome_voce);
    j["ripetizione_segnali"] = json{{"inizio_m", tr.inizio_m}, {"fine_m", tr.fine_m}, {"codici", tr.posizione_m}};
    j["numero_treno"] = in_utf8(tr.nome_voce);
    j["sabbia"] = tr.numero_a;
    j["orologio"] = json::array({tr.numero_c, tr.numero_d, tr.numero_e});
    return j;
}

identita descrivi_identita(const scenario& s) {
    identita id;
    stato_compilazione nomi;
    nomi.tabella_stazioni[voce_scenario].nome_voce = s.tabella[voce_scenario].nome_voce;
    nomi.tabella_stazioni[voce_treno].nome_voce = s.tabella[voce_treno].nome_voce;
    id.nome = s.tabella[voce_scenario].nome_voce;
    id.numero = s.tabella[voce_treno].nome_voce;
    id.testo = testo_identita(nomi);
    id.semplice_calcolato = codice_gara_og(nomi);
    id.pesato_calcolato = codice_gara_st(nomi);
    if (s.celle.size() > cella_identita) {
        id.marcatore_celle = s.celle[cella_identita].valore_1;
        id.semplice_celle = s.celle[cella_identita].valore_2;
    }
    id.marcatore_tabella = s.tabella[voce_scenario].numero_a;
    id.pesato_tabella = s.tabella[voce_scenario].tempo_s;
    id.codici_validi = id.semplice_celle && *id.semplice_celle == static_cast<int16_t>(id.semplice_calcolato) &&
                       id.pesato_tabella == id.pesato_calcolato;
    return id;
}

void trova_rallentamenti(descrizione_scenario& d, const scenario& s, const std::set<int64_t>& del_passo) {
    const int64_t ultima = static_cast<int64_t>(s.celle.size()) - 1;
    for (int64_t i = 0; i <= ultima; ++i) {
        if (s.celle[static_cast<size_t>(i)].tipo_cella != cella_inizio_rallentamento) continue;
        rallentamento r;
        r.cella_inizio = i;
        r.velocita = s.celle[static_cast<size_t>(i)].valore_1;
        for (int64_t k = i + 1; k <= ultima && !r.cella_fine; ++k)
            if (s.celle[static_cast<size_t>(k)].tipo_cella == cella_fine_rallentamento) r.cella_fine = k;
        // The warning board stands 1200 m (24 cells) before the start.
        const int64_t avviso = i - distanza_avviso_rallentamento / metri_per_cella;
        if (avviso >= 0 && s.celle[static_cast<size_t>(avviso)].tipo_cella == cella_avviso_rallentamento)
            r.cella_avviso = avviso;
        const int64_t da = std::min(i - codici_prima_dell_inizio,
                                    r.cella_avviso ? *r.cella_avviso - codici_prima_dell_avviso : i);
        const int64_t a = r.cella_fine.value_or(ultima) + codici_dopo_la_fine;
        for (int64_t n : del_passo)
            if (n >= da && n <= a) r.codici.push_back(n);
        d.rallentamenti.push_back(r);
    }
}

const char* lato(const curva_rilevata& c) { return c.sinistra ? "sinistra" : "destra"; }

oggetto_linea curva(const curva_rilevata& c) {
    oggetto_linea o{genere_oggetto::curva, c.inizio_m, -1, "curva da " + std::to_string(c.inizio_m), lato(c),
                    json::object()};
    o.campi["inizio_m"] = c.inizio_m;
    o.campi["fine_m"] = c.fine_m;
    o.campi["lunghezza_m"] = c.lunghezza_m();
    o.campi["classe"] = c.classe;
    o.campi["lato"] = lato(c);
    o.campi["raggio_m"] = static_cast<int64_t>(std::lround(1 / curvatura_classi[c.classe - 1]));
    o.campi["riga_di_linea"] = std::string(c.sinistra ? "curvas" : "curva") + std::to_string(c.classe) + ", " +
                               std::to_string(c.inizio_m) + ", " + std::to_string(c.lunghezza_m());
    return o;
}

void aggiungi_curve(descrizione_scenario& d, rilevatore_curve& r) {
    r.fine();
    d.curve = r.curve();
    d.righe_curve_diverse = r.righe_diverse();
    for (const curva_rilevata& c : d.curve) d.oggetti.push_back(curva(c));
}

}  // namespace

std::pair<int64_t, int64_t> posizioni_della_cella(int64_t n, bool con_uno) {
    const int64_t centro = (n - (con_uno ? 1 : 0)) * metri_per_cella;
    int64_t da = centro, a = centro;
    for (int64_t p = centro - metri_per_cella; p <= centro + metri_per_cella; ++p) {
        if ((con_uno ? cella_con_uno(p) : cella_senza_uno(p)) != n) continue;
        da = std::min(da, p);
        a = std::max(a, p);
    }
    return {da, a};
}

std::optional<std::pair<int, int>> velocita_cartello(int16_t impacchettata) {
    if (impacchettata < 0 || impacchettata > 9999) return std::nullopt;
    return std::pair{impacchettata / 100 * 5, impacchettata % 100 * 5};
}

const char* nome_genere(genere_oggetto g) {
    switch (g) {
    case genere_oggetto::stazione: return "stazione";
    case genere_oggetto::segnale: return "segnale";
    case genere_oggetto::cartello_v_max: return "cartello_vmax";
    case genere_oggetto::indicazione: return "indicazione";
    case genere_oggetto::codice: return "codice";
    case genere_oggetto::rallentamento: return "rallentamento";
    case genere_oggetto::curva: return "curva";
    }
    return "?";
}

std::string km(int64_t metri, char separatore) {
    const int64_t assoluto = metri < 0 ? -metri : metri;
    char b[48];
    std::snprintf(b, sizeof b, "km %s%lld%c%03lld", metri < 0 ? "-" : "", static_cast<long long>(assoluto / 1000),
                  separatore, static_cast<long long>(assoluto % 1000));
    return b;
}

std::string in_utf8(const std::string& testo) {
    std::string out;
    out.reserve(testo.size());
    for (unsigned char c : testo) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

/// s + t, a not-a-number t taken whole (sign and payload) even when s is one
/// too: which of two such operands a sum keeps is the compiler's choice, and
/// the listing prints the sign.
double piu(double s, double t) { return std::isnan(t) ? t : s + t; }

}  // namespace

double somma_ripetuta(double s, double t, int64_t n) {
    constexpr int64_t due_alla_53 = int64_t{1} << 53;
    if (std::isnan(t)) return n > 0 ? t : s;
    // A short run (a curve's steps each differ) costs less one by one.
    constexpr int64_t pochi = 8;
    while (n > 0) {
        if (n < pochi) {
            for (; n > 0; --n) s = piu(s, t);
            return s;
        }
        // One addition at a time where the reasoning below does not hold: s
        // zero, tiny, huge or not a number; t not below s (or not a number).
        if (!(s >= 0x1p-900 && s < 0x1p1000 && t >= 0 && t < s)) {
            s = piu(s, t);
            --n;
            continue;
        }
        // s lies in [2^(e-1), 2^e), where the doubles are the multiples of
        // u = 2^(e-53). While s + t stays below 2^e, s + t rounds to s plus t
        // rounded to a multiple of u, the same multiple every time, unless t
        // is an odd number of half u (a tie, rounded to an even result).
        int e = 0;
        std::frexp(s, &e);
        const double u = std::ldexp(1.0, e - 53);
        const double q = t / u;  // exact: u is a power of two
        const double sotto = std::floor(q);
        if (q - sotto == 0.5) {
            s = piu(s, t);
            --n;
            continue;
        }
        const auto passo = static_cast<int64_t>(q - sotto < 0.5 ? sotto : sotto + 1);  // in u
        if (passo == 0) return s;  // s + t rounds to s every time
        const auto a = static_cast<int64_t>(s / u);  // s in u: from 2^52 to 2^53 - 1
        const int64_t quanti = std::min(n, (due_alla_53 - 1 - a) / passo);
        if (quanti == 0) {  // the next sum reaches 2^e, where the multiples are of 2u
            s = piu(s, t);
            --n;
            continue;
        }
        s = static_cast<double>(a + quanti * passo) * u;
        n -= quanti;
    }
    return s;
}

misura_tracciato::misura_tracciato(int64_t fino_a) : fino_a_(fino_a), misura_(fino_a >= 1) {}

void misura_tracciato::righe(int64_t prima, const riga_profilo* righe, size_t n) {
    auto tracciata = [](const riga_profilo& x) {
        return x[0].tag != valore_profilo::vuoto && x[1].tag != valore_profilo::vuoto;
    };
    size_t i = 0;
    if (misura_ && prima == 0 && n > 0) {
        misura_ = misurato_ = tracciata(righe[0]);
        x_ = righe[0][0].numero, y_ = righe[0][1].numero;
        i = 1;
    }
    if (!misura_) return;
    // The rows up to fino_a, in a tight loop on copies of the members.
    const size_t fine = static_cast<size_t>(std::clamp<int64_t>(fino_a_ - prima + 1, 0, static_cast<int64_t>(n)));
    const size_t primo = i;
#if defined(__SSE2__)
    // x and y side by side: one subtraction and one comparison a row, each
    // lane the same IEEE operation as its scalar form.
    __m128d a = _mm_set_pd(y_, x_);
    __m128i passo = _mm_castpd_si128(_mm_set_pd(dy_, dx_));
    int64_t uguali = uguali_;
    for (; i < fine; ++i) {
        const riga_profilo& b = righe[i];
        if (!tracciata(b)) break;
        const __m128d punto = _mm_loadh_pd(_mm_load_sd(&b[0].numero), &b[1].numero);
        const __m128d d = _mm_sub_pd(punto, a);
        a = punto;
        // A step like the run's (from the first, when the run is empty: it
        // then starts with that very step).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(d), passo)) != 0xFFFF) {
            uguali_ = uguali;
            somma_passi();
            dx_ = _mm_cvtsd_f64(d), dy_ = _mm_cvtsd_f64(_mm_unpackhi_pd(d, d));
            passo = _mm_castpd_si128(d);
            uguali = 0;
        }
        ++uguali;
    }
    x_ = _mm_cvtsd_f64(a), y_ = _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)), uguali_ = uguali;
#else
    double x = x_, y = y_;
    uint64_t dx_bit = std::bit_cast<uint64_t>(dx_), dy_bit = std::bit_cast<uint64_t>(dy_);
    int64_t uguali = uguali_;
    for (; i < fine; ++i) {
        const riga_profilo& b = righe[i];
        if (!tracciata(b)) break;
        const double dx = b[0].numero - x, dy = b[1].numero - y;
        x = b[0].numero, y = b[1].numero;
        // A step like the run's (from the first, when the run is empty: it
        // then starts with that very step).
        if (((std::bit_cast<uint64_t>(dx) ^ dx_bit) | (std::bit_cast<uint64_t>(dy) ^ dy_bit)) != 0) {
            uguali_ = uguali;
            somma_passi();
            dx_ = dx, dy_ = dy;
            dx_bit = std::bit_cast<uint64_t>(dx), dy_bit = std::bit_cast<uint64_t>(dy);
            uguali = 0;
        }
        ++uguali;
    }
    x_ = x, y_ = y, uguali_ = uguali;
#endif
    if (i > primo) ultima_ = prima + static_cast<int64_t>(i) - 1;
    if (i < n) misura_ = false;  // a row past fino_a, or one without a point
}

void misura_tracciato::somma_passi() {
    // sqrt is correctly rounded on every system; hypot is not, and the sum
    // would then differ in its last bits between Linux and Windows.
    // When both are not-a-number, dx's is the one taken, whatever the compiler makes of the sum.
    const double quadrato = std::isnan(dx_) ? dx_ * dx_ : dx_ * dx_ + dy_ * dy_;
    if (uguali_ > 0) somma_ = somma_ripetuta(somma_, std::sqrt(quadrato), uguali_);
    uguali_ = 0;
}

std::optional<double> misura_tracciato::lunghezza() {
    somma_passi();
    if (!misurato_) return std::nullopt;
    return somma_;
}

descrizione_scenario descrivi(const scenario& s) {
    descrizione_scenario d;
    d.nomi = s.nomi;
    d.lunghezza_linea = s.tabella[voce_generale].fine_m;
    d.ultima_cella = static_cast<int64_t>(s.celle.size()) - 1;
    d.con_profilo = s.profilo.has_value();
    std::optional<rilevatore_curve> rilevatore;
    if (s.profilo) {
        // One reading of the plan, in order from row 0 (the profile's check,
        // when it was left to it): every row to the curve detector, and the
        // plan's length up to the line's length. Should the reading start
        // again from row 0, so do both.
        const int64_t fino_a = std::min<int64_t>(std::max<int32_t>(d.lunghezza_linea, 0), s.profilo->size() - 1);
        std::optional<misura_tracciato> misura;
        auto da_capo = [&] {
            rilevatore.emplace(s.profilo->size());
            misura.emplace(fino_a);
        };
        da_capo();
        s.profilo->scorri(da_capo, [&](int64_t prima, const riga_profilo* righe, size_t n) {
            rilevatore->righe(prima, righe, n);
            misura->righe(prima, righe, n);
        });
        if (const auto lunghezza = misura->lunghezza()) {
            d.lunghezza_tracciato = *lunghezza;
            d.riga_tracciato = misura->ultima_riga();
        }
    }

    const voci_divise voci = dividi_voci(s);
    for (int e : voci.stazioni) d.oggetti.push_back(stazione(s, e));
    for (int e : voci.testi_senza_cella)
        d.testi_senza_cella.push_back({e, in_utf8(s.tabella[static_cast<size_t>(e)].nome_voce)});
    const std::set<int64_t> del_passo = codici_del_passo(s.celle);
    for (size_t i = 0; i < s.celle.size(); ++i) {
        const cella& c = s.celle[i];
        const int64_t n = static_cast<int64_t>(i);
        switch (c.tipo_cella) {
        case cella_segnale: d.oggetti.push_back(segnale(c, n)); break;
        case cella_cartello_v_max: d.oggetti.push_back(cartello_v_max(c, n)); break;
        case cella_indicazione: d.oggetti.push_back(indicazione(c, n, s)); break;
        case cella_codice_con_valore:
        case cella_codice_senza_valore: d.oggetti.push_back(codice(c, n, del_passo.count(n) != 0)); break;
        case cella_fine_rallentamento:
        case cella_inizio_rallentamento:
        case cella_avviso_rallentamento:
        case cella_gradino_rallentamento: d.oggetti.push_back(cella_rallentamento(c, n)); break;
        case cella_montagna: d.marcatori_montagna.push_back(n); break;
        default: break;  // empty, or a station's stopping cell (shown with its station)
        }
    }
    if (rilevatore) aggiungi_curve(d, *rilevatore);
    std::stable_sort(d.oggetti.begin(), d.oggetti.end(), [](const oggetto_linea& a, const oggetto_linea& b) {
        return a.metri != b.metri ? a.metri < b.metri : a.cella < b.cella;
    });

    trova_rallentamenti(d, s, del_passo);
    d.pendenze = tratti(s.celle, [](const cella& c) { return int32_t{c.codice_pendenza}; });
    d.velocita = tratti(s.celle, [](const cella& c) { return int32_t{c.codice_velocita}; });
    d.aderenze = tratti(s.celle, [](const cella& c) { return int32_t{c.codice_aderenza}; });
    d.montagne = tratti(s.celle, [](const cella& c) { return int32_t{c.tipo_montagna}; }, 0);
    d.intestazione = intestazione(s);
    d.id = descrivi_identita(s);
    return d;
}
