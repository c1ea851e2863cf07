// The platform layer on POSIX systems: "Attendere" is a console line, the
// program's only message goes to standard error.
#include <dirent.h>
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
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "insieme.h"
#include "piattaforma.h"
#include "sistema_file.h"

namespace piattaforma {

const char* const separatore = "/";

namespace {

std::string motivo_di_sistema() { return std::strerror(errno); }

// The whole of an open file, or its first bytes once more than `limite` have
// been read; closes `fd`. A failed read throws errore_file(azione, percorso).
std::string leggi_tutto(int fd, const std::string& percorso, const char* azione,
                        size_t limite = std::numeric_limits<size_t>::max()) {
    std::string contenuto;
    char blocco[65536];
    while (contenuto.size() <= limite) {
        ssize_t letti = ::read(fd, blocco, sizeof blocco);
        if (letti == 0) break;
        if (letti < 0) {
            if (errno == EINTR) continue;
            std::string motivo = motivo_di_sistema();
            ::close(fd);
            throw errore_file(azione, percorso, motivo);
        }
        contenuto.append(blocco, static_cast<size_t>(letti));
    }
    ::close(fd);
    return contenuto;
}

constexpr std::chrono::seconds attesa_massima_cartella{30};

// Whether the set writer flushes every new file and the folder to the disk
// before and after its renames (see the README for the figures that chose).
#ifdef SCENARIO_FSYNC
constexpr bool sincronizza_sul_disco = true;
#else
constexpr bool sincronizza_sul_disco = false;
#endif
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
        return leggi_tutto(fd, percorso, "leggere");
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
        // In a shared folder with the sticky bit (such as /tmp) only the owner
        // of a file, or of the folder, may rename over it: the set would stop
        // halfway. Refused now, before anything is written.
        struct stat cartella {};
        if (::geteuid() != 0 && info.st_uid != ::geteuid() && ::stat(cartella_di(percorso).c_str(), &cartella) == 0 &&
            (cartella.st_mode & S_ISVTX) != 0 && cartella.st_uid != ::geteuid())
            throw errore_file("sostituire", percorso,
                              "il file è di un altro utente in una cartella condivisa (con lo sticky bit): "
                              "solo il suo proprietario può sostituirlo");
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
        if (file.empty()) return;
        const std::string cartella = cartella_di(file.front().percorso);
        for (const file_da_scrivere& f : file)
            if (cartella_di(f.percorso) != cartella)
                throw errore_file("scrivere", f.percorso, "i file di un insieme stanno in una cartella sola");
        cartella_posix c(cartella);
        temporanei nuovi(c);
        std::vector<file_pronto> pronti;
        for (const file_da_scrivere& f : file) {
            temporaneo& t = nuovi.crea(f.percorso);
            f.produci([&](uint64_t posizione, std::string_view pezzo) { scrivi_tutto(t.fd, f.percorso, posizione, pezzo); });
            t.chiudi(f.percorso);
            pronti.push_back({nome_di(f.percorso), t.nome});
        }
        nuovi.consegnati();
        metti_insieme(c, pronti);
    }

    std::string blocca_cartella(const std::string& cartella) override {
        // Without the lock two runs could mix their sets: a folder that cannot
        // be opened for it (no read permission) is not written at all.
        int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            std::string motivo = motivo_di_sistema();
            if (errno == EACCES)
                motivo += " (la cartella si può scrivere ma non leggere: senza leggerla non si può impedire a due "
                          "esecuzioni di mescolare i loro file; dai il permesso di lettura)";
            throw errore_file("bloccare", cartella, motivo);
        }
        // A folder this process holds already (under another name, perhaps)
        // is not locked twice: the second lock would wait on the first.
        struct stat info {};
        const bool identificata = ::fstat(fd, &info) == 0;
        if (identificata)
            for (const auto& [dispositivo, nodo] : bloccate_)
                if (dispositivo == info.st_dev && nodo == info.st_ino) {
                    ::close(fd);
                    cartella_posix c(cartella);
                    return ripristina(c);
                }
        const auto limite = std::chrono::steady_clock::now() + attesa_massima_cartella;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= limite) {
                std::string motivo = errno == EWOULDBLOCK ? cartella_occupata : motivo_di_sistema();
                ::close(fd);
                throw errore_file("bloccare", cartella, motivo);
            }
            ::usleep(1000);
        }
        if (identificata) bloccate_.emplace_back(info.st_dev, info.st_ino);
        // Kept open: the lock goes with the process. Under it, what a dead
        // run left in the folder is finished first.
        cartella_posix c(cartella);
        return ripristina(c);
    }

