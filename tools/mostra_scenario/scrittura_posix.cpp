// Pages and drawings on POSIX systems. A regular file (or a new one) is
// written under a hidden temporary name in its folder, then renamed over the
// file asked for; any other target (a device such as /dev/stdout, a FIFO, a
// symbolic link) is opened as it is and written into, never replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "mostra_scenario.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fallisci(const std::string& percorso, int codice) {
    throw errore_mostra(percorso + ": impossibile scrivere: " + std::strerror(codice));
}

void scrivi_tutto(int fd, const std::string& percorso, const std::string& dati) {
    size_t scritti = 0;
    while (scritti < dati.size()) {
        const ssize_t n = ::write(fd, dati.data() + scritti, dati.size() - scritti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fallisci(percorso, n < 0 ? errno : ENOSPC);
        scritti += static_cast<size_t>(n);
    }
}

}  // namespace

uscita_pronta prepara_uscita(const std::string& percorso, const std::string& dati) {
    uscita_pronta u;
    u.percorso = percorso;
    struct stat info {};
    if (::lstat(percorso.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // Opened now, so that a target that cannot be written fails before
        // anything is; written (and a regular file behind a link emptied) later.
        const int fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) fallisci(percorso, errno);
        // The program's own standard output under another name (/dev/stdout):
        // written through it, in order with the rest of the report.
        struct stat aperto {}, uscita {};
        if (::fstat(fd, &aperto) == 0 && ::fstat(STDOUT_FILENO, &uscita) == 0 && aperto.st_dev == uscita.st_dev &&
            aperto.st_ino == uscita.st_ino) {
            ::close(fd);
            u.standard_output = true;
            return u;
        }
        u.fd = fd;
        u.dati = dati;
        return u;
    }
    fs::path p(percorso);
    fs::path cartella = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    std::string nascosto = p.filename().string();
    nascosto.insert(0, 1, '.');
    nascosto += ".XXXXXX";
    std::string modello = (cartella / nascosto).string();
    const int fd = ::mkstemp(modello.data());
    if (fd < 0) fallisci(percorso, errno);
    try {
        scrivi_tutto(fd, percorso, dati);
        // A page is an ordinary file: the permissions a newly created file would have.
        const mode_t maschera = ::umask(0);
        ::umask(maschera);
        if (::fchmod(fd, 0666 & ~maschera) != 0) fallisci(percorso, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(modello.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int codice = errno;
        ::unlink(modello.c_str());
        fallisci(percorso, codice);
    }
    u.temporaneo = modello;
    return u;
}

void consegna_uscita(uscita_pronta& u) {
    if (u.fd >= 0) {
        const int fd = static_cast<int>(u.fd);
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) fallisci(u.percorso, errno);
        scrivi_tutto(fd, u.percorso, u.dati);
        u.fd = -1;
        if (::close(fd) != 0) fallisci(u.percorso, errno);
        return;
    }
    if (std::rename(u.temporaneo.c_str(), u.percorso.c_str()) != 0) fallisci(u.percorso, errno);
    u.temporaneo.clear();
}

void scarta_uscita(uscita_pronta& u) noexcept {
    if (u.fd >= 0) ::close(static_cast<int>(u.fd));
    u.fd = -1;
    if (!u.temporaneo.empty()) ::unlink(u.temporaneo.c_str());
    u.temporaneo.clear();
}
