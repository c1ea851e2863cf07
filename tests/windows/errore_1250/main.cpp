// Reports error 1250 as the build does when an identity slot is already
// taken: "Attendere" is shown, then the error report. The box waits for the
// user; once it is closed the process must end at once. A clean-up step is
// registered to prove that: were the process to end through the normal exit
// path, it would leave the file passo_successivo.txt in the program's folder.
#include <cstdlib>
#include <string>

#include "code_pass/codici_identita.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

namespace {

std::string cartella;

void lascia_traccia() {
    piattaforma::disco().scrivi_nuovo(cartella + piattaforma::separatore + "passo_successivo.txt", "");
}

}  // namespace

int main() {
    static stato_compilazione stato;
    cartella = piattaforma::cartella_programma();
    stato.cartella = cartella;
    stato.file = &piattaforma::disco();
    std::atexit(lascia_traccia);
    piattaforma::mostra_attesa();
    errore(stato, "1250");
}
