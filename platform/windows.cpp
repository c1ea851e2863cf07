// The platform layer on Windows: the window Form1 with its label "Attendere",
// the program's only message in a modal box, files through the Win32 calls.
// Inside the program every text is UTF-8; the system's calls get UTF-16, so
// that a folder of any name works, whatever the system's code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "console.h"
#include "insieme.h"
#include "piattaforma.h"
#include "sistema_file.h"

namespace piattaforma {

const char* const separatore = "\\";

namespace {

// ---- Texts between the program (UTF-8) and the system (UTF-16) ----

// A text for the system, or nothing when it is not valid UTF-8: a file name
// that cannot be converted exactly is reported, never guessed at.
bool in_utf16(std::string_view testo, std::wstring& risultato) {
    risultato.clear();
    if (testo.empty()) return true;
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, testo.data(), static_cast<int>(testo.size()),
                                nullptr, 0);
    if (n <= 0) return false;
    risultato.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, testo.data(), static_cast<int>(testo.size()),
                               risultato.data(), n) == n;
}

// A text only shown to the user: bytes that are not UTF-8 become U+FFFD.
std::wstring da_mostrare(std::string_view testo) {
    std::wstring risultato;
    if (testo.empty()) return risultato;
    int n = MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), nullptr, 0);
    if (n <= 0) return risultato;
    risultato.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, testo.data(), static_cast<int>(testo.size()), risultato.data(), n);
    return risultato;
}

// A text from the system, or nothing when it holds a half of a surrogate
// pair, which no UTF-8 text can name.
bool in_utf8(std::wstring_view testo, std::string& risultato) {
    risultato.clear();
    if (testo.empty()) return true;
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, testo.data(), static_cast<int>(testo.size()),
                                nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    risultato.resize(static_cast<size_t>(n));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, testo.data(), static_cast<int>(testo.size()),
                               risultato.data(), n, nullptr, nullptr) == n;
}

// The system's own words for an error code, in the user's language.
std::string motivo_di_sistema(DWORD codice) {
    wchar_t* testo = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, codice, 0, reinterpret_cast<wchar_t*>(&testo), 0, nullptr);
    std::string motivo;
    if (n > 0 && testo != nullptr) {
        std::wstring_view parole(testo, n);
        while (!parole.empty() && (parole.back() == L'\r' || parole.back() == L'\n' || parole.back() == L' '))
            parole.remove_suffix(1);
        in_utf8(parole, motivo);
    }
    if (testo != nullptr) LocalFree(testo);
    if (motivo.empty()) motivo = "errore di sistema " + std::to_string(codice);
    return motivo;
}

std::string motivo_ultimo_errore() { return motivo_di_sistema(GetLastError()); }

// The reason an open or a delete of `nome` failed with `codice`. For a folder
// standing where the file goes the system says only "access denied": the
// user is told what is in the way.
std::string motivo_per_il_file(const std::wstring& nome, DWORD codice) {
    const std::string sistema = motivo_di_sistema(codice);
    if (codice == ERROR_SHARING_VIOLATION || codice == ERROR_LOCK_VIOLATION)
        return sistema + " (il file è aperto in un altro programma, forse nel simulatore: chiudilo e riprova)";
    if (codice == ERROR_ACCESS_DENIED) {
        DWORD attributi = GetFileAttributesW(nome.c_str());
        if (attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return "è una cartella";
        if (attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_READONLY) != 0)
            return sistema + " (il file è di sola lettura: togli la spunta «Sola lettura» nelle sue proprietà)";
        return sistema + " (il file è aperto in un altro programma, forse nel simulatore, oppure la cartella non si "
                         "può scrivere, come le cartelle sotto Programmi: chiudi il programma o scegli una "
                         "cartella tua)";
    }
    return sistema;
}

// The file name as the system wants it; a name it cannot take is reported.
std::wstring nome_per_il_sistema(const std::string& operazione, const std::string& percorso) {
    std::wstring nome;
    if (!in_utf16(percorso, nome)) throw errore_file(operazione, percorso, "nome non valido");
    return nome;
}

// ---- The program's own executable ----

// The full name of the running executable, as the system reports it.
std::wstring nome_eseguibile() {
    std::wstring nome(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
        if (n == 0) throw errore_file("trovare", "il programma", motivo_ultimo_errore());
        if (n < nome.size()) {
            nome.resize(n);
            return nome;
        }
        nome.resize(nome.size() * 2);  // cut short: ask again with more room
    }
}

