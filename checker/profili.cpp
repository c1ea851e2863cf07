// The speed-limit and adhesion profiles, as train_compiler/profili.cpp fills
// them.
#include "checker/controllo_interno.h"

#include <algorithm>

#include "records/codici_errore.h"

namespace verifica {

void controllo::profilo_treno(bool velocita) {
    const int32_t p = posizione_campo(velocita ? "posizione della velocità" : "posizione dell'aderenza");
    const int32_t v = numero(velocita ? "velocità" : "aderenza");
    if (posizione_valida(p, margine_oggetti)) arrotondata(p, cella_senza_uno(p));
    fuori_ordine(p, velocita ? velocita_precedente_ : aderenza_precedente_,
                 velocita ? "velocità" : "aderenza");
    if (!velocita && posizione_valida_silenziosa(p, margine_oggetti) && cella_senza_uno(p) > 0) {
        // The adhesion fill writes at least the cell at its cursor, with no
        // stop at the last cell: lines that do not reach past the cursor
        // push it one cell further each.
        aderenza_oltre_le_celle(false);
        cursore_aderenza_ = std::max(cursore_aderenza_ + 1, cella_senza_uno(p));
        riga_ultima_aderenza_ = riga_voce_;
        colonna_ultima_aderenza_ = colonna_voce_;
    }
    if (velocita) {
        // The value goes into the cells only when a later line (or the end)
        // fills them, and then only while cells are left: that is when a
        // speed too high fails.
        if (posizione_valida_silenziosa(p, margine_oggetti)) {
            const int64_t fino_a = cella_senza_uno(p);
            if (fino_a > 0) {
                do {
                    if (cursore_velocita_ >= static_cast<int64_t>(celle_.size()) - 1) break;
                    usa_velocita(false);
                    ++cursore_velocita_;
                } while (cursore_velocita_ < fino_a);
            }
        }
        velocita_attesa_ = {v, riga_campo_, colonna_campo_, false};
        const int64_t codice_v = dividi_arrotonda(v, km_h_per_codice);
        if (codice_v >= 0 && codice_v <= 255 && v % 5 != 0)
            avviso("velocita_arrotondata", "velocità " + n(v) + " km/h memorizzata a passi di 5: diventa " +
                                               n(codice_v * 5));
        if (codice_v >= 0 && codice_v <= 255 && v > velocita_plausibile)
            avviso("velocita_implausibile", "velocità " + n(v) + " km/h: più di quanto corra ogni treno (al massimo " +
                                                n(velocita_plausibile) + " km/h)" +
                                                (v % 10 == 0 && v / 10 <= velocita_plausibile
                                                     ? "; forse " + n(v / 10) + "?"
                                                     : ""));
        limiti_.push_back({p, v});
    } else if (v < 0 || v > 255) {
        avviso("fuori_intervallo", "aderenza " + n(v) + " fuori da 0..255: è memorizzata come " +
                                       n(static_cast<uint8_t>(v)));
    }
}

// The speed waiting for its cells goes into them now: a later speed line
// fills them (the compiler fails at that line, once its fields are read), or
// the closing does, after the last line, where the compiler names no line:
// the finding names the speed's own.
void controllo::usa_velocita(bool alla_chiusura) {
    velocita_da_usare& v = velocita_attesa_;
    const int64_t codice_v = dividi_arrotonda(v.valore, km_h_per_codice);
    if (v.segnalata || (codice_v >= 0 && codice_v <= 255)) return;
    v.segnalata = true;
    const std::string perche = "velocità " + n(v.valore) + " km/h: il suo quinto non sta in 0..255";
    if (alla_chiusura) {
        segnala(gravita::errore, n(codice::guasto), perche, v.riga, v.colonna);
        esito.back().alla_chiusura = true;
    } else if (v.riga == riga_campo_)
        segnala(gravita::errore, n(codice::guasto), perche, v.riga, v.colonna);
    else
        errore_voce(codice::guasto, perche + " (la velocità della riga " + n(v.riga) +
                                        ", che questa riga scrive nelle celle)");
}

// The adhesion cursor past the last cell: the next write fails, at this
// line or, at the closing, with no line.
void controllo::aderenza_oltre_le_celle(bool alla_chiusura) {
    const int64_t celle = static_cast<int64_t>(celle_.size());
    if (aderenza_segnalata_ || cursore_aderenza_ < celle) return;
    aderenza_segnalata_ = true;
    const std::string perche = "l'aderenza va scritta nella cella " + n(cursore_aderenza_) + ", oltre l'ultima (" +
                               n(celle - 1) + "): ogni riga di aderenza scrive almeno una cella dopo quelle già "
                               "scritte, anche quando la sua posizione sta prima";
    if (alla_chiusura) {
        segnala(gravita::errore, n(codice::guasto), perche + ", e la chiusura ne scrive ancora una",
                riga_ultima_aderenza_, colonna_ultima_aderenza_);
        esito.back().alla_chiusura = true;
    } else {
        errore_voce(codice::guasto, perche);
    }
}

// A slowdown is slower than the line where it starts: the limit there is the
// last speed line, in document order, at or before its position.
void controllo::rallentamenti_piu_veloci() {
    for (const rallentamento_visto& r : rallentamenti_) {
        std::optional<int64_t> limite;
        for (const auto& [p, v] : limiti_)
            if (p <= r.x) limite = v;
        if (limite && r.v > *limite)
            segnala(gravita::avviso, "rallentamento_piu_veloce",
                    "rallentamento a " + n(r.v) + " km/h a " + n(r.x) + " m, dove la linea ha il limite di " +
                        n(*limite) + " km/h: un rallentamento va più piano della linea",
                    r.riga, r.colonna);
    }
}

}  // namespace verifica
