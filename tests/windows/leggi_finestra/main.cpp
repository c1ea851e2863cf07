// leggi_finestra TITLE: prints, for every top-level window with that title,
// what it shows: class, visibility, the place and size of its client area in
// pixels, the screen's DPI, and then each child control with its place
// (relative to the client area), whether it shows an icon, and its text.
// It reads what the system keeps for a window and sends no message, so it
// also reads the windows of a program that is stopped; only an icon control
// is asked for its icon, with a time limit. Exit status 0 when such a window
// exists, 1 otherwise.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "../finestre.h"

namespace {

using finestre::testo_di;
using finestre::utf8;

std::string classe_di(HWND finestra) { return utf8(finestre::classe_di(finestra)); }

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
    const std::vector<HWND> trovate = finestre::con_titolo(argv[1]);
    for (HWND finestra : trovate) {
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
    return trovate.empty() ? 1 : 0;
}
