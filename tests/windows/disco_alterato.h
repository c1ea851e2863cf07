// The whole run of genera_scenario on a disk that changes the train
// description as the builder writes it, so that the run meets an error the
// built-in route never has. Every other call goes to the real disk: the
// same driver, the same platform layer, the same exit status.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/genera_scenario.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

class disco_alterato : public piattaforma::sistema_file {
public:
    /// `altera` gets the train description's text and returns what is written.
    explicit disco_alterato(std::function<std::string(const std::string&, std::string)> altera)
        : altera_(std::move(altera)) {}

    bool esiste(const std::string& percorso) override { return vero().esiste(percorso); }
    std::string leggi(const std::string& percorso) override { return vero().leggi(percorso); }
    void crea_se_manca(const std::string& percorso) override { vero().crea_se_manca(percorso); }
    void cancella(const std::string& percorso) override { vero().cancella(percorso); }

    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override {
        vero().scrivi_nuovo(percorso, cambia(percorso, std::string(dati)));
    }
    void verifica_posto(const std::string& percorso) override { vero().verifica_posto(percorso); }
    std::string blocca_cartella(const std::string& cartella) override { return vero().blocca_cartella(cartella); }

    // The train description's bytes are gathered, changed, and handed on whole.
    void sostituisci_insieme(const std::vector<piattaforma::file_da_scrivere>& file) override {
        std::vector<piattaforma::file_da_scrivere> cambiati;
        for (const piattaforma::file_da_scrivere& f : file) {
            std::string testo;
            f.produci([&testo](uint64_t posizione, std::string_view pezzo) {
                if (testo.size() < posizione + pezzo.size()) testo.resize(posizione + pezzo.size());
                testo.replace(posizione, pezzo.size(), pezzo);
            });
            cambiati.push_back(piattaforma::file_con(f.percorso, cambia(f.percorso, std::move(testo))));
        }
        vero().sostituisci_insieme(cambiati);
    }

private:
    static piattaforma::sistema_file& vero() { return piattaforma::disco(); }

    std::string cambia(const std::string& percorso, std::string testo) {
        constexpr std::string_view documento_treno = "_670-.txt";
        return percorso.ends_with(documento_treno) ? altera_(percorso, std::move(testo)) : testo;
    }

    std::function<std::string(const std::string&, std::string)> altera_;
};

/// One whole run of the program on `disco`, ended as main ends it.
[[noreturn]] inline void build_intera(piattaforma::sistema_file& disco) {
    static stato_compilazione stato;
    stato.file = &disco;
    piattaforma::termina(esegui_build(stato, [] { return piattaforma::cartella_programma(); }));
}