bool separatore_di_cartella(wchar_t c) { return c == L'\\' || c == L'/'; }

// The title a box gets by default: the program's name without its folder
// and its extension, as the user sees it in the folder.
std::wstring titolo_programma() {
    try {
        std::wstring nome = nome_eseguibile();
        size_t inizio = 0;
        for (size_t i = 0; i < nome.size(); ++i)
            if (separatore_di_cartella(nome[i]) || nome[i] == L':') inizio = i + 1;
        nome.erase(0, inizio);
        size_t punto = nome.find_last_of(L'.');
        if (punto != std::wstring::npos && punto > 0) nome.erase(punto);
        return nome;
    } catch (const errore_file&) {
        return L"";
    }
}

// ---- The window Form1 ----

constexpr int twip_per_pollice = 1440;
constexpr int punti_per_pollice = 72;

// Form1 and its label, in twips.
constexpr int larghezza_interna_form1 = 4200;
constexpr int altezza_interna_form1 = 2688;
constexpr int sinistra_label1 = 960;
constexpr int alto_label1 = 960;
constexpr int larghezza_label1 = 2652;
constexpr int altezza_label1 = 792;
constexpr int punti_carattere_label1 = 24;
constexpr int id_label1 = 1;

HWND form1 = nullptr;  // the shown window, owner of the message box

struct dpi_schermo {
    int x;
    int y;
};

dpi_schermo dpi_dello_schermo() {
    dpi_schermo dpi{96, 96};
    if (HDC dc = GetDC(nullptr)) {
        dpi.x = GetDeviceCaps(dc, LOGPIXELSX);
        dpi.y = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
    }
    return dpi;
}

int pixel(int twip, int dpi) { return MulDiv(twip, dpi, twip_per_pollice); }

// Form1 paints its background and its label and does nothing else: there is
// no message loop, and the window is painted once before the work starts.
bool registra_classe_form1(HINSTANCE istanza) {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = DefWindowProcW;
    classe.hInstance = istanza;
    classe.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    classe.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    classe.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    classe.lpszClassName = L"Form1";
    return RegisterClassExW(&classe) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND crea_form1(HINSTANCE istanza, dpi_schermo dpi) {
    const DWORD stile = WS_OVERLAPPEDWINDOW;
    RECT area{0, 0, pixel(larghezza_interna_form1, dpi.x), pixel(altezza_interna_form1, dpi.y)};
    AdjustWindowRectEx(&area, stile, FALSE, 0);
    return CreateWindowExW(0, L"Form1", L"Form1", stile, CW_USEDEFAULT, CW_USEDEFAULT, area.right - area.left,
                           area.bottom - area.top, nullptr, nullptr, istanza, nullptr);
}

void crea_label1(HWND finestra, HINSTANCE istanza, dpi_schermo dpi) {
    HWND label = CreateWindowExW(0, L"STATIC", L"Attendere", WS_CHILD | WS_VISIBLE | SS_LEFT,
                                 pixel(sinistra_label1, dpi.x), pixel(alto_label1, dpi.y),
                                 pixel(larghezza_label1, dpi.x), pixel(altezza_label1, dpi.y), finestra,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_label1)), istanza, nullptr);
    if (label == nullptr) return;
    // The font lives as long as the process: the window is never destroyed.
    HFONT carattere = CreateFontW(-MulDiv(punti_carattere_label1, dpi.y, punti_per_pollice), 0, 0, 0, FW_BOLD,
                                  FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    if (carattere != nullptr) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(carattere), FALSE);
}

// ---- Files ----

// A handle that is closed however the operation ends.
class file_aperto {
public:
    explicit file_aperto(HANDLE h) : h_(h) {}
    file_aperto(const file_aperto&) = delete;
    file_aperto& operator=(const file_aperto&) = delete;
    ~file_aperto() {
        if (valido()) CloseHandle(h_);
    }
    bool valido() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return h_; }
    // Closes now and tells whether the system took the close.
    bool chiudi() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

constexpr DWORD blocco_massimo = 1u << 30;  // one ReadFile/WriteFile moves at most this

