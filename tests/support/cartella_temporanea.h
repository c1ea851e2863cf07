// Test helpers: a private temporary folder, whole-file reads and writes, and
// running a built program with its output captured.
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace prova {

namespace fs = std::filesystem;

/// A fresh folder under the system's temporary folder, removed with everything
/// in it when the object goes.
class cartella_temporanea {
public:
    cartella_temporanea() {
        std::string modello = (fs::temp_directory_path() / "scenario-XXXXXX").string();
        if (::mkdtemp(modello.data()) == nullptr) throw std::runtime_error("mkdtemp non riuscito");
        percorso_ = modello;
        fs::permissions(percorso_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    }
    ~cartella_temporanea() {
        std::error_code ignorato;
        // Give write permission back everywhere, so that a test that took it away
        // still leaves nothing behind.
        for (auto it = fs::recursive_directory_iterator(percorso_, ignorato);
             it != fs::recursive_directory_iterator(); it.increment(ignorato))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignorato);
        fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add, ignorato);
        fs::remove_all(percorso_, ignorato);
    }
    cartella_temporanea(const cartella_temporanea&) = delete;
    cartella_temporanea& operator=(const cartella_temporanea&) = delete;

    const fs::path& percorso() const { return percorso_; }
    fs::path operator/(const std::string& nome) const { return percorso_ / nome; }

private:
    fs::path percorso_;
};

inline std::string leggi_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("impossibile leggere " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void scrivi_file(const fs::path& p, const std::string& dati) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(dati.data(), static_cast<std::streamsize>(dati.size()));
    if (!out) throw std::runtime_error("impossibile scrivere " + p.string());
}

/// The names of the entries of a folder.
inline std::set<std::string> nomi_in(const fs::path& cartella) {
    std::set<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella)) nomi.insert(voce.path().filename().string());
    return nomi;
}

inline std::string tra_apici(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

struct esito_processo {
    int stato = -1;  // exit status, or -1 when the process did not exit normally
    std::string uscita;
    std::string errori;
};

/// Runs a shell command line from `cartella_lavoro`, capturing standard output
/// and standard error in files of a private folder.
inline esito_processo esegui(const std::string& comando, const fs::path& cartella_lavoro) {
    cartella_temporanea cattura;
    std::string riga = "cd " + tra_apici(cartella_lavoro.string()) + " && " + comando + " >" +
                       tra_apici((cattura / "out").string()) + " 2>" + tra_apici((cattura / "err").string()) +
                       " </dev/null";
    int grezzo = std::system(riga.c_str());
    esito_processo e;
    if (grezzo != -1 && WIFEXITED(grezzo)) e.stato = WEXITSTATUS(grezzo);
    e.uscita = leggi_file(cattura / "out");
    e.errori = leggi_file(cattura / "err");
    return e;
}

/// A copy of the built builder inside `cartella`, so that its program folder is there.
inline fs::path copia_programma(const fs::path& cartella, const std::string& eseguibile) {
    fs::path copia = cartella / fs::path(eseguibile).filename();
    fs::copy_file(eseguibile, copia, fs::copy_options::overwrite_existing);
    return copia;
}

/// The prefix that runs a command as an unprivileged user when the tests run as
/// root (root ignores file permissions, which some tests rely on).
inline std::string come_utente_normale() {
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

/// Why a test that runs a program as the unprivileged user cannot run here,
/// or "" when it can: as root, setpriv must exist, user 65534 must exist, and
/// that user must be able to reach `cartella` (every folder on its way).
inline std::string manca_utente_normale(const fs::path& cartella) {
    if (::geteuid() != 0) return "";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return "setpriv mancante";
    if (::getpwuid(65534) == nullptr) return "l'utente 65534 non esiste su questa macchina";
    const std::string prova_accesso = come_utente_normale() + "sh -c 'cd \"$1\"' _ '" + cartella.string() + "' 2>/dev/null";
    if (std::system(prova_accesso.c_str()) != 0)
        return "l'utente 65534 non raggiunge la cartella " + cartella.string();
    return "";
}

}  // namespace prova

/// Skips the test, saying why, when the unprivileged user cannot be used on `cartella`.
#define SALTA_SENZA_UTENTE_NORMALE(cartella)                                            \
    do {                                                                                \
        if (const std::string motivo = ::prova::manca_utente_normale(cartella); !motivo.empty()) \
            GTEST_SKIP() << motivo;                                                     \
    } while (false)

namespace prova {

}  // namespace prova
