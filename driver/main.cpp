// genera_scenario: builds the scenario of train 670 next to its own executable.
// It takes no arguments and reads no configuration.
#include "driver/genera_scenario.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"

int main() {
    static stato_compilazione stato;  // lives until the process ends
    stato.file = &piattaforma::disco();
    piattaforma::termina(esegui_build(stato, [] { return piattaforma::cartella_programma(); }));
}
