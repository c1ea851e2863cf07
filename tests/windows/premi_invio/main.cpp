// premi_invio TITLE: presses Enter in every message box with that title. The
// key is posted to the box's own window, whichever window has the keyboard
// focus; the box's message loop takes it as the user's key and chooses its
// default button. Exit status 0 when such a box exists, 1 otherwise.
#include <cstdio>

#include "../finestre.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: premi_invio TITOLO\n");
        return 2;
    }
    // #32770: the class of dialog boxes, message boxes among them.
    std::vector<HWND> box;
    for (HWND finestra : finestre::con_titolo(argv[1]))
        if (finestre::classe_di(finestra) == L"#32770") box.push_back(finestra);
    // The key's flags: one press, its scan code; on release also "was down"
    // and "being released".
    const UINT giu = 1u | (MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC) << 16);
    const UINT su = giu | 0xC0000000u;
    for (HWND b : box) {
        PostMessageW(b, WM_KEYDOWN, VK_RETURN, static_cast<LPARAM>(giu));
        PostMessageW(b, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(su));
    }
    return box.empty() ? 1 : 0;
}
