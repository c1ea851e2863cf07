// genera_scenario: builds the scenario of train 670 next to its own executable.
// It takes no arguments and reads no configuration.
#include <exception>
#include <string>

#include "driver/genera_scenario.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

int main() {
    static stato_compilazione stato;  // lives until the process ends
    try {
        stato.cartella = piattaforma::cartella_programma();
        stato.file = &piattaforma::disco();
        genera_scenario(stato);
    } catch (const std::exception& e) {
        piattaforma::segnala_guasto(std::string("genera_scenario: ") + e.what());
        piattaforma::termina(1);
    }
    std::string rapporto = rapporto_errore_build(stato);
    if (!rapporto.empty()) {
        piattaforma::segnala_guasto("genera_scenario: " + rapporto);
        piattaforma::termina(1);
    }
    piattaforma::termina(0);
}
