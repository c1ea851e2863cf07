#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include "console.h"

namespace piattaforma {

namespace {

bool console_pronta = false;

// A console handle: text goes through WriteConsoleW. Anything else (a file,
// a pipe) takes the bytes as they are.
bool e_console(HANDLE h) {
    DWORD modo = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &modo) != 0;
}

// How many bytes at the start of `t` form whole UTF-8 characters: a
// character cut at the end of a piece waits for the next piece.
size_t parte_intera(const std::string& t) {
    size_t fine = t.size();
    size_t indietro = 0;
    while (fine > 0 && indietro < 4 && (static_cast<unsigned char>(t[fine - 1]) & 0xC0) == 0x80) --fine, ++indietro;
    if (fine == 0) return t.size();
    const unsigned char c = static_cast<unsigned char>(t[fine - 1]);
    const size_t lunga = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return lunga > indietro + 1 ? fine - 1 : t.size();
}

void scrivi_su_console(HANDLE h, const std::string& utf8) {
    if (utf8.empty()) return;
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring largo(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), largo.data(), n);
    // LF alone moves the console's cursor to the next line's start as well.
    size_t fatto = 0;
    while (fatto < largo.size()) {
        DWORD scritti = 0;
        const DWORD pezzo = static_cast<DWORD>(std::min<size_t>(largo.size() - fatto, 16384));
        if (!WriteConsoleW(h, largo.data() + fatto, pezzo, &scritti, nullptr) || scritti == 0) return;
        fatto += scritti;
    }
}

// The buffer of std::cout or std::cerr when that stream is a console.
class uscita_console : public std::streambuf {
public:
    explicit uscita_console(HANDLE h) : h_(h) {}

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            attesa_ += static_cast<char>(c);
            if (c == '\n' || attesa_.size() >= 4096) svuota();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        attesa_.append(s, static_cast<size_t>(n));
        if (attesa_.find('\n') != std::string::npos || attesa_.size() >= 4096) svuota();
        return n;
    }
    int sync() override {
        svuota();
        return 0;
    }

private:
    void svuota() {
        const size_t intera = parte_intera(attesa_);
        scrivi_su_console(h_, attesa_.substr(0, intera));
        attesa_.erase(0, intera);
    }
    HANDLE h_;
    std::string attesa_;
};

uscita_console* buffer_out = nullptr;
uscita_console* buffer_err = nullptr;

}  // namespace

bool messaggi_sulla_console() { return console_pronta; }

void prepara_console() {
    console_pronta = true;
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A console shows the text in wide characters, whatever its code page;
    // a redirected stream gets the UTF-8 bytes.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    if (e_console(out)) {
        std::cout.flush();
        buffer_out = new uscita_console(out);  // lives until the process ends
        std::cout.rdbuf(buffer_out);
    }
    if (e_console(err)) {
        std::cerr.flush();
        buffer_err = new uscita_console(err);
        std::cerr.rdbuf(buffer_err);
    }
}

void scrivi_errore(std::string_view testo) {
    std::cerr.flush();
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (e_console(err)) {
        scrivi_su_console(err, std::string(testo));
    } else {
        std::fflush(stderr);
        std::fwrite(testo.data(), 1, testo.size(), stderr);
        std::fflush(stderr);
    }
}

bool console_propria() {
    char prova[4] = {};
    const DWORD n = GetEnvironmentVariableA("SCENARIO_PROVA_CONSOLE_PROPRIA", prova, sizeof prova);
    if (n == 1 && prova[0] == '1') return true;
    DWORD processi[2] = {};
    return GetConsoleProcessList(processi, 2) == 1 && e_console(GetStdHandle(STD_INPUT_HANDLE)) &&
           e_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

int prima_di_chiudere(int stato) {
    if (!console_propria()) return stato;
    std::cout.flush();
    std::cerr << "\nPremi Invio per chiudere" << std::flush;
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (e_console(in)) {
        wchar_t riga[256];
        DWORD letti = 0;
        ReadConsoleW(in, riga, 255, &letti, nullptr);
    } else {
        std::string riga;
        std::getline(std::cin, riga);
    }
    return stato;
}

}  // namespace piattaforma
