// premi_invio TITLE: presses Enter in every message box with that title. The
// key is posted to the box's own window, whichever window has the keyboard
// focus; the box's message loop takes it as the user's key and chooses its
// default button. Exit status 0 when such a box exists, 1 otherwise.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ricerca {
    std::wstring titolo;
    std::vector<HWND> trovate;
};

BOOL CALLBACK confronta(HWND finestra, LPARAM dati) {
    auto* r = reinterpret_cast<ricerca*>(dati);
    wchar_t testo[1024];
    int n = InternalGetWindowText(finestra, testo, 1024);
    wchar_t classe[64];
    int m = GetClassNameW(finestra, classe, 64);
    // #32770: the class of dialog boxes, message boxes among them.
    if (std::wstring(testo, static_cast<size_t>(n > 0 ? n : 0)) == r->titolo &&
        std::wstring(classe, static_cast<size_t>(m > 0 ? m : 0)) == L"#32770")
        r->trovate.push_back(finestra);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: premi_invio TITOLO\n");
        return 2;
    }
    ricerca r;
    std::string titolo = argv[1];
    int n = MultiByteToWideChar(CP_UTF8, 0, titolo.data(), static_cast<int>(titolo.size()), nullptr, 0);
    r.titolo.resize(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, titolo.data(), static_cast<int>(titolo.size()), r.titolo.data(), n);
    EnumWindows(confronta, reinterpret_cast<LPARAM>(&r));
    // The key's flags: one press, its scan code; on release also "was down"
    // and "being released".
    const UINT giu = 1u | (MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC) << 16);
    const UINT su = giu | 0xC0000000u;
    for (HWND box : r.trovate) {
        PostMessageW(box, WM_KEYDOWN, VK_RETURN, static_cast<LPARAM>(giu));
        PostMessageW(box, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(su));
    }
    return r.trovate.empty() ? 1 : 0;
}
