// Loaded with LD_PRELOAD into the processes of wine: the first process that
// writes into a file under the folder FERMA_SCRITTURA_IN writes its pid into
// the file FERMA_SCRITTURA_PID and stops itself (SIGSTOP) before that write.
// The Windows program thus stands still in the middle of its build, after
// its window has been shown and before its first file is written, for as
// long as the test needs to look at the window; SIGCONT lets it go on.
// Test machinery only: the program under test knows nothing of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> fermato{false};

// The file that fd refers to lies in the watched folder.
bool nella_cartella(int fd) {
    const char* cartella = std::getenv("FERMA_SCRITTURA_IN");
    if (cartella == nullptr || *cartella == '\0') return false;
    char collegamento[64];
    std::snprintf(collegamento, sizeof collegamento, "/proc/self/fd/%d", fd);
    char percorso[4096];
    ssize_t n = readlink(collegamento, percorso, sizeof percorso - 1);
    if (n <= 0) return false;
    percorso[n] = '\0';
    size_t lunghezza = std::strlen(cartella);
    return std::strncmp(percorso, cartella, lunghezza) == 0 && percorso[lunghezza] == '/';
}

void forse_fermati(int fd) {
    if (fermato.load() || !nella_cartella(fd)) return;
    if (fermato.exchange(true)) return;
    if (const char* file_pid = std::getenv("FERMA_SCRITTURA_PID")) {
        char testo[32];
        int n = std::snprintf(testo, sizeof testo, "%d\n", static_cast<int>(getpid()));
        int f = open(file_pid, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (f >= 0) {
            using scrivi_t = ssize_t (*)(int, const void*, size_t);
            auto scrivi = reinterpret_cast<scrivi_t>(dlsym(RTLD_NEXT, "write"));
            if (scrivi != nullptr) scrivi(f, testo, static_cast<size_t>(n));
            close(f);
        }
    }
    kill(getpid(), SIGSTOP);
}

template <typename F>
F originale(const char* nome) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* dati, size_t n) {
    forse_fermati(fd);
    static auto vero = originale<ssize_t (*)(int, const void*, size_t)>("write");
    return vero(fd, dati, n);
}

ssize_t pwrite(int fd, const void* dati, size_t n, off_t posizione) {
    forse_fermati(fd);
    static auto vero = originale<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return vero(fd, dati, n, posizione);
}

ssize_t pwrite64(int fd, const void* dati, size_t n, off64_t posizione) {
    forse_fermati(fd);
    static auto vero = originale<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return vero(fd, dati, n, posizione);
}

ssize_t writev(int fd, const struct iovec* parti, int quante) {
    forse_fermati(fd);
    static auto vero = originale<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return vero(fd, parti, quante);
}

}  // extern "C"
