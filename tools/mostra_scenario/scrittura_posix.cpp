// A page or drawing put in place whole: written under a hidden temporary
// name in its folder, then renamed over the file asked for.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "mostra_scenario.h"

namespace fs = std::filesystem;

void scrivi_intero(const std::string& percorso, const std::string& dati) {
    fs::path p(percorso);
    fs::path cartella = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    std::string nascosto = p.filename().string();
    nascosto.insert(0, 1, '.');
    nascosto += ".XXXXXX";
    std::string modello = (cartella / nascosto).string();
    const int fd = ::mkstemp(modello.data());
    if (fd < 0) throw errore_mostra(percorso + ": impossibile scrivere: " + std::strerror(errno));
    size_t scritti = 0;
    while (scritti < dati.size()) {
        const ssize_t n = ::write(fd, dati.data() + scritti, dati.size() - scritti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string motivo = std::strerror(errno);
            ::close(fd);
            ::unlink(modello.c_str());
            throw errore_mostra(percorso + ": impossibile scrivere: " + motivo);
        }
        scritti += static_cast<size_t>(n);
    }
    // A page is an ordinary file: the permissions a newly created file would have.
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    if (::fchmod(fd, 0666 & ~maschera) != 0) {
        const std::string motivo = std::strerror(errno);
        ::close(fd);
        ::unlink(modello.c_str());
        throw errore_mostra(percorso + ": impossibile scrivere: " + motivo);
    }
    if (::close(fd) != 0 || std::rename(modello.c_str(), percorso.c_str()) != 0) {
        const std::string motivo = std::strerror(errno);
        ::unlink(modello.c_str());
        throw errore_mostra(percorso + ": impossibile scrivere: " + motivo);
    }
}

