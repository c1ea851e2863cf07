// The general section, as line_compiler/sezione_generale.cpp reads it.
#include "checker/controllo_interno.h"

#include <algorithm>

#include "records/codici_errore.h"

namespace verifica {

// Every general keyword the field holds runs, in the grammar's order, on
// the same field.
void controllo::chiavi_generali(const std::string& f) {
    // letta makes sure the entry is opened, counted and given its canonical text only once, on the
    // first keyword that matches.
    bool letta = false;
    campo_chiave(f);
    for (const grammatica::parola_chiave& r : grammatica::linea_generale) {
        if (!grammatica::corrisponde(r, f)) continue;
        if (!letta) {
            inizia_voce(f);
            voci_linea_riconosciute_ += 1;
            testo_libero(f, forma_canonica(grammatica::linea_generale, f));
        }
        letta = true;
        // The three breakpoint keywords fill slots 0, 1 and 2 in the order "tre", "due", "uno",
        // the same order as nomi in progressive_ordinate. A background value is read and then
        // discarded.
        switch (r.quale) {
        case grammatica::voce::lunghezza: lunghezza(); break;
        case grammatica::voce::progressiva_tre: progressiva(0); break;
        case grammatica::voce::progressiva_due: progressiva(1); break;
        case grammatica::voce::progressiva_uno: progressiva(2); break;
        case grammatica::voce::sfondo_uno:
        case grammatica::voce::sfondo_tre:
        case grammatica::voce::sfondo_due: numero("sfondo"); break;
        case grammatica::voce::ripetizione: ripetizione(f); break;
        default: break;
        }
    }
    // A field that matched nothing and is a section header is left untouched. Any other unmatched
    // field is reported as unknown.
    if (letta) {
        chiudi_voce();
    } else if (e_intestazione(f)) {
        // the header that closes the section: read by the caller
    } else {
        sconosciuta(f, true);
    }
}

// The checks run in order, and each error returns before anything is stored. In that case
// lunghezza_ and celle_ keep whatever an earlier length line set.
void controllo::lunghezza() {
    const int32_t l = numero("lunghezza della linea");
    if (l > lunghezza_massima_linea) {
        errore(codice::lunghezza_eccessiva, "lunghezza della linea " + n(l) + " m oltre 1000000 m");
        return;
    }
    const int64_t ultima = ultima_cella_di(l);
    if (ultima < 0) {
        errore(codice::guasto, "lunghezza della linea " + n(l) + " m: non resta alcuna cella");
        return;
    }
    // The requirement of at least one plan row applies only when profilo_ is set.
    if (profilo_ && righe_profilo_di(l) < 1) {
        errore(codice::guasto, "lunghezza della linea " + n(l) + " m: il tracciato non ha alcuna riga");
        return;
    }
    // When no number was written, the reading has already warned, so the non-positive-length
    // warning below is skipped.
    lunghezza_illeggibile_ = !numero_scritto_;
    riga_lunghezza_ = riga_campo_;
    // A length that is not a number has had its warning already.
    if (l <= 0 && !lunghezza_illeggibile_)
        avviso("lunghezza_non_valida", "lunghezza della linea " + n(l) + " m: la linea non ha celle proprie");
    lunghezza_ = l;
    // The cell table is rebuilt empty with ultima + 1 entries, which drops every mark made before
    // this line.
    celle_.assign(static_cast<size_t>(ultima) + 1, occupante{});
}

// Reads position, value and sign. A position such as 125 m, or a value that is not a multiple of
// the cell size, only produces a warning. The triple is stored in its slot, so a later line for
// the same slot replaces the earlier one.
void controllo::progressiva(int quale) {
    const int32_t p = numero("posizione della progressiva");
    const int32_t v = numero("valore della progressiva");
    const int32_t segno = numero("segno della progressiva");
    if (p % metri_per_cella != 0 || v % metri_per_cella != 0)
        avviso_voce("progressiva_non_multipla",
                    "posizione o valore della progressiva non multipli di 50: la compilazione finirà con "
                    "l'errore 2");
    progressive_[static_cast<size_t>(quale)] = progressiva_vista{{p, v, segno}, riga_voce_, colonna_voce_};
}

// The tests run in order, and only the first one that fails is reported: the start, then the end,
// then the code-count digit in the key, and finally the range.
void controllo::ripetizione(const std::string& chiave) {
    const int32_t inizio = numero("inizio della ripetizione");
    const int32_t fine = numero("fine della ripetizione");
    if (inizio % metri_per_cella != 0)
        errore_voce(codice::ripetizione_inizio, significato_errore(codice::ripetizione_inizio));
    else if (fine % metri_per_cella != 0)
        errore_voce(codice::ripetizione_fine, significato_errore(codice::ripetizione_fine));
    else if (std::none_of(std::begin(grammatica::cifre_ripetizione), std::end(grammatica::cifre_ripetizione),
                             [&chiave](std::string_view cifra) { return ha(chiave, cifra); })) {
        errore_voce(codice::ripetizione_codici, significato_errore(codice::ripetizione_codici));
        // An end of 0 skips the range test below, but the key still needs its code count.
        if (fine == 0)
            segnala(gravita::errore, "ripetizione_non_valida",
                    "la fine a 0 toglie la ripetizione, ma la chiave vuole lo stesso il numero dei codici (errore "
                    "5): scrivi 'ripetizione segnali 4 codici' o 'ripetizione segnali 9 codici', o togli la riga",
                    riga_voce_, colonna_voce_);
    } else if (fine != 0 && (inizio > fine || inizio < 0 || (lunghezza_ >= 0 && fine > lunghezza_))) {
        // For example, a start at 2000 m with an end at 1000 m gives the first message. A negative
        // lunghezza_ means no length is known, so the upper bound is not tested.
        std::string perche;
        if (inizio > fine)
            perche = "la ripetizione segnali comincia a " + n(inizio) + " m, dopo la sua fine a " + n(fine) +
                     " m: scrivi prima l'inizio, poi la fine";
        else if (inizio < 0)
            perche = "la ripetizione segnali comincia a " + n(inizio) + " m, prima dell'inizio della linea";
        else
            perche = "la ripetizione segnali finisce a " + n(fine) + " m, oltre la lunghezza della linea (" +
                     n(lunghezza_) + " m)";
        segnala(gravita::errore, "ripetizione_non_valida", perche, riga_voce_, colonna_voce_);
    }
}

// After the general section the compiler sorts the three breakpoints; a
// rule that finds no order leaves all three entries at 0.
void controllo::progressive_ordinate() {
    static constexpr const char* nomi[] = {"tre", "due", "uno"};
    std::array<terna_progressiva, 3> tdu{};
    const progressiva_vista* ultima = nullptr;
    // The finding is placed on the breakpoint written on the latest row.
    for (size_t i = 0; i < 3; ++i) {
        if (!progressive_[i]) continue;
        tdu[i] = progressive_[i]->terna;
        if (ultima == nullptr || progressive_[i]->riga > ultima->riga) ultima = &*progressive_[i];
    }
    // If every triple is still all zeros, nothing was written and there is nothing to report.
    const bool scritte =
        std::any_of(tdu.begin(), tdu.end(), [](const terna_progressiva& t) { return t != terna_progressiva{}; });
    // It continues only when the sort returns three all-zero entries.
    if (ultima == nullptr || !scritte || ordina_progressive(tdu) != std::array<terna_progressiva, 3>{}) return;
    std::string perche;
    // The explanation depends on whether the positions add up to zero.
    if (int64_t{tdu[0].posizione} + tdu[1].posizione + tdu[2].posizione != 0) {
        const int32_t massima = std::max({tdu[0].posizione, tdu[1].posizione, tdu[2].posizione});
        std::string chi;
        // The loop visits i = 2, 1, 0. For example, with positions 0, 1000 and 1000, chi becomes
        // 'uno' e 'due'.
        for (size_t i = 3; i-- > 0;)
            if (tdu[i].posizione == massima) chi += std::string(chi.empty() ? "'" : " e '") + nomi[i] + "'";
        perche = "le progressive " + chi + " hanno la stessa posizione, la più grande (" + n(massima) +
                 " m): il compilatore non sa ordinarle e azzera tutte e tre le voci (posizioni, valori e segni); "
                 "dai a ciascuna una posizione diversa";
    } else {
        perche = "le posizioni delle progressive sommano a 0, e allora il compilatore le ordina per valore: nessun "
                 "valore è positivo, e tutte e tre le voci sono azzerate";
    }
    segnala(gravita::errore, "progressive_azzerate", perche, ultima->riga, ultima->colonna);
}

// Where the general section closes the compiler orders the breakpoints (a
// value the flag takes past 32 bits fails) and starts the track plan, which
// needs two rows: both at the line of the last field read.
void controllo::fine_sezione_generale() {
    // Collects the same triples as progressive_ordinate and checks them in sorted order. It stops
    // at the first value with flag 1 that cannot take the addition.
    std::array<terna_progressiva, 3> tdu{};
    for (size_t i = 0; i < 3; ++i)
        if (progressive_[i]) tdu[i] = progressive_[i]->terna;
    for (const terna_progressiva& t : ordina_progressive(tdu))
        if (t.segnale == 1 && t.valore > std::numeric_limits<int32_t>::max() - aggiunta_progressiva_segnata) {
            segnala(gravita::errore, n(codice::guasto),
                    "il valore di progressiva " + n(t.valore) + " con il segno 1 supera i 32 bit quando vi si "
                    "aggiungono 100",
                    riga_campo_, 0);
            return;
        }
    // This applies only when profilo_ is set. It covers both a missing length and a plan with
    // fewer than two rows, and it records that the problem has been reported.
    if (profilo_ && (!celle_note() || righe_profilo_di(lunghezza_) < 2)) {
        segnala(gravita::errore, n(codice::guasto),
                !celle_note() ? "la linea non ha celle né tracciato, perché la sezione [generale] non ne dà la "
                                "lunghezza ('lunghezza percorso')"
                              : "lunghezza della linea " + n(lunghezza_) + " m: il tracciato ha meno di due righe",
                riga_campo_, 0);
        senza_celle_segnalata_ = true;
    }
}

}  // namespace verifica
