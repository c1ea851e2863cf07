// What the wine test's helper programs share: finding the top-level windows
// of another process by their title, and their texts.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace finestre {

inline std::wstring da_utf8(const std::string& testo) {
    int n = MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0);
    std::wstring risultato(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(), n);
    return risultato;
}

inline std::string utf8(const std::wstring& testo) {
    if (testo.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string risultato(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(), n, nullptr,
                            nullptr);
    return risultato;
}

/// The title or text the system keeps for a window; no message is sent.
inline std::wstring testo_di(HWND finestra) {
    wchar_t testo[4096];
    int n = InternalGetWindowText(finestra, testo, 4096);
    return std::wstring(testo, static_cast<size_t>(n > 0 ? n : 0));
}

inline std::wstring classe_di(HWND finestra) {
    wchar_t classe[256];
    int n = GetClassNameW(finestra, classe, 256);
    return std::wstring(classe, static_cast<size_t>(n > 0 ? n : 0));
}

struct ricerca_per_titolo {
    std::wstring titolo;
    std::vector<HWND> trovate;
};

inline BOOL CALLBACK confronta_titolo(HWND finestra, LPARAM dati) {
    auto* r = reinterpret_cast<ricerca_per_titolo*>(dati);
    if (testo_di(finestra) == r->titolo) r->trovate.push_back(finestra);
    return TRUE;
}

/// Every top-level window titled `titolo` (UTF-8).
inline std::vector<HWND> con_titolo(const std::string& titolo) {
    ricerca_per_titolo r{da_utf8(titolo), {}};
    EnumWindows(confronta_titolo, reinterpret_cast<LPARAM>(&r));
    return r.trovate;
}

}  // namespace finestre
