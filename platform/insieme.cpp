#include "insieme.h"

#include <exception>

#include "sistema_file.h"

namespace piattaforma {

namespace {

std::function<void(std::string_view, const std::string&)>& guasto_di_prova() {
    static std::function<void(std::string_view, const std::string&)> guasto;
    return guasto;
}

void passo(std::string_view nome, const std::string& posto) {
    if (guasto_di_prova()) guasto_di_prova()(nome, posto);
}

void cancella_senza_errori(operazioni_cartella& c, const std::string& nome) {
    try {
        c.cancella(nome);
    } catch (const std::exception&) {
    }
}

// The name that keeps an earlier file while its place takes the new one.
std::string nome_vecchio(const std::string& nuovo) { return nuovo + ".vecchio"; }

// The journal goes in whole: written under a name of its own, then renamed.
void scrivi_giornale(operazioni_cartella& c, const giornale& g) {
    const std::string temporaneo = g.voci.front().nuovo + ".giornale";
    try {
        c.scrivi(temporaneo, testo_giornale(g));
        passo("giornale", g.voci.front().posto);
        c.rinomina(temporaneo, std::string(nome_giornale));
    } catch (...) {
        try {
            c.cancella(temporaneo);
        } catch (const std::exception&) {
        }
        throw;
    }
    // The journal is in: from here a failure to flush is no reason to undo.
    try {
        c.sincronizza_cartella();
    } catch (const std::exception&) {
    }
}

// Every new file that still waits takes its place. Idempotent: a new file
// already gone has been put in place before.
void avanti(operazioni_cartella& c, const giornale& g) {
    for (const voce_giornale& v : g.voci) {
        if (!c.esiste(v.nuovo)) continue;
        passo("rinomina", v.posto);
        c.rinomina(v.nuovo, v.posto);
    }
    c.sincronizza_cartella();
    // The set is whole now: an earlier file that cannot go yet (another
    // user's, in a shared folder) is only a leftover for a later run.
    for (const voce_giornale& v : g.voci)
        if (!v.vecchio.empty()) {
            passo("cancella", v.posto);
            cancella_senza_errori(c, v.vecchio);
        }
    passo("cancella", std::string(nome_giornale));
    c.cancella(std::string(nome_giornale));
}

// The earlier set back: each earlier file to its place, each place that had
// none emptied, the new files removed. The journal says so first, so that a
// run that dies here is undone, not finished, by the next. Idempotent.
void indietro(operazioni_cartella& c, giornale g) {
    if (!g.indietro) {
        g.indietro = true;
        scrivi_giornale(c, g);
    }
    for (const voce_giornale& v : g.voci) {
        if (!v.vecchio.empty()) {
            if (c.esiste(v.vecchio)) {
                c.rinomina(v.vecchio, v.posto);
                // Both names of one file: renaming one over the other leaves both.
                cancella_senza_errori(c, v.vecchio);
            }
        } else if (!c.esiste(v.nuovo)) {
            c.cancella(v.posto);  // the new file took a place that had none
        }
        cancella_senza_errori(c, v.nuovo);
    }
    c.sincronizza_cartella();
    c.cancella(std::string(nome_giornale));
}

// Finishes the set from its journal; a place that refuses its new file puts
// the earlier set back, then the refusal goes on to the caller.
void completa(operazioni_cartella& c, const giornale& g) {
    try {
        avanti(c, g);
    } catch (const std::exception& e) {
        try {
            indietro(c, g);
        } catch (const std::exception& e2) {
            throw errore_file("rimettere al suo posto", c.percorso(std::string(nome_giornale)),
                              std::string(e.what()) + "; poi: " + e2.what() +
                                  ". Il giornale resta: la prossima esecuzione in questa cartella riprova");
        }
        throw;
    }
}

}  // namespace

void imposta_guasto_di_prova(std::function<void(std::string_view, const std::string&)> guasto) {
    guasto_di_prova() = std::move(guasto);
}

void metti_insieme(operazioni_cartella& c, const std::vector<file_pronto>& file) {
    if (file.empty()) return;
    if (file.size() == 1) {
        // One name takes one file in one step: no journal needed.
        try {
            passo("rinomina", file.front().posto);
            c.rinomina(file.front().nuovo, file.front().posto);
        } catch (...) {
            cancella_senza_errori(c, file.front().nuovo);
            throw;
        }
        return;
    }
    giornale g;
    try {
        for (const file_pronto& f : file) {
            voce_giornale& v = g.voci.emplace_back(voce_giornale{f.posto, f.nuovo, ""});
            if (!c.esiste(f.posto)) continue;
            passo("collega", f.posto);
            // Without hard links the earlier file is kept as a copy.
            if (!c.collega(f.posto, nome_vecchio(f.nuovo))) c.copia(f.posto, nome_vecchio(f.nuovo));
            v.vecchio = nome_vecchio(f.nuovo);
        }
        scrivi_giornale(c, g);
    } catch (...) {
        for (const voce_giornale& v : g.voci)
            if (!v.vecchio.empty()) cancella_senza_errori(c, v.vecchio);
        for (const file_pronto& f : file) cancella_senza_errori(c, f.nuovo);
        throw;
    }
    completa(c, g);
}

std::string ripristina(operazioni_cartella& c) {
    const std::string nome(nome_giornale);
    std::string nota;
    if (std::optional<std::string> testo = c.leggi(nome)) {
        std::optional<giornale> g = leggi_giornale(*testo);
        if (!g)
            throw errore_file("leggere", c.percorso(nome),
                              "giornale incompleto o estraneo: una costruzione interrotta non si può completare; "
                              "togli il giornale e rigenera lo scenario");
        if (g->indietro) indietro(c, *g);
        else completa(c, *g);
        nota = std::string(g->indietro ? "annullata" : "completata") + " la costruzione interrotta in '" +
               c.percorso("") + "' (" + std::to_string(g->voci.size()) + " file " +
               (g->indietro ? "rimessi come prima" : "messi al loro posto") + ")";
    }
    // What a run that died before its journal left: removed where the
    // folder allows it (a reader of a read-only folder leaves them).
    for (const std::string& avanzo : c.nomi())
        if (e_file_del_giornale(avanzo) && avanzo != nome) cancella_senza_errori(c, avanzo);
    return nota;
}

}  // namespace piattaforma
