// Pages and drawings put in place whole on Windows: written under a temporary
// name in its folder (a dot first, as on Linux; not given the hidden
// attribute, which the moved file would keep), then moved over the file
// asked for in one step. Names go to the system as UTF-16, so any folder
// works.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>

#include "mostra_scenario.h"

namespace fs = std::filesystem;

namespace {

// A text from the system in UTF-8.
std::string in_utf8(const std::wstring& testo) {
    if (testo.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return {};
    std::string risultato(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(), n, nullptr,
                        nullptr);
    return risultato;
}

// A name from the program (UTF-8) for the system; bytes that are not UTF-8
// fail the open that follows, with the system's reason.
std::wstring in_utf16(const std::string& testo) {
    if (testo.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring risultato(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(), n);
    return risultato;
}

// The system's own words for an error code, in the user's language.
std::string motivo_di_sistema(DWORD codice) {
    wchar_t* testo = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, codice, 0, reinterpret_cast<wchar_t*>(&testo), 0, nullptr);
    std::string motivo;
    if (n > 0 && testo != nullptr) {
        std::wstring parole(testo, n);
        while (!parole.empty() && (parole.back() == L'\r' || parole.back() == L'\n' || parole.back() == L' '))
            parole.pop_back();
        motivo = in_utf8(parole);
    }
    if (testo != nullptr) LocalFree(testo);
    if (motivo.empty()) motivo = "errore di sistema " + std::to_string(codice);
    return motivo;
}

[[noreturn]] void fallisci(const std::string& percorso, DWORD codice) {
    throw errore_mostra(percorso + ": impossibile scrivere: " + motivo_di_sistema(codice));
}

}  // namespace

uscita_pronta prepara_uscita(const std::string& percorso, const std::string& dati) {
    // Narrow names are UTF-8 in this program (its manifest makes UTF-8 the
    // process code page).
    const fs::path p(in_utf16(percorso));
    const fs::path cartella = p.parent_path().empty() ? fs::path(L".") : p.parent_path();
    std::wstring temporaneo;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned prova = 0; h == INVALID_HANDLE_VALUE; ++prova) {
        temporaneo = (cartella / (L"." + p.filename().wstring() + L"." +
                                  std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(prova)))
                         .wstring();
        h = CreateFileW(temporaneo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || prova >= 100))
            fallisci(percorso, GetLastError());
    }
    size_t scritti = 0;
    while (scritti < dati.size()) {
        const size_t resto = dati.size() - scritti;
        const DWORD blocco = resto < (1u << 30) ? static_cast<DWORD>(resto) : (1u << 30);
        DWORD n = 0;
        if (!WriteFile(h, dati.data() + scritti, blocco, &n, nullptr) || n == 0) {
            const DWORD codice = GetLastError();
            CloseHandle(h);
            DeleteFileW(temporaneo.c_str());
            fallisci(percorso, codice);
        }
        scritti += n;
    }
    if (!CloseHandle(h)) {
        const DWORD codice = GetLastError();
        DeleteFileW(temporaneo.c_str());
        fallisci(percorso, codice);
    }
    uscita_pronta u;
    u.percorso = percorso;
    u.temporaneo = in_utf8(temporaneo);
    return u;
}

void consegna_uscita(uscita_pronta& u) {
    const std::wstring temporaneo = in_utf16(u.temporaneo);
    if (!MoveFileExW(temporaneo.c_str(), in_utf16(u.percorso).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fallisci(u.percorso, GetLastError());
    u.temporaneo.clear();
}

void scarta_uscita(uscita_pronta& u) noexcept {
    if (!u.temporaneo.empty()) DeleteFileW(in_utf16(u.temporaneo).c_str());
    u.temporaneo.clear();
}
