// The whole run of genera_scenario with the identity's slot taken: the disk
// it writes to adds a code cut at 50 m (cell 1) to the train description as
// the document is written, so that the stamping finds marker 1250's slot
// taken. "Attendere" is shown, then the program's one message. The box waits
// for the user; once it is closed the process must end at once, having
// written nothing. A clean-up step is registered to prove that: were the
// process to end through the normal exit path, it would leave the file
// passo_successivo.txt in the program's folder.
#include <cstdlib>
#include <string>
#include <string_view>

#include "../disco_alterato.h"

namespace {

std::string cartella;

void lascia_traccia() {
    piattaforma::disco().scrivi_nuovo(cartella + piattaforma::separatore + "passo_successivo.txt", "");
}

std::string codice_in_cella_1(const std::string& percorso, std::string testo) {
    constexpr std::string_view fine = "[fine]\r\n";
    // Without its closing line the document would not take the new line:
    // the test would then wait for a box that never comes, so say so.
    if (!testo.ends_with(fine)) throw piattaforma::errore_file("aggiungere un punto di codice a", percorso, "manca [fine]");
    testo.insert(testo.size() - fine.size(), "abbattimento,    50,   270\r\n");
    return testo;
}

}  // namespace

int main() {
    cartella = piattaforma::cartella_programma();
    std::atexit(lascia_traccia);
    static disco_alterato disco(codice_in_cella_1);
    build_intera(disco);
}
