// The platform layer on POSIX systems: "Attendere" is a console line, the
// program's only message goes to standard error.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "piattaforma.h"
#include "sistema_file.h"

namespace piattaforma {

const char* const separatore = "/";

namespace {

std::string motivo_di_sistema() { return std::strerror(errno); }

constexpr std::chrono::seconds attesa_massima_cartella{30};
const char* const cartella_occupata =
    "un'altra generazione dello scenario la sta usando da oltre 30 secondi; riprova quando sarà finita";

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
    disco_posix() {
        std::signal(SIGXFSZ, SIG_IGN);
        // A closed standard stream gets a read-only stand-in: a file opened
        // later cannot take its number and receive the program's messages,
        // and a write to it still fails.
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
            if (fd > STDERR_FILENO) {
                ::close(fd);
                break;
            }
            ::fcntl(fd, F_SETFD, 0);
        }
    }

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
        try {
            scrivi_tutto(fd, percorso, dati);
        } catch (...) {
            ::close(fd);
            rimuovi_incompleto(percorso);
            throw;
        }
        if (::close(fd) != 0) {
            std::string motivo = motivo_di_sistema();
            rimuovi_incompleto(percorso);
            throw errore_file("chiudere", percorso, motivo);
        }
    }

    void verifica_posto(const std::string& percorso) override {
        struct stat info {};
        if (::lstat(percorso.c_str(), &info) != 0) {
            // Nothing there: the folder itself is checked when the file is made.
            if (errno == ENOENT) return;
            throw errore_file("creare", percorso, motivo_di_sistema());
        }
        // A symbolic link is replaced like a file: its target is never opened.
        if (S_ISLNK(info.st_mode)) return;
        // Opened for reading and writing, as binary access does: a read-only
        // file or a directory in the way fails here. Not blocking: a FIFO
        // there is replaced, not waited on.
        int fd = ::open(percorso.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return;
            throw errore_file("creare", percorso, motivo_di_sistema());
        }
        ::close(fd);
    }

    void sostituisci_insieme(const std::vector<file_da_scrivere>& file) override {
        for (const file_da_scrivere& f : file) verifica_posto(f.percorso);
        temporanei nuovi;
        for (const file_da_scrivere& f : file) {
            temporaneo& t = nuovi.crea(f.percorso);
            f.produci([&](uint64_t posizione, std::string_view pezzo) { scrivi_tutto(t.fd, f.percorso, posizione, pezzo); });
            t.chiudi_se_nominato();
        }
        nuovi.metti_al_posto();
    }

    void blocca_cartella(const std::string& cartella) override {
        // A folder that cannot be opened (no read permission) is written
        // without the lock: the files' own operations then say what fails.
        int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        const auto limite = std::chrono::steady_clock::now() + attesa_massima_cartella;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= limite) {
                std::string motivo = errno == EWOULDBLOCK ? cartella_occupata : motivo_di_sistema();
                ::close(fd);
                throw errore_file("bloccare", cartella, motivo);
            }
            ::usleep(1000);
        }
        // Kept open: the lock goes with the process.
    }

