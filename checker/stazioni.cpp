// Stations, as train_compiler/stazioni.cpp reads and places them.
#include "checker/controllo_interno.h"

#include <limits>

#include "records/codici_errore.h"

namespace verifica {

// e is the count of stations placed before this line. stazioni_ counts every station line, while
// contatore_stazioni_ advances only at the end, after a valid position and area.
void controllo::stazione() {
    const int32_t e = contatore_stazioni_;
    stazioni_ += 1;
    // This tests the count before the line, and the test at the end repeats it with the count
    // after.
    if (e > prossima_indicazione_)
        errore_voce(codice::tabella_piena, "la tabella delle stazioni è piena (i cartelli di indicazione ne "
                                           "occupano la parte alta)");
    const int32_t p = posizione_campo("posizione della stazione");
    const bool valida = posizione_valida(p, margine_stazione);
    if (valida && p % passo_posizione_stazione != 0)
        errore(codice::stazione_posizione, "posizione della stazione " + n(p) + " m non multipla di 50");
    // Every field is read in a fixed order, whatever the earlier fields held, so the name that
    // follows is read from the right place.
    const int32_t categoria = numero("categoria della stazione", larghezza::b8);
    const int32_t lunghezza = numero("lunghezza della stazione");
    if (lunghezza % passo_lunghezza_stazione != 0)
        errore(codice::stazione_lunghezza, "lunghezza della stazione " + n(lunghezza) + " m non multipla di 100");
    numero("opzione della stazione", larghezza::b8);
    numero("opzione della stazione", larghezza::b8);
    const int32_t opzione_d = numero("opzione della stazione", larghezza::b8);
    numero("valore della stazione", larghezza::b16);
    numero("valore della stazione", larghezza::b16);
    numero("opzione della stazione", larghezza::b8);
    numero("valore della stazione", larghezza::b16);
    numero("valore della stazione", larghezza::b16);
    numero("valore della stazione", larghezza::b16);
    numero("opzione della stazione", larghezza::b8);
    const int64_t ore = numero("ore della stazione", larghezza::b32, false, true);
    const int64_t minuti = numero("minuti della stazione", larghezza::b32, false, true);
    const int64_t secondi = numero("secondi della stazione", larghezza::b32, false, true);
    // The compiler stores the time before it reads the name, which may lie on
    // a later line.
    const int64_t orario = (ore * 60 + minuti) * 60 + secondi;
    if (orario > std::numeric_limits<int32_t>::max() || orario < std::numeric_limits<int32_t>::min())
        errore_voce(codice::guasto, "orario della stazione oltre i 32 bit");
    const std::string nome = testo();
    if (dentro_la_voce()) {
        const std::string_view t = senza_blank(nome);
        if (t.empty()) avviso("nome_vuoto", "la stazione non ha nome");
        if (nome.size() > byte_massimi_nome)
            avviso("nome_troppo_lungo", "nome della stazione di " + n(static_cast<int64_t>(nome.size())) +
                                            " byte: ne sono scritti solo 65535");
        testo_mostrato(nome, "il nome della stazione");
    }
    // A time of 0 is treated as no time at all. For example, 25:00:00 is stored as 90000 seconds.
    if (orario != 0 && (ore < 0 || ore > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59))
        avviso_voce("orario_non_valido", "l'orario della stazione " + n(ore) + ":" + n(minuti) + ":" + n(secondi) +
                                             " non è un'ora del giorno: è memorizzato come " + n(orario) +
                                             " secondi dalla mezzanotte");
    // Only nonzero times update orario_precedente_, so a station without a time does not break the
    // ordering check.
    if (orario != 0) {
        if (orario < orario_precedente_)
            avviso_voce("orario_indietro", "l'orario di questa stazione viene prima di quello della precedente");
        orario_precedente_ = orario;
    }
    // An invalid position skips the area, the stop cell, the spacing check and the counter.
    if (!valida) return;
    // The station's area, as the compiler works it out.
    const area_stazione area = area_di_stazione(p, lunghezza, categoria, opzione_d != 0);
    const int64_t inizio = area.inizio, fine = area.fine;
    // The area is stored in 32 bits: a length near their edge takes it past them.
    for (const int64_t estremo : {inizio, fine})
        if (estremo < std::numeric_limits<int32_t>::min() || estremo > std::numeric_limits<int32_t>::max()) {
            errore_voce(codice::guasto, "l'area della stazione, da " + n(inizio) + " m a " + n(fine) +
                                            " m, va oltre i 32 bit");
            return;
        }
    // The stop cell is placed only for categories below prima_categoria_senza_celle, and only when
    // neither multiple-of error was reported above.
    if (categoria < prima_categoria_senza_celle && lunghezza % passo_lunghezza_stazione == 0 &&
        p % passo_posizione_stazione == 0) {
        const int64_t f = cella_di_fermata(fine);
        if (f < prima_cella_di_stazione)
            errore_voce(codice::stazione_troppo_presto, significato_errore(codice::stazione_troppo_presto));
        else
            fermata(f);
    }
    // The compiler compares the area's start with the previous area's end.
    if (e > 1 && stazione_precedente_ && inizio - distanza_minima_stazioni < stazione_precedente_->fine_area) {
        // The same condition gets one of two messages, depending on whether the station comes
        // before the previous one or merely starts too close to its end.
        if (p < stazione_precedente_->posizione)
            errore_voce(codice::stazioni_vicine, "la stazione a " + n(p) + " m viene prima della precedente (a " +
                                                     n(stazione_precedente_->posizione) +
                                                     " m): le stazioni vanno scritte in ordine di posizione");
        else
            errore_voce(codice::stazioni_vicine, "la stazione a " + n(p) + " m comincia a meno di 350 m dalla fine "
                                                 "della precedente");
    }
    // Stores this area's end and position for the next station's spacing check.
    stazione_precedente_ = stazione_vista{fine, p};
    contatore_stazioni_ = e + 1;
    // This reports a table that filled up with this station.
    if (e + 1 >= prossima_indicazione_)
        errore_voce(codice::tabella_piena, "la tabella delle stazioni è piena dopo questa stazione");
}

}  // namespace verifica
