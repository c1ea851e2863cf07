// The whole run of genera_scenario with a build error in it: the disk it
// writes to moves the station at 4500 m of the train description to 4520 m
// as the document is written, so that the compiler stops with error 8 and
// the run reports it in its failure box.
#include <string>
#include <string_view>

#include "../disco_alterato.h"

namespace {

std::string sposta_stazione(const std::string& percorso, std::string testo) {
    constexpr std::string_view stazione = "stazione,    4500,";
    size_t dove = testo.find(stazione);
    // Without the station to move the run would build clean: the test
    // would then wait for a box that never comes, so say so.
    if (dove == std::string::npos)
        throw piattaforma::errore_file("spostare la stazione a 4500 m in", percorso, "riga non trovata");
    testo.replace(dove, stazione.size(), "stazione,    4520,");
    return testo;
}

}  // namespace

int main() {
    static disco_alterato disco(sposta_stazione);
    build_intera(disco);
}