private:
    // Every byte of `dati` into fd; a failure names the file being made.
    static void scrivi_tutto(int fd, const std::string& percorso, std::string_view dati) {
        while (!dati.empty()) {
            ssize_t scritti = ::write(fd, dati.data(), dati.size());
            if (scritti < 0) {
                if (errno == EINTR) continue;
                throw errore_file("scrivere", percorso, motivo_di_sistema());
            }
            dati.remove_prefix(static_cast<size_t>(scritti));
        }
    }

    // Every byte of `dati` into fd from `posizione` on.
    static void scrivi_tutto(int fd, const std::string& percorso, uint64_t posizione, std::string_view dati) {
        while (!dati.empty()) {
            ssize_t scritti = ::pwrite(fd, dati.data(), dati.size(), static_cast<off_t>(posizione));
            if (scritti < 0) {
                if (errno == EINTR) continue;
                throw errore_file("scrivere", percorso, motivo_di_sistema());
            }
            dati.remove_prefix(static_cast<size_t>(scritti));
            posizione += static_cast<uint64_t>(scritti);
        }
    }

    // A file that could not be written whole would be read blind by the
    // simulator: it goes, rather than stay truncated.
    static void rimuovi_incompleto(const std::string& percorso) { ::unlink(percorso.c_str()); }

    // A new file in the folder of its place. Where the system allows, it has
    // no name until it is put in place, so that not even a process killed
    // mid-write leaves it behind; elsewhere it has a hidden name of its own.
    struct temporaneo {
        std::string percorso;  // the place
        std::string nome;      // "" while it has no name
        int fd = -1;

        void chiudi_se_nominato() {
            if (nome.empty()) return;
            int da_chiudere = fd;
            fd = -1;
            if (::close(da_chiudere) != 0) throw errore_file("chiudere", percorso, motivo_di_sistema());
        }
    };

    class temporanei {
    public:
        temporanei() = default;
        temporanei(const temporanei&) = delete;
        temporanei& operator=(const temporanei&) = delete;
        ~temporanei() {
            for (temporaneo& t : file_) {
                if (t.fd >= 0) ::close(t.fd);
                if (!t.nome.empty()) ::unlink(t.nome.c_str());
            }
        }

        temporaneo& crea(const std::string& percorso) {
            temporaneo& t = file_.emplace_back();
            t.percorso = percorso;
            const std::string cartella = cartella_di(percorso);
            t.fd = ::open(cartella.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            // The file is named later through /proc; without it, a named file.
            static const bool proc_montato = ::access("/proc/self/fd", X_OK) == 0;
            if (t.fd >= 0 && !proc_montato) {
                ::close(t.fd);
                t.fd = -1;
                errno = EOPNOTSUPP;
            }
            if (t.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
                for (int n = 0; t.fd < 0; ++n) {
                    std::string nome = cartella + "/.~" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
                    t.fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                    if (t.fd >= 0) t.nome = std::move(nome);
                    else if (errno != EEXIST) break;
                }
            }
            if (t.fd < 0) throw errore_file("creare", percorso, motivo_di_sistema());
            return t;
        }

        // The old names go just before the new files take them: renaming
        // over a file would start an immediate flush of the new one.
        void metti_al_posto() {
            for (temporaneo& t : file_) {
                if (::unlink(t.percorso.c_str()) != 0 && errno != ENOENT)
                    throw errore_file("cancellare", t.percorso, motivo_di_sistema());
                if (t.nome.empty()) {
                    const std::string descrittore = "/proc/self/fd/" + std::to_string(t.fd);
                    // A name made again in between by some other program is taken back once.
                    int esito = ::linkat(AT_FDCWD, descrittore.c_str(), AT_FDCWD, t.percorso.c_str(), AT_SYMLINK_FOLLOW);
                    if (esito != 0 && errno == EEXIST && ::unlink(t.percorso.c_str()) == 0)
                        esito = ::linkat(AT_FDCWD, descrittore.c_str(), AT_FDCWD, t.percorso.c_str(), AT_SYMLINK_FOLLOW);
                    if (esito != 0) throw errore_file("creare", t.percorso, motivo_di_sistema());
                    int da_chiudere = t.fd;
                    t.fd = -1;
                    if (::close(da_chiudere) != 0) {
                        std::string motivo = motivo_di_sistema();
                        rimuovi_incompleto(t.percorso);
                        throw errore_file("chiudere", t.percorso, motivo);
                    }
                } else {
                    if (::rename(t.nome.c_str(), t.percorso.c_str()) != 0)
                        throw errore_file("creare", t.percorso, motivo_di_sistema());
                    t.nome.clear();
                }
            }
        }

    private:
        std::vector<temporaneo> file_;
    };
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
