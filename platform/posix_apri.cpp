/*
 * Hands a path to the desktop's default opener without waiting for it, or, when
 * SCENARIO_PROVA_APRI names a file, only appends the path there as a line.
 */
#include <unistd.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>

#include <fstream>

#include "console.h"

namespace piattaforma {

bool apri_con_il_predefinito(const std::string& percorso) {
    if (const char* prova = std::getenv("SCENARIO_PROVA_APRI"); prova != nullptr && *prova != '\0') {
        std::ofstream(prova, std::ios::app | std::ios::binary) << percorso << '\n';
        return true;
    }
    // The desktop's opener, in a grandchild: the tool does not wait for the browser.
    const pid_t figlio = fork();
    if (figlio < 0) return false;
    if (figlio == 0) {
        // The child exits at once, so the waitpid below returns quickly and the orphaned
        // grandchild running xdg-open is never left for this process to reap.
        if (fork() == 0) {
            const int nulla = open("/dev/null", O_RDWR);
            if (nulla >= 0) {
                dup2(nulla, STDIN_FILENO);
                dup2(nulla, STDOUT_FILENO);
                dup2(nulla, STDERR_FILENO);
            }
            execlp("xdg-open", "xdg-open", percorso.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int stato = 0;
    waitpid(figlio, &stato, 0);
    // True even when xdg-open is missing or fails; only a failed fork gives false.
    return true;
}

}  // namespace piattaforma