private:
    std::vector<std::pair<dev_t, ino_t>> bloccate_;  // the folders this process holds

    // The bare name of a file.
    static std::string nome_di(const std::string& percorso) {
        auto barra = percorso.find_last_of('/');
        return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
    }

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

    // The set writer's operations in one folder, by path.
    class cartella_posix : public operazioni_cartella {
    public:
        explicit cartella_posix(std::string cartella) : cartella_(std::move(cartella)) {}

        std::string percorso(const std::string& nome) const override {
            if (nome.empty()) return cartella_;
            return cartella_ == "/" ? "/" + nome : cartella_ + "/" + nome;
        }
        bool esiste(const std::string& nome) override {
            struct stat info {};
            if (::lstat(percorso(nome).c_str(), &info) == 0) return true;
            if (errno == ENOENT) return false;
            throw errore_file("trovare", percorso(nome), motivo_di_sistema());
        }
        void rinomina(const std::string& da, const std::string& a) override {
            if (::rename(percorso(da).c_str(), percorso(a).c_str()) != 0)
                throw errore_file("mettere al suo posto", percorso(a), motivo_di_sistema());
        }
        bool collega(const std::string& esistente, const std::string& nuovo) override {
            if (::linkat(AT_FDCWD, percorso(esistente).c_str(), AT_FDCWD, percorso(nuovo).c_str(), 0) == 0) return true;
            // A file system without hard links (vfat) says EPERM or EOPNOTSUPP.
            if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) return false;
            throw errore_file("conservare", percorso(esistente), motivo_di_sistema());
        }
        void copia(const std::string& esistente, const std::string& nuovo) override {
            int fd = ::open(percorso(esistente).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) throw errore_file("conservare", percorso(esistente), motivo_di_sistema());
            scrivi(nuovo, leggi_tutto(fd, percorso(esistente), "conservare"));
        }
        void cancella(const std::string& nome) override {
            if (::unlink(percorso(nome).c_str()) != 0 && errno != ENOENT)
                throw errore_file("cancellare", percorso(nome), motivo_di_sistema());
        }
        std::optional<std::string> leggi(const std::string& nome) override {
            int fd = ::open(percorso(nome).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                if (errno == ENOENT) return std::nullopt;
                throw errore_file("aprire", percorso(nome), motivo_di_sistema());
            }
            // No journal is that long: one longer is refused when read.
            return leggi_tutto(fd, percorso(nome), "leggere", size_t{1} << 20);
        }
        void scrivi(const std::string& nome, std::string_view dati) override {
            const std::string p = percorso(nome);
            int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) throw errore_file("creare", p, motivo_di_sistema());
            try {
                scrivi_tutto(fd, p, dati);
                if (sincronizza_sul_disco && ::fsync(fd) != 0) throw errore_file("scrivere", p, motivo_di_sistema());
            } catch (...) {
                ::close(fd);
                ::unlink(p.c_str());
                throw;
            }
            if (::close(fd) != 0) {
                std::string motivo = motivo_di_sistema();
                ::unlink(p.c_str());
                throw errore_file("chiudere", p, motivo);
            }
        }
        std::vector<std::string> nomi() override {
            std::vector<std::string> elenco;
            DIR* d = ::opendir(cartella_.c_str());
            if (d == nullptr) throw errore_file("leggere", cartella_, motivo_di_sistema());
            while (const dirent* voce = ::readdir(d)) elenco.emplace_back(voce->d_name);
            ::closedir(d);
            return elenco;
        }
        void sincronizza_cartella() override {
            if (!sincronizza_sul_disco) return;
            int fd = ::open(cartella_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) throw errore_file("aprire", cartella_, motivo_di_sistema());
            const bool riuscita = ::fsync(fd) == 0;
            std::string motivo = riuscita ? "" : motivo_di_sistema();
            ::close(fd);
            if (!riuscita) throw errore_file("scrivere", cartella_, motivo);
        }

    private:
        std::string cartella_;
    };

    // A new file under a temporary name of its own in the folder of its place.
    struct temporaneo {
        std::string nome;  // the bare temporary name
        int fd = -1;

        void chiudi(const std::string& percorso) {
            int da_chiudere = fd;
            fd = -1;
            if (sincronizza_sul_disco && ::fsync(da_chiudere) != 0) {
                std::string motivo = motivo_di_sistema();
                ::close(da_chiudere);
                throw errore_file("scrivere", percorso, motivo);
            }
            if (::close(da_chiudere) != 0) throw errore_file("chiudere", percorso, motivo_di_sistema());
        }
    };

    // The new files of one set until they are handed to the placement:
    // whatever fails before that removes them.
    class temporanei {
    public:
        explicit temporanei(cartella_posix& c) : c_(c) {}
        temporanei(const temporanei&) = delete;
        temporanei& operator=(const temporanei&) = delete;
        ~temporanei() {
            for (temporaneo& t : file_) {
                if (t.fd >= 0) ::close(t.fd);
                if (!consegnati_) ::unlink(c_.percorso(t.nome).c_str());
            }
        }

        temporaneo& crea(const std::string& percorso) {
            static unsigned numero = 0;
            for (;;) {
                std::string nome = std::string(prefisso_temporaneo) + std::to_string(::getpid()) + "-" +
                                   std::to_string(numero++) + ".nuovo";
                int fd = ::open(c_.percorso(nome).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd >= 0) {
                    temporaneo& t = file_.emplace_back();
                    t.nome = std::move(nome);
                    t.fd = fd;
                    return t;
                }
                if (errno != EEXIST) throw errore_file("creare", percorso, motivo_di_sistema());
            }
        }

        // The placement takes them over, and removes them itself on failure.
        void consegnati() { consegnati_ = true; }

    private:
        cartella_posix& c_;
        std::vector<temporaneo> file_;
        bool consegnati_ = false;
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
