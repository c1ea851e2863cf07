/*
 * Opens a path with the shell's default handler. When the variable SCENARIO_PROVA_APRI names a
 * file, the path is instead appended there as one line and counted as opened.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "console.h"

namespace piattaforma {

bool apri_con_il_predefinito(const std::string& percorso) {
    wchar_t prova[1024] = {};
    const DWORD n = GetEnvironmentVariableW(L"SCENARIO_PROVA_APRI", prova, 1024);
    // Zero means unset, and 1024 or more means too long for the buffer; both go to the shell.
    if (n > 0 && n < 1024) {
        std::ofstream(std::filesystem::path(prova), std::ios::app | std::ios::binary) << percorso << '\n';
        return true;
    }
    const int n_largo = MultiByteToWideChar(CP_UTF8, 0, percorso.data(), static_cast<int>(percorso.size()), nullptr, 0);
    std::wstring largo(static_cast<size_t>(n_largo), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, percorso.data(), static_cast<int>(percorso.size()), largo.data(), n_largo);
    // Above 32: started.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", largo.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace piattaforma