class disco_windows : public sistema_file {
public:
    bool esiste(const std::string& percorso) override {
        std::wstring nome;
        if (!in_utf16(percorso, nome)) return false;
        DWORD attributi = GetFileAttributesW(nome.c_str());
        return attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    std::string leggi(const std::string& percorso) override {
        std::wstring nome = nome_per_il_sistema("aprire", percorso);
        file_aperto f(CreateFileW(nome.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f.valido()) throw errore_file("aprire", percorso, motivo_per_il_file(nome, GetLastError()));
        std::string contenuto;
        char blocco[65536];
        for (;;) {
            DWORD letti = 0;
            if (!ReadFile(f.handle(), blocco, sizeof blocco, &letti, nullptr))
                throw errore_file("leggere", percorso, motivo_ultimo_errore());
            if (letti == 0) break;
            contenuto.append(blocco, letti);
        }
        return contenuto;
    }

    void crea_se_manca(const std::string& percorso) override {
        std::wstring nome = nome_per_il_sistema("creare", percorso);
        // A symbolic link in the way is deleted and replaced like a file: its
        // target, wherever it lies, is neither created nor touched.
        DWORD attributi = GetFileAttributesW(nome.c_str());
        if (attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            (attributi & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return;
        // Opened for reading and writing, as binary access does: a read-only
        // file or a directory in the way fails here, before anything is deleted.
        file_aperto f(CreateFileW(nome.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f.valido()) throw errore_file("creare", percorso, motivo_per_il_file(nome, GetLastError()));
    }

    void cancella(const std::string& percorso) override {
        std::wstring nome = nome_per_il_sistema("cancellare", percorso);
        if (DeleteFileW(nome.c_str())) return;
        DWORD codice = GetLastError();
        if (codice == ERROR_FILE_NOT_FOUND || codice == ERROR_PATH_NOT_FOUND) return;
        throw errore_file("cancellare", percorso, motivo_per_il_file(nome, codice));
    }

    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override {
        std::wstring nome = nome_per_il_sistema("creare", percorso);
        file_aperto f(CreateFileW(nome.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f.valido()) throw errore_file("creare", percorso, motivo_per_il_file(nome, GetLastError()));
        while (!dati.empty()) {
            DWORD da_scrivere = dati.size() < blocco_massimo ? static_cast<DWORD>(dati.size()) : blocco_massimo;
            DWORD scritti = 0;
            if (!WriteFile(f.handle(), dati.data(), da_scrivere, &scritti, nullptr) || scritti == 0) {
                std::string motivo = motivo_ultimo_errore();
                f.chiudi();
                rimuovi_incompleto(nome);
                throw errore_file("scrivere", percorso, motivo);
            }
            dati.remove_prefix(scritti);
        }
        if (!f.chiudi()) {
            std::string motivo = motivo_ultimo_errore();
            rimuovi_incompleto(nome);
            throw errore_file("chiudere", percorso, motivo);
        }
    }

    void verifica_posto(const std::string& percorso) override {
        std::wstring nome = nome_per_il_sistema("creare", percorso);
        DWORD attributi = GetFileAttributesW(nome.c_str());
        if (attributi == INVALID_FILE_ATTRIBUTES) {
            DWORD codice = GetLastError();
            // Nothing there: the folder itself is checked when the file is made.
            if (codice == ERROR_FILE_NOT_FOUND || codice == ERROR_PATH_NOT_FOUND) return;
            throw errore_file("creare", percorso, motivo_di_sistema(codice));
        }
        // A symbolic link is replaced like a file: its target is never opened.
        if ((attributi & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (attributi & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
        // A read-only file is refused by its attribute: the system would
        // refuse only the rename over it, halfway through the set.
        if ((attributi & FILE_ATTRIBUTE_READONLY) != 0 && (attributi & FILE_ATTRIBUTE_DIRECTORY) == 0)
            throw errore_file("creare", percorso, motivo_per_il_file(nome, ERROR_ACCESS_DENIED));
        // Opened for reading, writing and replacing, sharing all three: a
        // directory in the way, or a file another program holds open without
        // letting it be replaced (the simulator, an editor), fails here.
        file_aperto f(CreateFileW(nome.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f.valido()) {
            DWORD codice = GetLastError();
            if (codice == ERROR_FILE_NOT_FOUND) return;
            throw errore_file("creare", percorso, motivo_per_il_file(nome, codice));
        }
    }

    void sostituisci_insieme(const std::vector<file_da_scrivere>& file) override {
        for (const file_da_scrivere& f : file) verifica_posto(f.percorso);
        if (file.empty()) return;
        const std::wstring cartella = cartella_di(nome_per_il_sistema("creare", file.front().percorso));
        for (const file_da_scrivere& f : file)
            if (cartella_di(nome_per_il_sistema("creare", f.percorso)) != cartella)
                throw errore_file("scrivere", f.percorso, "i file di un insieme stanno in una cartella sola");
        cartella_windows c(cartella);
        temporanei nuovi(c);
        std::vector<file_pronto> pronti;
        for (const file_da_scrivere& f : file) {
            temporaneo& t = nuovi.crea(f.percorso);
            f.produci([&](uint64_t posizione, std::string_view pezzo) { scrivi_tutto(t.h, f.percorso, posizione, pezzo); });
            HANDLE h = t.h;
            t.h = INVALID_HANDLE_VALUE;
            if (!CloseHandle(h)) throw errore_file("chiudere", f.percorso, motivo_ultimo_errore());
            std::string posto;
            in_utf8(nome_per_il_sistema("creare", f.percorso).substr(cartella.size()), posto);
            pronti.push_back({posto, t.nome});
        }
        nuovi.consegnati();
        metti_insieme(c, pronti);
    }

    std::string blocca_cartella(const std::string& cartella) override {
        // One named mutex per folder: its name comes from the folder's full
        // path, in capitals, as the file system compares names. A folder whose
        // name cannot be had is written without it.
        std::wstring nome = nome_per_il_sistema("bloccare", cartella);
        std::wstring intero(MAX_PATH, L'\0');
        for (;;) {
            DWORD n = GetFullPathNameW(nome.c_str(), static_cast<DWORD>(intero.size()), intero.data(), nullptr);
            if (n == 0) throw errore_file("bloccare", cartella, motivo_ultimo_errore());
            if (n < intero.size()) {
                intero.resize(n);
                break;
            }
            intero.resize(n);
        }
        while (!intero.empty() && separatore_di_cartella(intero.back())) intero.pop_back();
        if (!intero.empty()) CharUpperBuffW(intero.data(), static_cast<DWORD>(intero.size()));
        uint64_t impronta = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
        for (wchar_t c : intero) {
            impronta ^= static_cast<uint16_t>(c);
            impronta *= 1099511628211ull;
        }
        wchar_t nome_mutex[64];
        swprintf(nome_mutex, 64, L"Local\\genera_scenario_cartella_%016llx", static_cast<unsigned long long>(impronta));
        HANDLE mutex = CreateMutexW(nullptr, FALSE, nome_mutex);
        if (mutex == nullptr) throw errore_file("bloccare", cartella, motivo_ultimo_errore());
        // An owner that ended without letting go leaves it abandoned: ours then.
        DWORD esito = WaitForSingleObject(mutex, attesa_massima_cartella_ms);
        if (esito != WAIT_OBJECT_0 && esito != WAIT_ABANDONED) {
            CloseHandle(mutex);
            throw errore_file("bloccare", cartella, cartella_occupata);
        }
        // Held until the process ends. Under it, what a dead run left in the
        // folder is finished first.
        std::wstring con_separatore = nome;
        if (!con_separatore.empty() && !separatore_di_cartella(con_separatore.back())) con_separatore += L'\\';
        cartella_windows c(con_separatore);
        return ripristina(c);
    }

private:
    static constexpr DWORD attesa_massima_cartella_ms = 30000;
    static constexpr const char* cartella_occupata =
        "un'altra generazione dello scenario la sta usando da oltre 30 secondi; riprova quando sarà finita";

    // A file that could not be written whole would be read blind by the
    // simulator: it goes, rather than stay truncated.
    static void rimuovi_incompleto(const std::wstring& nome) { DeleteFileW(nome.c_str()); }

    // Every byte of `dati` into the file; a failure names the file being made.
    // From `posizione` on: the position goes with each write.
    static void scrivi_tutto(HANDLE h, const std::string& percorso, uint64_t posizione, std::string_view dati) {
        while (!dati.empty()) {
            DWORD da_scrivere = dati.size() < blocco_massimo ? static_cast<DWORD>(dati.size()) : blocco_massimo;
            DWORD scritti = 0;
            OVERLAPPED dove{};
            dove.Offset = static_cast<DWORD>(posizione);
            dove.OffsetHigh = static_cast<DWORD>(posizione >> 32);
            if (!WriteFile(h, dati.data(), da_scrivere, &scritti, &dove) || scritti == 0)
                throw errore_file("scrivere", percorso, motivo_ultimo_errore());
            dati.remove_prefix(scritti);
            posizione += scritti;
        }
    }

    // The folder part of a name, with its trailing separator ("" for none).
    static std::wstring cartella_di(const std::wstring& nome) {
        size_t barra = nome.size();
        while (barra > 0 && !separatore_di_cartella(nome[barra - 1]) && nome[barra - 1] != L':') --barra;
        return nome.substr(0, barra);
    }

    // The set writer's operations in one folder (its name ends with a
    // separator, or is empty for the current folder).
    class cartella_windows : public operazioni_cartella {
    public:
        explicit cartella_windows(std::wstring cartella) : cartella_(std::move(cartella)) {}

        std::string percorso(const std::string& nome) const override {
            std::string c;
            in_utf8(cartella_, c);
            if (nome.empty()) return c.empty() ? "." : c;
            return c + nome;
        }
        bool esiste(const std::string& nome) override {
            return GetFileAttributesW(completo(nome).c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        void rinomina(const std::string& da, const std::string& a) override {
            const std::wstring destinazione = completo(a);
            if (!MoveFileExW(completo(da).c_str(), destinazione.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                throw errore_file("mettere al suo posto", percorso(a),
                                  motivo_per_il_file(destinazione, GetLastError()));
        }
        bool collega(const std::string& esistente, const std::string& nuovo) override {
            const std::wstring origine = completo(esistente);
            if (CreateHardLinkW(completo(nuovo).c_str(), origine.c_str(), nullptr)) return true;
            // FAT and exFAT (a USB stick) have no hard links.
            const DWORD codice = GetLastError();
            if (codice == ERROR_INVALID_FUNCTION || codice == ERROR_NOT_SUPPORTED || codice == ERROR_TOO_MANY_LINKS)
                return false;
            throw errore_file("conservare", percorso(esistente), motivo_per_il_file(origine, codice));
        }
        void copia(const std::string& esistente, const std::string& nuovo) override {
            const std::wstring origine = completo(esistente);
            if (!CopyFileW(origine.c_str(), completo(nuovo).c_str(), TRUE))
                throw errore_file("conservare", percorso(esistente), motivo_per_il_file(origine, GetLastError()));
        }
        void cancella(const std::string& nome) override {
            const std::wstring n = completo(nome);
            if (DeleteFileW(n.c_str())) return;
            DWORD codice = GetLastError();
            if (codice == ERROR_FILE_NOT_FOUND || codice == ERROR_PATH_NOT_FOUND) return;
            throw errore_file("cancellare", percorso(nome), motivo_per_il_file(n, codice));
        }
        std::optional<std::string> leggi(const std::string& nome) override {
            file_aperto f(CreateFileW(completo(nome).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!f.valido()) {
                DWORD codice = GetLastError();
                if (codice == ERROR_FILE_NOT_FOUND || codice == ERROR_PATH_NOT_FOUND) return std::nullopt;
                throw errore_file("aprire", percorso(nome), motivo_di_sistema(codice));
            }
            std::string contenuto;
            char blocco[4096];
            for (;;) {
                DWORD letti = 0;
                if (!ReadFile(f.handle(), blocco, sizeof blocco, &letti, nullptr))
                    throw errore_file("leggere", percorso(nome), motivo_ultimo_errore());
                if (letti == 0) break;
                contenuto.append(blocco, letti);
                if (contenuto.size() > (1u << 20)) break;  // no journal is that long: refused when read
            }
            return contenuto;
        }
        void scrivi(const std::string& nome, std::string_view dati) override {
            const std::wstring n = completo(nome);
            file_aperto f(CreateFileW(n.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!f.valido()) throw errore_file("creare", percorso(nome), motivo_per_il_file(n, GetLastError()));
            try {
                scrivi_tutto(f.handle(), percorso(nome), 0, dati);
            } catch (...) {
                f.chiudi();
                DeleteFileW(n.c_str());
                throw;
            }
            if (!f.chiudi()) {
                std::string motivo = motivo_ultimo_errore();
                DeleteFileW(n.c_str());
                throw errore_file("chiudere", percorso(nome), motivo);
            }
        }
        std::vector<std::string> nomi() override {
            std::vector<std::string> elenco;
            WIN32_FIND_DATAW voce;
            HANDLE h = FindFirstFileW((cartella_ + L"*").c_str(), &voce);
            if (h == INVALID_HANDLE_VALUE) throw errore_file("leggere", percorso(""), motivo_ultimo_errore());
            do {
                std::string nome;
                if (in_utf8(voce.cFileName, nome)) elenco.push_back(std::move(nome));
            } while (FindNextFileW(h, &voce));
            FindClose(h);
            return elenco;
        }
        void sincronizza_cartella() override {}  // each rename is written through

        std::wstring completo(const std::string& nome) const {
            return cartella_ + nome_per_il_sistema("creare", nome);
        }

    private:
        std::wstring cartella_;
    };

    // A new file under a temporary name of its own in the folder of its place.
    struct temporaneo {
        std::string nome;  // the bare temporary name
        HANDLE h = INVALID_HANDLE_VALUE;
    };

    // The new files of one set until they are handed to the placement:
    // whatever fails before that removes them.
    class temporanei {
    public:
        explicit temporanei(cartella_windows& c) : c_(c) {}
        temporanei(const temporanei&) = delete;
        temporanei& operator=(const temporanei&) = delete;
        ~temporanei() {
            for (temporaneo& t : file_) {
                if (t.h != INVALID_HANDLE_VALUE) CloseHandle(t.h);
                if (!consegnati_) DeleteFileW(c_.completo(t.nome).c_str());
            }
        }

        temporaneo& crea(const std::string& percorso) {
            static unsigned numero = 0;
            for (;;) {
                std::string nome = std::string(prefisso_temporaneo) + std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(numero++) + ".nuovo";
                HANDLE h = CreateFileW(c_.completo(nome).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (h != INVALID_HANDLE_VALUE) {
                    temporaneo& t = file_.emplace_back();
                    t.nome = std::move(nome);
                    t.h = h;
                    return t;
                }
                DWORD codice = GetLastError();
                if (codice != ERROR_FILE_EXISTS && codice != ERROR_ALREADY_EXISTS)
                    throw errore_file("creare", percorso, motivo_per_il_file(c_.completo(nome), codice));
            }
        }

        void consegnati() { consegnati_ = true; }

    private:
        cartella_windows& c_;
        std::vector<temporaneo> file_;
        bool consegnati_ = false;
    };
};

// The box's modality: modal to Form1 when it is shown, to the task otherwise.
UINT modalita_box() { return form1 != nullptr ? MB_APPLMODAL : MB_TASKMODAL; }

// A console tool writes the text as a line on standard error instead, as on
// Linux, and the answer is that of the box's OK button.
int mostra_box(const std::string& testo, UINT stile) {
    if (messaggi_sulla_console()) {
        scrivi_errore(testo + "\n");
        return IDOK;
    }
    std::wstring titolo = titolo_programma();
    return MessageBoxW(form1, da_mostrare(testo).c_str(), titolo.empty() ? nullptr : titolo.c_str(),
                       stile | modalita_box() | MB_SETFOREGROUND);
}

}  // namespace

sistema_file& disco() {
    static disco_windows d;
    return d;
}

std::string cartella_programma() {
    std::wstring nome = nome_eseguibile();
    size_t barra = nome.size();
    while (barra > 0 && !separatore_di_cartella(nome[barra - 1])) --barra;
    std::wstring cartella;
    if (barra == 0) {
        cartella = L".";
    } else {
        // A drive root ("C:\") keeps its separator; any other folder loses it.
        bool radice = barra >= 2 && nome[barra - 2] == L':';
        cartella = nome.substr(0, radice ? barra : barra - 1);
    }
    std::string risultato;
    if (!in_utf8(cartella, risultato)) throw errore_file("trovare", "la cartella del programma", "nome non valido");
    return risultato;
}

void mostra_attesa() {
    if (form1 != nullptr) return;
    HINSTANCE istanza = GetModuleHandleW(nullptr);
    // Without a window the build still runs: the window only asks to wait.
    if (!registra_classe_form1(istanza)) return;
    dpi_schermo dpi = dpi_dello_schermo();
    HWND finestra = crea_form1(istanza, dpi);
    if (finestra == nullptr) return;
    crea_label1(finestra, istanza, dpi);
    form1 = finestra;
    ShowWindow(finestra, SW_SHOWNORMAL);
    UpdateWindow(finestra);  // painted now, window and label, before the work starts
}

int mostra_messaggio(const std::string& testo) { return mostra_box(testo, MB_OK); }

void segnala_guasto(const std::string& testo) { mostra_box(testo, MB_OK | MB_ICONERROR); }

// The C runtime's quick exit: ExitProcess once the runtime has been told to
// skip the exit handlers. A bare ExitProcess would leave that to the
// runtime's own DLL, which may still run the handlers registered through it.
// What a console tool has printed is flushed first.
void termina(int stato) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(stato);
}

}  // namespace piattaforma
