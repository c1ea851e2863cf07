#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "console.h"

namespace piattaforma {

// Here messages always go to standard error. A reader that closes its end of
// a pipe early makes the next write fail (EPIPE), which the tool reports as
// an undelivered output, instead of ending it on SIGPIPE.
void prepara_console() { std::signal(SIGPIPE, SIG_IGN); }

bool messaggi_sulla_console() { return true; }

void scrivi_errore(std::string_view testo) {
    std::cerr.flush();
    std::fwrite(testo.data(), 1, testo.size(), stderr);
    std::fflush(stderr);
}

bool console_propria() {
    const char* prova = std::getenv("SCENARIO_PROVA_CONSOLE_PROPRIA");
    if (prova != nullptr && std::strcmp(prova, "1") == 0) return true;
    return getsid(0) == getpid() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

int prima_di_chiudere(int stato) {
    if (!console_propria()) return stato;
    std::cout.flush();
    std::cerr << "\nPremi Invio per chiudere" << std::flush;
    std::string riga;
    std::getline(std::cin, riga);
    return stato;
}

}  // namespace piattaforma
