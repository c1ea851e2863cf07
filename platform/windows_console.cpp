#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace piattaforma {

namespace {

UINT pagina_di_prima = 0;
bool console_pronta = false;

void ridai_pagina() {
    if (pagina_di_prima != 0) SetConsoleOutputCP(pagina_di_prima);
}

}  // namespace

bool messaggi_sulla_console() { return console_pronta; }

void prepara_console() {
    console_pronta = true;
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Without a console (output redirected, or none at all) there is no
    // code page to set: the bytes go to the file or pipe as they are.
    const UINT pagina = GetConsoleOutputCP();
    if (pagina != 0 && pagina != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        pagina_di_prima = pagina;
        std::atexit(ridai_pagina);
    }
}

}  // namespace piattaforma
