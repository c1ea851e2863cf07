// leggi_finestra TITLE: prints, for every top-level window with that title,
// what it shows: class, visibility, the place and size of its client area in
// pixels, the screen's DPI, and then each child control with its place
// (relative to the client area), whether it shows an icon, and its text.
// It reads what the system keeps for a window and sends no message, so it
// also reads the windows of a program that is stopped; only an icon control
// is asked for its icon, with a time limit. Exit status 0 when such a window
// exists, 1 otherwise.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& testo) {
    if (testo.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string risultato(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(), n, nullptr,
                            nullptr);
    return risultato;
}

std::wstring testo_di(HWND finestra) {
    wchar_t testo[4096];
    int n = InternalGetWindowText(finestra, testo, 4096);
    return std::wstring(testo, static_cast<size_t>(n > 0 ? n : 0));
}

std::string classe_di(HWND finestra) {
    wchar_t classe[256];
    int n = GetClassNameW(finestra, classe, 256);
    return utf8(std::wstring(classe, static_cast<size_t>(n > 0 ? n : 0)));
}

struct ricerca {
    std::wstring titolo;
    std::vector<HWND> trovate;
};

BOOL CALLBACK confronta_titolo(HWND finestra, LPARAM dati) {
    auto* r = reinterpret_cast<ricerca*>(dati);
    if (testo_di(finestra) == r->titolo) r->trovate.push_back(finestra);
    return TRUE;
}

// An icon control that holds an icon: the box shows one.
bool mostra_icona(HWND controllo, const std::string& classe) {
    LONG stile = GetWindowLongW(controllo, GWL_STYLE);
    if (lstrcmpiA(classe.c_str(), "Static") != 0 || (stile & SS_TYPEMASK) != SS_ICON) return false;
    DWORD_PTR icona = 0;
    if (!SendMessageTimeoutW(controllo, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icona)) return true;
    return icona != 0;
}

void stampa_figli(HWND padre) {
    for (HWND figlio = GetWindow(padre, GW_CHILD); figlio != nullptr; figlio = GetWindow(figlio, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(figlio, &r);
        MapWindowPoints(HWND_DESKTOP, padre, reinterpret_cast<POINT*>(&r), 2);
        std::string classe = classe_di(figlio);
        bool icona = mostra_icona(figlio, classe);
        std::printf("figlio classe=%s id=%d visibile=%d x=%ld y=%ld l=%ld a=%ld icona=%d testo=%s\n", classe.c_str(),
                    GetDlgCtrlID(figlio), IsWindowVisible(figlio) ? 1 : 0, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, icona ? 1 : 0, utf8(testo_di(figlio)).c_str());
    }
}

int dpi_verticale() {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone
    if (argc != 2) {
        std::fprintf(stderr, "uso: leggi_finestra TITOLO\n");
        return 2;
    }
    ricerca r;
    std::string titolo = argv[1];
    int n = MultiByteToWideChar(CP_UTF8, 0, titolo.data(), static_cast<int>(titolo.size()), nullptr, 0);
    r.titolo.resize(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, titolo.data(), static_cast<int>(titolo.size()), r.titolo.data(), n);
    EnumWindows(confronta_titolo, reinterpret_cast<LPARAM>(&r));
    for (HWND finestra : r.trovate) {
        RECT interno{};
        GetClientRect(finestra, &interno);
        POINT origine{0, 0};
        ClientToScreen(finestra, &origine);
        std::printf("finestra classe=%s visibile=%d x=%ld y=%ld interno=%ldx%ld dpi=%d titolo=%s\n",
                    classe_di(finestra).c_str(), IsWindowVisible(finestra) ? 1 : 0, origine.x, origine.y,
                    interno.right, interno.bottom, dpi_verticale(), utf8(testo_di(finestra)).c_str());
        stampa_figli(finestra);
    }
    std::fflush(stdout);
    return r.trovate.empty() ? 1 : 0;
}
