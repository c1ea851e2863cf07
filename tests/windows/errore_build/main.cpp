// The whole run of genera_scenario with a build error in it: the disk it
// writes to moves the station at 4500 m of the train description to 4520 m
// as the document is written, so that the compiler stops with error 8 and
// the run reports it in its failure box. Everything else is the program's
// own run: the same driver, the same platform layer, the same exit status.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/genera_scenario.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

namespace {

class disco_con_stazione_spostata : public piattaforma::sistema_file {
public:
    bool esiste(const std::string& percorso) override { return vero().esiste(percorso); }
    std::string leggi(const std::string& percorso) override { return vero().leggi(percorso); }
    void crea_se_manca(const std::string& percorso) override { vero().crea_se_manca(percorso); }
    void cancella(const std::string& percorso) override { vero().cancella(percorso); }

    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override {
        vero().scrivi_nuovo(percorso, sposta_stazione(percorso, std::string(dati)));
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
            cambiati.push_back(piattaforma::file_con(f.percorso, sposta_stazione(f.percorso, std::move(testo))));
        }
        vero().sostituisci_insieme(cambiati);
    }

private:
    static piattaforma::sistema_file& vero() { return piattaforma::disco(); }

    static std::string sposta_stazione(const std::string& percorso, std::string testo) {
        constexpr std::string_view documento_treno = "_670-.txt";
        constexpr std::string_view stazione = "stazione,    4500,";
        if (!percorso.ends_with(documento_treno)) return testo;
        size_t dove = testo.find(stazione);
        // Without the station to move the run would build clean: the test
        // would then wait for a box that never comes, so say so.
        if (dove == std::string::npos)
            throw piattaforma::errore_file("spostare la stazione a 4500 m in", percorso, "riga non trovata");
        testo.replace(dove, stazione.size(), "stazione,    4520,");
        return testo;
    }
};

}  // namespace

int main() {
    static disco_con_stazione_spostata disco;
    static stato_compilazione stato;
    stato.file = &disco;
    piattaforma::termina(esegui_build(stato, [] { return piattaforma::cartella_programma(); }));
}
