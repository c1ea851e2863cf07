// Small routes generated from a stream of choices (the fuzzer's bytes, or a
// seeded generator for the probe), holding every kind of item: curves of
// every class on both sides, overlapping ones and ones cut at the plan's end,
// gradients, mountain ranges with and without markers, both kinds of board,
// stations of every category, slowdowns, signals and code points. Items are
// kept off the cells a station's stopping cell takes and off each other's
// approach markers: what no built file keeps is not generated. A route whose
// build ends with an error is still generated; the caller skips it.
//
// And the round trip itself: the documents built in memory, documents
// rebuilt from the records, and whether those give back the same records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "code_pass/codici_identita.h"
#include "code_pass/passo_codici.h"
#include "compiler/memorizza_dati.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"
#include "records/posizioni.h"
#include "records/records.h"
#include "records/regole.h"
#include "ricostruzione.h"

namespace fuzz {

/// Choices from bytes (0 once they run out) or from a seed.
class scelte {
public:
    scelte(const uint8_t* dati, size_t n) : dati_(dati), n_(n) {}
    explicit scelte(uint64_t seme) : casuale_(seme), con_seme_(true) {}

    /// A whole number from lo to hi.
    int64_t tra(int64_t lo, int64_t hi) {
        if (hi <= lo) return lo;
        const uint64_t ampiezza = static_cast<uint64_t>(hi - lo) + 1;
        uint64_t v = 0;
        if (con_seme_) {
            v = casuale_();
        } else {
            for (int i = 0; i < 4; ++i) v = (v << 8) | (i_ < n_ ? dati_[i_++] : 0);
        }
        return lo + static_cast<int64_t>(v % ampiezza);
    }
    bool su_cento(int64_t p) { return tra(0, 99) < p; }

private:
    const uint8_t* dati_ = nullptr;
    size_t n_ = 0, i_ = 0;
    std::mt19937_64 casuale_;
    bool con_seme_ = false;
};

struct documenti_generati {
    std::string linea, treno;
    bool profilo = true;
};

namespace dettaglio {

inline std::string n(int64_t v) { return std::to_string(v); }

class riga_doc {
public:
    explicit riga_doc(std::string& d) : d_(d) {}
    void operator()(const std::string& r) { d_ += r + "\r\n"; }

private:
    std::string& d_;
};

/// The cells already given to an item (and the margins kept around them).
struct celle_prese {
    std::set<int64_t> prese;
    bool libere(int64_t da, int64_t a) const {
        auto it = prese.lower_bound(da);
        return it == prese.end() || *it > a;
    }
    void prendi(int64_t da, int64_t a) {
        for (int64_t x = da; x <= a; ++x) prese.insert(x);
    }
};

}  // namespace dettaglio

inline documenti_generati genera_percorso(scelte& c) {
    using namespace dettaglio;
    documenti_generati d;
    d.profilo = c.su_cento(90);
    const int64_t lunghezza = c.tra(3000, 30000);
    const int64_t ultima_cella = ultima_cella_di(lunghezza);
    celle_prese prese;
    prese.prendi(0, 2);
    prese.prendi(ultima_cella - 20, ultima_cella + 20);

    riga_doc linea(d.linea), treno(d.treno);
    // ---- the line ----
    linea("[generale]");
    linea("- percorso generato");
    linea("lunghezza percorso, " + n(lunghezza));
    static const char* const progressive[] = {"tre", "due", "uno"};
    const int64_t quante_progressive = c.tra(0, 3);
    int64_t posizione_comune = 50 * c.tra(0, lunghezza / 50);
    for (int64_t i = 0; i < quante_progressive; ++i) {
        const int64_t p = c.su_cento(30) ? posizione_comune : 50 * c.tra(0, lunghezza / 50);
        linea(std::string("progressiva chilometrica ") + progressive[i] + ", " + n(p) + ", " + n(50 * c.tra(0, 400)) +
              ", " + n(c.tra(0, 1)));
    }
    linea("sfondo uno, " + n(c.tra(0, 3)));
    linea("sfondo due, " + n(c.tra(0, 3)));
    linea("sfondo tre, " + n(c.tra(0, 3)));
    if (c.su_cento(50)) {
        const int64_t a = 50 * c.tra(0, lunghezza / 100);
        linea(std::string("ripetizione segnali ") + (c.su_cento(50) ? "4" : "9") + " codici, " + n(a) + ", " +
              n(c.su_cento(10) ? 0 : a + 50 * c.tra(0, lunghezza / 100)));
    }
    linea("[curve]");
    int64_t cursore = 0;
    const int64_t quante_curve = c.tra(0, 10);
    for (int64_t i = 0; i < quante_curve; ++i) {
        const int64_t a = std::max<int64_t>(0, cursore + c.tra(-400, 1500));
        const int64_t l = c.tra(0, 1200);
        const int64_t classe = c.tra(1, 6);
        const bool sinistra = c.su_cento(50);
        if (!entro_il_margine(a, margine_oggetti, ultima_cella)) break;
        linea("curva" + n(classe) + (sinistra ? "s" : (c.su_cento(50) ? "d" : "")) + ", " + n(a) + ", " + n(l));
        cursore = a + l;
    }
    if (c.su_cento(15)) linea("curva" + n(c.tra(1, 6)) + ", " + n(50 * ultima_cella - 100 - c.tra(0, 300)) + ", " + n(c.tra(100, 900)));
    linea("[pendenze]");
    cursore = 0;
    const int64_t quante_pendenze = c.tra(0, 10);
    for (int64_t i = 0; i < quante_pendenze; ++i) {
        cursore += c.su_cento(10) ? 0 : c.tra(1, 3000);
        if (!entro_il_margine(cursore, margine_oggetti, ultima_cella)) break;
        linea("pendenza, " + n(cursore) + ", " + n(c.tra(-30, 30)));
    }
    linea("[montagne]");
    cursore = 0;
    const int64_t quante_montagne = c.tra(0, 5);
    std::vector<std::pair<int64_t, int64_t>> montagne;
    for (int64_t i = 0; i < quante_montagne; ++i) {
        const int64_t a = cursore + (c.su_cento(30) ? c.tra(50, 150) : c.tra(200, 3000));
        const int64_t b = a + c.tra(200, 3000);
        if (b > lunghezza) break;
        static const int tipi[] = {1, 2, 11, 12};
        linea("montagna, " + n(a) + ", " + n(b) + ", " + n(tipi[c.tra(0, 3)]));
        cursore = b;
    }
    // Boards on free cells; an indication board keeps one entry of the table.
    linea("[cartelli]");
    auto cella_libera = [&](int64_t raggio_prima, int64_t raggio_dopo, int64_t& cella) {
        for (int prova = 0; prova < 5; ++prova) {
            const int64_t p = c.tra(200, lunghezza);
            const int64_t x = cella_con_uno(p);
            if (prese.libere(x - raggio_prima, x + raggio_dopo)) {
                cella = x;
                return p;
            }
        }
        return int64_t{-1};
    };
    const int64_t quanti_cartelli = c.tra(0, 4);
    for (int64_t i = 0; i < quanti_cartelli; ++i) {
        int64_t x = 0;
        const int64_t p = cella_libera(0, 0, x);
        if (p < 0) continue;
        prese.prendi(x, x);
        auto velocita = [&] { return c.su_cento(10) ? std::string("") : n(5 * c.tra(6, 50)); };
        const std::string a = velocita(), b = velocita(), v3 = velocita();
        const bool uguali = c.su_cento(40);
        linea("indicatori_vmax, " + n(p) + ", " + a + ", " + b + ", " + v3 + ", " + n(c.tra(0, 2)) + ", " +
              (uguali ? a : velocita()) + ", " + (uguali ? b : velocita()) + ", " + (uguali ? v3 : velocita()) + ", " +
              n(c.tra(0, 2)));
    }
    linea("[indicazioni]");
    static const char* const testi[] = {"(Bivio)(Nord)", "(DD)", "(1\xB0 Bivio)(Orte Sud)", "\"(Bivio, Sud)\"",
                                        "(Galleria)"};
    const int64_t quante_indicazioni = c.tra(0, 3);
    for (int64_t i = 0; i < quante_indicazioni; ++i) {
        int64_t x = 0;
        const int64_t p = cella_libera(0, 0, x);
        if (p < 0) continue;
        prese.prendi(x, x);
        linea("cartello_indicatore, " + n(p) + ", " + testi[c.tra(0, 4)]);
    }
    linea("[fine]");

    // ---- the train ----
    treno("[generale]");
    treno("- treno generato");
    treno("numero vetture, " + n(c.tra(1, 15)));
    treno("percentuale massa frenata, " + n(c.tra(50, 150)));
    treno("sabbia, " + n(c.tra(0, 300)));
    treno("orologio, " + n(c.tra(0, 23)) + ", " + n(c.tra(0, 59)) + ", " + n(c.tra(0, 59)));
    treno("[aderenze]");
    cursore = 0;
    const int64_t quante_aderenze = c.tra(0, 4);
    for (int64_t i = 0; i < quante_aderenze; ++i) {
        if (i > 0) cursore += c.tra(0, 5000);
        if (!entro_il_margine(cursore, margine_oggetti, ultima_cella)) break;
        treno("aderenza, " + n(cursore) + ", " + n(c.tra(50, 100)));
    }
    treno("[vel_limite]");
    cursore = 0;
    const int64_t quante_velocita = c.tra(1, 6);
    for (int64_t i = 0; i < quante_velocita; ++i) {
        if (i > 0) cursore += c.tra(0, 5000);
        if (!entro_il_margine(cursore, margine_oggetti, ultima_cella)) break;
        treno("velocita, " + n(cursore) + ", " + n(c.su_cento(80) ? 5 * c.tra(6, 50) : c.tra(30, 250)));
    }
    // Stations first in the document, but their cells kept from everything
    // else: a stopping cell takes whatever stands in its cell.
    treno("[stazioni]");
    static const int categorie[] = {1, 2, 5, 6, 7, 8, 12, 21, 22, 24, 25, 27};
    static const char* const nomi[] = {"Collina", "Lago", "Poggio Alto", "Fonte-Nuova", "S. Maria", "Bivio \"Nord\""};
    cursore = 600;
    std::vector<std::pair<int64_t, int64_t>> aree;
    const int64_t quante_stazioni = c.tra(0, 5);
    for (int64_t i = 0; i < quante_stazioni; ++i) {
        const int64_t categoria = categorie[c.tra(0, 11)];
        const int64_t l = 100 * c.tra(2, 12);
        const int64_t p = 50 * ((cursore + l + 400 + c.tra(0, 5000)) / 50);
        if (!entro_il_margine(p, margine_stazione, ultima_cella) || p + l + 200 > lunghezza) break;
        const int64_t opzione_d = c.tra(0, 1);
        const int64_t fine = area_di_stazione(p, l, categoria, opzione_d != 0).fine;
        if (categoria < prima_categoria_senza_celle) {
            const int64_t f = fine / metri_per_cella;
            if (!prese.libere(f - 6, f)) continue;
            prese.prendi(f - 6, f);
        }
        treno("stazione, " + n(p) + ", " + n(categoria) + ", " + n(l) + ", " + n(c.tra(0, 2)) + ", " + n(c.tra(0, 3)) +
              ", " + n(opzione_d) + ", " + n(c.tra(0, 4)) + ", " + n(c.tra(0, 1)) + ", " + n(c.tra(0, 1)) + ", " +
              n(c.tra(0, 4)) + ", " + n(c.tra(0, 1)) + ", " + n(c.tra(0, 1)) + ", " + n(c.tra(0, 300)) + ", " +
              n(c.tra(0, 23)) + ", " + n(c.tra(0, 59)) + ", " + n(c.tra(0, 59)) + ", " + nomi[c.tra(0, 5)]);
        cursore = fine;
    }
    treno("[rallentamenti]");
    const int64_t quanti_rallentamenti = c.tra(0, 3);
    for (int64_t i = 0; i < quanti_rallentamenti; ++i) {
        const int64_t x = c.tra(0, lunghezza - 1500);
        const int64_t l = c.tra(100, 1500);
        const celle_rallentamento celle = celle_di_rallentamento(x, l);
        const int64_t fine = celle.fine;
        const int64_t primo = celle.con_avviso ? celle.gradino - 30 : celle.inizio - 22;
        if (primo < 3 || !prese.libere(primo, fine + 15)) continue;
        prese.prendi(primo, fine + 15);
        const int64_t v = 10 * c.tra(3, 15);
        treno("rallentamento, " + n(x) + ", " + n(v) + ", " + n(l) + ", " + n(c.tra(0, 2)) + ", " + n(c.tra(0, 1)) +
              ", " + n(c.su_cento(50) ? 0 : v - 10));
    }
    treno("[segnali]");
    const int64_t quanti_segnali = c.tra(0, 6);
    for (int64_t i = 0; i < quanti_segnali; ++i) {
        int64_t x = 0;
        const int64_t p = cella_libera(10, 3, x);
        if (p < 0) continue;
        prese.prendi(x - 10, x + 3);
        treno("segnale, " + n(p) + ", " + n(c.tra(0, 2)) + ", " + n(c.tra(0, 4)) + ", " + n(c.tra(0, 4)) + ", " +
              n(c.tra(0, 4)) + ", " + n(c.tra(0, 3)) + ", " + n(c.tra(0, 2)) + ", " + n(c.tra(0, 3)) + ", " +
              n(c.tra(0, 3)) + ", " + n(c.tra(0, 3)) + ", " + n(c.su_cento(50) ? 0 : c.tra(1, 300)));
    }
    // The author's code points, with and without a value, beside the pass's.
    treno("[codici]");
    const int64_t quanti_codici = c.tra(0, 4);
    for (int64_t i = 0; i < quanti_codici; ++i) {
        const int64_t p = 50 * c.tra(4, lunghezza / 50);
        const int64_t x = cella_senza_uno(p);
        if (!prese.libere(x - 3, x + 3)) continue;
        prese.prendi(x - 3, x + 3);
        static const int valori[] = {270, 0, 180, 150};
        treno("abbattimento, " + n(p) + ", " + n(valori[c.tra(0, 3)]));
    }
    treno("[fine]");
    return d;
}

/// How a round trip went.
enum class esito_giro {
    errore_build,  // the documents do not build without error: nothing to check
    identico,      // the rebuilt documents give the same records
    diverso,
};

/// Builds the documents in memory (the builder's steps, the scenario's fixed
/// names), then rebuilds documents from the records and checks them.
inline esito_giro giro_completo(const std::string& linea, const std::string& treno, bool profilo,
                                documenti_ricostruiti* ricostruiti = nullptr) {
    piattaforma::file_in_memoria fs;
    stato_compilazione s;
    s.cartella = "scenario";
    s.nome_scenario = "Verzana_Lopri";
    s.numero_treno = "670";
    s.file = &fs;
    fs.file[percorso_linea_txt(s)] = linea;
    fs.file[percorso_treno_txt(s)] = treno;
    s.genera_profilo = profilo ? 1 : 0;
    memorizza_dati(s);
    if (s.codice_errore != 0 || s.celle.empty()) return esito_giro::errore_build;
    posiziona_codici(s);
    if (s.codice_errore != 0 || timbra_identita(s) != 0) return esito_giro::errore_build;
    const documenti_ricostruiti r = ricostruisci_documenti(scenario_da_stato(s));
    if (ricostruiti) *ricostruiti = r;
    return r.identici() ? esito_giro::identico : esito_giro::diverso;
}

}  // namespace fuzz
