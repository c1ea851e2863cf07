// The platform layer on POSIX systems: "Attendere" is a console line, the
// program's only message goes to standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "piattaforma.h"
#include "sistema_file.h"

namespace piattaforma {

const char* const separatore = "/";

namespace {

std::string motivo_di_sistema() { return std::strerror(errno); }

// The folder part of a path, without its trailing separator unless it is the root.
std::string cartella_di(const std::string& percorso) {
    auto barra = percorso.find_last_of('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return percorso.substr(0, barra);
}

class disco_posix : public sistema_file {
public:
    // A write past the process's file-size limit then fails with EFBIG and is
    // reported like any failed write, instead of ending the process on SIGXFSZ.
    disco_posix() { std::signal(SIGXFSZ, SIG_IGN); }

    bool esiste(const std::string& percorso) override {
        struct stat info {};
        return ::stat(percorso.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    std::string leggi(const std::string& percorso) override {
        int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw errore_file("aprire", percorso, motivo_di_sistema());
        std::string contenuto;
        char blocco[65536];
        for (;;) {
            ssize_t letti = ::read(fd, blocco, sizeof blocco);
            if (letti == 0) break;
            if (letti < 0) {
                if (errno == EINTR) continue;
                std::string motivo = motivo_di_sistema();
                ::close(fd);
                throw errore_file("leggere", percorso, motivo);
            }
            contenuto.append(blocco, static_cast<size_t>(letti));
        }
        ::close(fd);
        return contenuto;
    }

    void crea_se_manca(const std::string& percorso) override {
        // A symbolic link in the way is deleted and replaced like a file: its
        // target, wherever it lies, is neither created nor touched.
        struct stat info {};
        if (::lstat(percorso.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return;
        // Opened for reading and writing, as binary access does: a read-only
        // file or a directory in the way fails here, before anything is deleted.
        int fd = ::open(percorso.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) throw errore_file("creare", percorso, motivo_di_sistema());
        ::close(fd);
    }

    void cancella(const std::string& percorso) override {
        if (::unlink(percorso.c_str()) != 0 && errno != ENOENT)
            throw errore_file("cancellare", percorso, motivo_di_sistema());
    }

    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override {
        int fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throw errore_file("creare", percorso, motivo_di_sistema());
        while (!dati.empty()) {
            ssize_t scritti = ::write(fd, dati.data(), dati.size());
            if (scritti < 0) {
                if (errno == EINTR) continue;
                std::string motivo = motivo_di_sistema();
                ::close(fd);
                rimuovi_incompleto(percorso);
                throw errore_file("scrivere", percorso, motivo);
            }
            dati.remove_prefix(static_cast<size_t>(scritti));
        }
        if (::close(fd) != 0) {
            std::string motivo = motivo_di_sistema();
            rimuovi_incompleto(percorso);
            throw errore_file("chiudere", percorso, motivo);
        }
    }

private:
    // A file that could not be written whole would be read blind by the
    // simulator: it goes, rather than stay truncated.
    static void rimuovi_incompleto(const std::string& percorso) { ::unlink(percorso.c_str()); }
};

}  // namespace

sistema_file& disco() {
    static disco_posix d;
    return d;
}

std::string cartella_programma() {
    std::string percorso(4096, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", percorso.data(), percorso.size());
        if (n < 0) throw errore_file("trovare", "/proc/self/exe", motivo_di_sistema());
        if (static_cast<size_t>(n) < percorso.size()) {
            percorso.resize(static_cast<size_t>(n));
            return cartella_di(percorso);
        }
        percorso.resize(percorso.size() * 2);
    }
}

void mostra_attesa() {
    std::fputs("Attendere\n", stdout);
    std::fflush(stdout);
}

int mostra_messaggio(const std::string& testo) {
    std::fprintf(stderr, "%s\n", testo.c_str());
    std::fflush(stderr);
    return 1;  // the answer of a box with one OK button
}

void segnala_guasto(const std::string& testo) {
    std::fprintf(stderr, "%s\n", testo.c_str());
    std::fflush(stderr);
}

void termina(int stato) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(stato);
}

}  // namespace piattaforma
