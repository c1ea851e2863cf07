#include "checker/controllo_documenti.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <string_view>

#include "code_pass/passo_codici.h"
#include "reader/lettore_campi.h"
#include "records/codici_errore.h"
#include "records/posizioni.h"
#include "records/records.h"
#include "records/regole.h"

namespace {

using doc = documento_controllato;

constexpr int64_t lunghezza_massima = 1000000;
constexpr int64_t tratto_oltre_la_fine = 7000;
constexpr int64_t riga_massima_profilo = 1000000;  // a curve that traces the plan this far is error 103
constexpr int64_t margine_linea = 100;    // a line-document item needs 100 m before the last cell
constexpr int64_t margine_oggetti = 100;  // so do signals, slowdowns, code cuts and the profiles
constexpr int64_t margine_stazione = 800;
// Plausibility: values that fit their fields but that no route means.
constexpr int64_t velocita_plausibile = 300;  // km/h: no train of this kind runs faster
constexpr int64_t pendenza_plausibile = 60;   // per mille, up or down
constexpr int32_t prima_voce_indicazione = 80;
constexpr size_t byte_massimi_nome = 65535;  // the stored text has a 16-bit length

// ---- keywords ----

struct parola_chiave {
    const char* forma;    // as an author writes it
    const char* sezione;  // the section it belongs to
};

constexpr std::array<parola_chiave, 9> chiavi_generali_linea{{
    {"lunghezza percorso", "[generale]"},
    {"progressiva chilometrica uno", "[generale]"},
    {"progressiva chilometrica due", "[generale]"},
    {"progressiva chilometrica tre", "[generale]"},
    {"sfondo uno", "[generale]"},
    {"sfondo due", "[generale]"},
    {"sfondo tre", "[generale]"},
    {"ripetizione segnali 4 codici", "[generale]"},
    {"ripetizione segnali 9 codici", "[generale]"},
}};

constexpr std::array<parola_chiave, 6> chiavi_principali_linea{{
    {"pendenza", "[pendenze]"},
    {"curvas4", "[curve]"},
    {"curvad4", "[curve]"},
    {"montagna", "[montagne]"},
    {"indicatori_vmax", "[cartelli]"},
    {"cartello_indicatore", "[indicazioni]"},
}};

constexpr std::array<parola_chiave, 10> chiavi_treno{{
    {"percentuale massa frenata", "[generale]"},
    {"numero vetture", "[generale]"},
    {"sabbia", "[generale]"},
    {"orologio", "[generale]"},
    {"aderenza", "[aderenze]"},
    {"velocita", "[vel_limite]"},
    {"stazione", "[stazioni]"},
    {"rallentamento", "[rallentamenti]"},
    {"segnale", "[segnali]"},
    {"abbattimento", "[codici]"},
}};

constexpr std::array<const char*, 7> sezioni_linea{"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                                   "[cartelli]", "[indicazioni]", "[fine]"};
constexpr std::array<const char*, 8> sezioni_treno{"[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
                                                   "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};

std::string minuscole(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string_view senza_blank(std::string_view t) {
    const size_t a = t.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const size_t b = t.find_last_not_of(" \t");
    return t.substr(a, b - a + 1);
}

bool e_intestazione(std::string_view campo) {
    std::string_view t = senza_blank(campo);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

size_t distanza(std::string_view a, std::string_view b) {
    std::vector<size_t> riga(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) riga[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonale = riga[0];
        riga[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t sopra = riga[j];
            riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diagonale + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonale = sopra;
        }
    }
    return riga[b.size()];
}

/// The form closest to `campo` when it is close enough to be a misspelling.
template <typename Forme>
std::optional<std::string> piu_vicina(std::string_view campo, const Forme& forme) {
    const std::string t = minuscole(senza_blank(campo));
    if (t.empty() || t.size() > 40) return std::nullopt;
    const size_t soglia = std::clamp<size_t>(t.size() / 3, 1, 3);
    std::optional<std::string> migliore;
    size_t d_migliore = soglia + 1;
    for (const auto& forma : forme) {
        const size_t lunghezza = std::string_view(forma).size();
        if (std::max(lunghezza, t.size()) - std::min(lunghezza, t.size()) > soglia) continue;
        const size_t d = distanza(t, forma);
        if (d < d_migliore) {
            d_migliore = d;
            migliore = std::string(forma);
        }
    }
    return migliore;
}

bool ha(std::string_view campo, const char* chiave) { return contiene_senza_maiuscole(campo, chiave); }

bool e_chiave_linea(std::string_view f) {
    return ha(f, "pendenza") || ha(f, "curva") || ha(f, "montagna") || ha(f, "indicatori_v") ||
           (ha(f, "cartello") && ha(f, "indicat")) || (ha(f, "percorso") && ha(f, "lunghezza")) ||
           contiene(f, "progressiva") || contiene(f, "sfondo") || (contiene(f, "segnali") && contiene(f, "ripetizione"));
}

bool e_chiave_treno(std::string_view f) {
    return (ha(f, "frenata") && ha(f, "massa")) || ha(f, "vetture") || ha(f, "velocit") || ha(f, "aderenza") ||
           ha(f, "orologio") || ha(f, "sabbia") || ha(f, "segnale") || ha(f, "rallentamento") ||
           ha(f, "abbattimento") || ha(f, "stazione");
}

// A valid UTF-8 sequence of two or more bytes at i: its length, else 0.
size_t sequenza_utf8(std::string_view t, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char c = b(i);
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

std::string n(int64_t v) { return std::to_string(v); }
// Document text quoted in a finding. The findings are UTF-8 text on every
// system, like the tools' other output: a document is single-byte (Latin-1)
// text, so a byte above 127 is shown as its Latin-1 letter ("\xE8" as "è",
// the degree sign "\xB0" as "°"); a valid UTF-8 sequence (a document saved
// as UTF-8) is kept as it stands, so that it reads as the author wrote it.
std::string apici(std::string_view t) {
    std::string r;
    r.reserve(t.size() + 2);
    r.push_back('\'');
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '\t') {
            r.append("\\t");
        } else if (c < 0x80) {
            r.push_back(static_cast<char>(c));
        } else if (const size_t lunga = sequenza_utf8(t, i); lunga != 0) {
            r.append(t.substr(i, lunga));
            i += lunga - 1;
        } else {
            r.push_back(static_cast<char>(0xC0 | (c >> 6)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    r.push_back('\'');
    return r;
}

enum class larghezza { b32, b16, b8 };

/// Raised when a read passes the end of a document: its walk stops there.
struct fine_documento {};

struct occupante {
    uint8_t tipo = cella_vuota;
    doc documento = doc::linea;
    int32_t riga = 0;
    const char* cosa = "";
    int16_t valore_1 = 0;  // what the code placement pass reads: a slowdown's speed, a code point's value
};

/// A slowdown line, for the findings about what the code placement pass does with it.
struct rallentamento_nelle_celle {
    int32_t riga = 0, colonna = 0;
    int64_t inizio = 0, fine = 0;
    bool fine_propria = true;
};

/// A breakpoint line of the general section.
struct progressiva_vista {
    terna_progressiva terna;
    int32_t riga = 0, colonna = 0;
};

struct stazione_vista {
    int64_t fine_area = 0;
    int64_t posizione = 0;
};

class controllo {
public:
    explicit controllo(bool profilo) : profilo_(profilo) {}

    void linea(const std::string& testo);
    void treno(const std::string& testo);
    void coppia(const std::string& linea, const std::string& treno);

    std::vector<diagnostica> esito;

private:
    // ---- one document's reading ----
    void inizia(doc d, const std::string& testo);
    void segnala(gravita g, std::string codice, std::string messaggio, int32_t riga, int32_t colonna);
    void avviso(std::string codice, std::string messaggio) {
        segnala(gravita::avviso, std::move(codice), std::move(messaggio), riga_campo_, colonna_campo_);
    }
    void errore(int32_t codice, std::string messaggio) {
        segnala(gravita::errore, n(codice), std::move(messaggio), riga_campo_, colonna_campo_);
    }
    void avviso_voce(std::string codice, std::string messaggio) {
        segnala(gravita::avviso, std::move(codice), std::move(messaggio), riga_voce_, colonna_voce_);
    }
    // A build error found once some of the record's fields are read: the
    // compiler names the line of the last field it read, which is the
    // record's own unless the record took fields from later lines.
    void errore_voce(int32_t codice, std::string messaggio) {
        errore_alla_lettura(codice, std::move(messaggio), riga_voce_, colonna_voce_);
    }
    void errore_alla_lettura(int32_t codice, std::string messaggio, int32_t riga, int32_t colonna) {
        const bool stessa = riga == riga_campo_;
        segnala(gravita::errore, n(codice), std::move(messaggio), stessa ? riga : riga_campo_, stessa ? colonna : 0);
    }
    // The identity slots are tested after the build: the record's own line.
    void errore_identita(int32_t codice, std::string messaggio) {
        segnala(gravita::errore, n(codice), std::move(messaggio), riga_voce_, colonna_voce_);
    }
    void segna_posizione();
    void prima_lettura();
    std::string testo();
    int32_t numero(const char* cosa, larghezza w = larghezza::b32, bool vuoto_ammesso = false,
                   bool spazi_ammessi = false);
    int32_t posizione_campo(const char* cosa) {
        const int32_t p = numero(cosa);
        riga_posizione_ = riga_campo_;
        colonna_posizione_ = colonna_campo_;
        posizione_voce_ = p;
        return p;
    }
    void avviso_posizione(std::string codice, std::string messaggio) {
        segnala(gravita::avviso, std::move(codice), std::move(messaggio), riga_posizione_, colonna_posizione_);
    }
    void controlla_numero(std::string_view grezzo, const char* cosa, bool vuoto_ammesso);
    void dopo_il_numero(bool spazi_ammessi);
    bool dentro_la_voce() const { return riga_campo_ == riga_voce_; }

    // ---- records ----
    void inizia_voce(const std::string& chiave);
    void chiudi_voce();
    void campo_chiave(const std::string& f);
    void sezione(const std::string& f);
    void sconosciuta(const std::string& f, bool generale);
    void fuori_sezione(const char* attesa);
    void testo_libero(const std::string& f, bool canonica);
    void testo_mostrato(std::string_view t, const char* cosa);

    // ---- the line document ----
    void chiavi_generali(const std::string& f);
    void smista_linea(const std::string& f);
    void lunghezza();
    void progressiva(int quale);
    void ripetizione(const std::string& chiave);
    void progressive_ordinate();
    void fine_sezione_generale();
    void fine_linea();
    bool cella_assente(const char* cosa);
    void pendenza();
    void curva(const std::string& chiave);
    void montagna();
    void cartello_v_max();
    void cartello_indicatore();

    // ---- the train document ----
    void esegui_treno(const std::string& f);
    void profilo_treno(bool velocita);
    void orologio();
    bool posizione_valida_silenziosa(int64_t p, int64_t margine) const;
    void usa_velocita(bool alla_chiusura);
    void segnale();
    void rallentamento();
    void abbattimento();
    void stazione();

    // ---- positions and cells ----
    bool celle_note() const { return !celle_.empty(); }
    bool posizione_valida(int64_t p, int64_t margine);
    void arrotondata(int64_t p, int64_t cella);
    bool occupa(int64_t cella, uint8_t tipo, const char* cosa, int32_t codice_occupata);
    bool libera(int64_t cella, const char* cosa, int32_t codice_occupata);
    std::string gia_occupata(const char* cosa, int64_t cella) const;
    void cella_identita(int64_t cella, int64_t valore_1, int64_t valore_2, const char* cosa);
    void fuori_ordine(int64_t p, int64_t& precedente, const char* cosa);
    void troncato(int64_t v, int64_t bit, const std::string& cosa);
    const char* sostituita_dalla_fermata(const occupante& o, int32_t& codice_se_prima) const;
    void fermata(int64_t cella);
    void passo_dei_codici();
    void errore_nominato(std::string codice, std::string messaggio) {
        segnala(gravita::errore, std::move(codice), std::move(messaggio), riga_voce_, colonna_voce_);
    }

    bool profilo_;
    doc documento_ = doc::linea;
    std::optional<lettore_campi> lettore_;
    int32_t riga_campo_ = 0, colonna_campo_ = 0;
    int32_t riga_voce_ = 0, colonna_voce_ = 0;
    int32_t riga_posizione_ = 0, colonna_posizione_ = 0;  // the position field of the record
    int64_t posizione_voce_ = 0;                          // its value, in metres
    size_t campo_precedente_ = 0, inizio_riga_precedente_ = 0;  // where the field before began, and its line
    int32_t prima_riga_presa_ = 0;  // the first later line a record took fields from
    int32_t riga_valori_ = 0;  // line of the last field a record read
    int32_t riga_senza_voce_ = 0;  // a line whose key is not acted on: its other fields are silent
    int32_t riga_campi_in_piu_ = 0;
    std::string chiave_voce_;
    bool voce_aperta_ = false;
    bool voce_lunga_ = false;  // a record took fields from a later line
    std::string sezione_;

    // What the line document set up.
    int64_t lunghezza_ = -1;
    // The line length was not a number (read as 0): the findings that follow
    // only from that are not reported, and the first position it leaves
    // outside the cells names it.
    bool lunghezza_illeggibile_ = false;
    int32_t riga_lunghezza_ = 0;
    bool fuori_per_la_lunghezza_ = false;
    // The line document's first position beyond the cells: where the
    // compiler stops reading it (0: none yet).
    int32_t riga_fuori_linea_ = 0;
    // A position of the line document that passed the range test of a line
    // without cells: the handler's first cell does not exist.
    bool cella_assente_ = false;
    bool senza_celle_segnalata_ = false;
    // The last field read was written as a whole number (or left empty).
    bool numero_scritto_ = true;
    // Where a unit after a number was reported: the word read as the next
    // field and the extra fields at the line's end follow from it.
    int32_t riga_unita_ = 0, colonna_unita_ = 0;
    std::array<std::optional<progressiva_vista>, 3> progressive_{};  // "tre", "due", "uno"
    std::vector<occupante> celle_;
    int32_t prossima_indicazione_ = prima_voce_indicazione;
    int32_t montagne_ = 0;
    int64_t pendenza_precedente_ = std::numeric_limits<int64_t>::min();
    int64_t fine_curva_ = std::numeric_limits<int64_t>::min();
    int64_t velocita_precedente_ = std::numeric_limits<int64_t>::min();
    struct velocita_da_usare {
        int32_t valore = 0;
        int32_t riga = 0, colonna = 0;
        bool segnalata = false;
    };
    velocita_da_usare velocita_attesa_;  // the speed the next cells will take
    // The speed lines (position, km/h) and the slowdowns, for the slowdowns
    // faster than the line where they stand, told at the document's end.
    std::vector<std::pair<int64_t, int64_t>> limiti_;
    struct rallentamento_visto {
        int64_t x = 0, v = 0;
        int32_t riga = 0, colonna = 0;
    };
    std::vector<rallentamento_visto> rallentamenti_;
    void rallentamenti_piu_veloci();
    int64_t cursore_velocita_ = 0;
    int64_t cursore_aderenza_ = 0;
    bool aderenza_segnalata_ = false;
    bool treno_chiuso_ = false;
    void chiusura_treno();
    void aderenza_oltre_le_celle(bool alla_chiusura);
    int64_t aderenza_precedente_ = std::numeric_limits<int64_t>::min();
    int32_t contatore_stazioni_ = 1;
    std::optional<stazione_vista> stazione_precedente_;
    int64_t orario_precedente_ = 0;
    int32_t stazioni_ = 0;
    std::vector<rallentamento_nelle_celle> rallentamenti_nelle_celle_;

    // For the two documents together.
    int voci_linea_riconosciute_ = 0, voci_treno_in_linea_ = 0;
    int voci_treno_riconosciute_ = 0, voci_linea_in_treno_ = 0;
};

// ---- reading ----

void controllo::inizia(doc d, const std::string& testo) {
    documento_ = d;
    lettore_.emplace(testo);
    campo_precedente_ = inizio_riga_precedente_ = 0;
    riga_campo_ = colonna_campo_ = riga_voce_ = colonna_voce_ = riga_valori_ = 0;
    riga_senza_voce_ = riga_campi_in_piu_ = 0;
    voce_aperta_ = false;
    fuori_per_la_lunghezza_ = false;  // the compiler stops reading each document at its first position beyond
    sezione_.clear();
    if (testo.rfind("\xEF\xBB\xBF", 0) == 0)
        segnala(gravita::avviso, "bom",
                "il documento inizia con il segno di ordine dei byte UTF-8: nel Blocco note salva come «ANSI» "
                "(testo a un byte per carattere, senza BOM), o compila con --converti-utf8",
                1, 1);
}

void controllo::segnala(gravita g, std::string codice, std::string messaggio, int32_t riga, int32_t colonna) {
    esito.push_back({documento_, riga, colonna, g, std::move(codice), std::move(messaggio)});
}

void controllo::segna_posizione() {
    riga_campo_ = lettore_->riga();
    const std::string& t = lettore_->testo();
    const size_t inizio = std::min(lettore_->inizio_campo(), t.size());
    // Fields come in document order: the scan back stops at the field before,
    // whose line start is known, so a document of one long line stays linear.
    size_t a = inizio;
    const size_t limite = inizio >= campo_precedente_ ? campo_precedente_ : 0;
    while (a > limite && t[a - 1] != '\n' && t[a - 1] != '\r') --a;
    const size_t inizio_riga = (a == limite && limite > 0 && t[a - 1] != '\n' && t[a - 1] != '\r')
                                   ? inizio_riga_precedente_
                                   : a;
    campo_precedente_ = inizio;
    inizio_riga_precedente_ = inizio_riga;
    colonna_campo_ =
        static_cast<int32_t>(std::min<size_t>(inizio - inizio_riga + 1, std::numeric_limits<int32_t>::max()));
}

// The compiler's read past the end is a run-time failure (code 25).
void controllo::prima_lettura() {
    if (!lettore_->alla_fine() || lettore_->riga() == 0) return;
    if (voce_aperta_)
        errore_voce(codice::guasto, "il documento finisce dentro la voce " + apici(chiave_voce_) +
                                        ": mancano campi e la lettura va oltre la fine");
    else
        segnala(gravita::errore, n(codice::guasto),
                "il documento finisce dove il compilatore legge ancora un campo (un commento con '-' per "
                "ultimo?)",
                riga_campo_, 0);
    throw fine_documento{};
}

std::string controllo::testo() {
    prima_lettura();
    std::string campo = lettore_->leggi_testo();
    segna_posizione();
    if (voce_aperta_) {
        riga_valori_ = riga_campo_;
        if (!dentro_la_voce() && !voce_lunga_) voce_lunga_ = true, prima_riga_presa_ = riga_campo_;
    }
    return campo;
}

int32_t controllo::numero(const char* cosa, larghezza w, bool vuoto_ammesso, bool spazi_ammessi) {
    prima_lettura();
    numero_scritto_ = true;  // unless the field's text says otherwise below
    int32_t v = 0;
    try {
        v = lettore_->leggi_numero();
        segna_posizione();
    } catch (const guasto_esecuzione& e) {
        segna_posizione();
        errore(codice::guasto, std::string(cosa) + ": " + e.what() + " (il campo non sta in 32 bit)");
    }
    if (voce_aperta_) {
        riga_valori_ = riga_campo_;
        if (!dentro_la_voce() && !voce_lunga_) voce_lunga_ = true, prima_riga_presa_ = riga_campo_;
    }
    // A field taken from another line's words says nothing of its text; but
    // a stored field too narrow for it fails all the same.
    if (dentro_la_voce() || !voce_aperta_) {
        const std::string& t = lettore_->testo();
        controlla_numero(std::string_view(t).substr(lettore_->inizio_campo(),
                                                    lettore_->fine_campo() - lettore_->inizio_campo()),
                         cosa, vuoto_ammesso);
        dopo_il_numero(spazi_ammessi);
    }
    if (w == larghezza::b16 && (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()))
        errore(codice::guasto, std::string(cosa) + " " + n(v) + " oltre i 16 bit (da -32768 a 32767)");
    if (w == larghezza::b8 && (v < 0 || v > 255))
        errore(codice::guasto, std::string(cosa) + " " + n(v) + " fuori da 0..255");
    return v;
}

void controllo::controlla_numero(std::string_view g, const char* cosa, bool vuoto_ammesso) {
    numero_scritto_ = false;
    // The unit reported after the number before: not a number of its own.
    if (riga_campo_ == riga_unita_ && colonna_campo_ == colonna_unita_) return;
    if (g.empty()) {
        numero_scritto_ = true;
        if (!vuoto_ammesso) avviso("numero_vuoto", std::string(cosa) + ": campo vuoto, letto come 0");
        return;
    }
    size_t i = (g[0] == '+' || g[0] == '-') ? 1 : 0;
    const size_t cifre_iniziali = [&] {
        size_t k = i;
        while (k < g.size() && std::isdigit(static_cast<unsigned char>(g[k]))) ++k;
        return k - i;
    }();
    if (i + cifre_iniziali == g.size() && cifre_iniziali > 0) {  // a whole number
        numero_scritto_ = true;
        return;
    }
    const std::string quale = std::string(cosa) + " " + apici(g);
    if (g.find('\t') != std::string_view::npos) {
        avviso("tabulazione_nel_numero",
               quale + ": una tabulazione nel campo lo rende non numerico, letto come 0; separa i numeri con "
                       "spazi o virgole");
        return;
    }
    const std::string_view resto = g.substr(i + cifre_iniziali);
    if (cifre_iniziali > 0 && (resto[0] == '.') && resto.size() > 1) {
        // 1.000: a thousands separator; 8.5: a decimal point.
        bool migliaia = cifre_iniziali <= 3 && resto.size() % 4 == 0;
        for (size_t k = 0; migliaia && k < resto.size(); ++k)
            migliaia = (k % 4 == 0) ? resto[k] == '.' : std::isdigit(static_cast<unsigned char>(resto[k])) != 0;
        if (migliaia) {
            std::string intero(g);
            intero.erase(std::remove(intero.begin(), intero.end(), '.'), intero.end());
            avviso("separatore_migliaia", quale + ": il punto delle migliaia rende il campo non numerico, letto "
                                                  "come 0; scrivi " + intero);
        } else {
            avviso("numero_non_intero", quale + ": i numeri sono interi; il campo è letto come 0");
        }
        return;
    }
    if (cifre_iniziali > 0 && std::isalpha(static_cast<unsigned char>(resto[0]))) {
        avviso("unita_dopo_numero", quale + ": un'unità attaccata al numero lo rende non numerico, letto come "
                                            "0; scrivi solo " + std::string(g.substr(0, i + cifre_iniziali)));
        return;
    }
    avviso("numero_non_valido", quale + " non è un numero intero: letto come 0");
}

// A number ends at a blank; what follows it before the delimiter becomes the next field.
void controllo::dopo_il_numero(bool spazi_ammessi) {
    const std::string& t = lettore_->testo();
    const size_t fine = std::min(lettore_->fine_campo(), t.size());
    const size_t pos = std::min(lettore_->posizione(), t.size());
    for (size_t k = fine; k < pos; ++k)
        if (t[k] == ',' || t[k] == '\r' || t[k] == '\n') return;
    if (pos >= t.size() || lettore_->alla_fine() || pos == fine) return;
    const unsigned char c = static_cast<unsigned char>(t[pos]);
    const int32_t colonna = colonna_campo_ + static_cast<int32_t>(pos - lettore_->inizio_campo());
    if (std::isdigit(c) || c == '+' || c == '-') {
        if (!spazi_ammessi)
            segnala(gravita::avviso, "spazio_nel_numero",
                    "uno spazio spezza il numero: il compilatore legge quel che segue come il campo successivo",
                    riga_campo_, colonna);
    } else if (std::isalpha(c)) {
        riga_unita_ = riga_campo_;
        colonna_unita_ = colonna;
        segnala(gravita::avviso, "unita_dopo_numero",
                "dopo il numero, '" + std::string(1, static_cast<char>(c)) +
                    "...' è letto come il campo successivo: togli l'unità",
                riga_campo_, colonna);
    }
}

// ---- records ----

void controllo::inizia_voce(const std::string& chiave) {
    chiave_voce_ = std::string(senza_blank(chiave));
    riga_voce_ = riga_campo_;
    colonna_voce_ = colonna_campo_;
    riga_valori_ = riga_campo_;
    voce_aperta_ = true;
    voce_lunga_ = false;
}

void controllo::chiudi_voce() {
    if (voce_aperta_ && voce_lunga_)
        avviso_voce("campi_mancanti", "la voce " + apici(chiave_voce_) +
                                          " ha meno campi del previsto: il compilatore prende i campi mancanti " +
                                          (prima_riga_presa_ == riga_valori_
                                               ? "dalla riga " + n(riga_valori_)
                                               : "dalle righe da " + n(prima_riga_presa_) + " a " + n(riga_valori_)));
    voce_aperta_ = false;
}

// Every key field: what stands on the line of the record before it is extra.
void controllo::campo_chiave(const std::string& f) {
    if (riga_campo_ == riga_valori_ && riga_valori_ != 0 && riga_campo_ != riga_senza_voce_ &&
        riga_campi_in_piu_ != riga_campo_ && !senza_blank(f).empty()) {
        riga_campi_in_piu_ = riga_campo_;
        bool cifre = !f.empty() && std::all_of(f.begin(), f.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == ' ';
        });
        const bool unita = riga_unita_ == riga_campo_;
        avviso("campi_in_piu", "campi in più in fondo alla riga: da " + apici(senza_blank(f)) +
                                   " in poi non sono valori della voce" +
                                   (unita   ? " (l'unità dopo un numero ha spostato di un posto i campi che "
                                              "seguono: togli l'unità)"
                                    : cifre ? " (una virgola decimale? i numeri sono interi)"
                                            : ""));
    }
}

void controllo::sezione(const std::string& f) {
    sezione_ = minuscole(senza_blank(f));
    auto note = documento_ == doc::linea ? std::vector<const char*>(sezioni_linea.begin(), sezioni_linea.end())
                                         : std::vector<const char*>(sezioni_treno.begin(), sezioni_treno.end());
    for (const char* s : note)
        if (sezione_ == s) return;
    auto vicina = piu_vicina(sezione_, note);
    avviso("sezione_sconosciuta",
           "sezione " + apici(senza_blank(f)) + " sconosciuta" + (vicina ? "; forse " + apici(*vicina) + "?" : ""));
    sezione_.clear();
}

void controllo::fuori_sezione(const char* attesa) {
    if (sezione_.empty() || sezione_ == attesa) return;
    avviso_voce("sezione_sbagliata", "la voce " + apici(chiave_voce_) + " sta nella sezione " + apici(sezione_) +
                                         ": il suo posto è " + apici(attesa));
}

void controllo::sconosciuta(const std::string& f, bool generale) {
    const std::string_view t = senza_blank(f);
    if (t.empty() || riga_campo_ == riga_campi_in_piu_ || riga_campo_ == riga_senza_voce_) return;
    riga_senza_voce_ = riga_campo_;
    if (documento_ == doc::linea ? e_chiave_treno(f) : e_chiave_linea(f)) {
        avviso("voce_dell_altro_documento",
               apici(t) + " è una voce della descrizione " +
                   (documento_ == doc::linea ? "del treno" : "della linea") + ": qui è ignorata");
        (documento_ == doc::linea ? voci_treno_in_linea_ : voci_linea_in_treno_) += 1;
        return;
    }
    if (documento_ == doc::linea && (generale ? e_chiave_linea(f) : false)) {
        avviso("sezione_sbagliata", apici(t) + " è una voce della linea fuori dalla sua sezione: qui è ignorata");
        return;
    }
    if (documento_ == doc::linea && !generale) {
        for (const auto& k : chiavi_generali_linea)
            if (minuscole(t) == k.forma) {
                avviso("sezione_sbagliata", apici(t) + " è letta solo nella sezione [generale]: qui è ignorata");
                return;
            }
    }
    static const std::vector<std::string_view> forme_linea = [] {
        std::vector<std::string_view> f;
        for (const auto& k : chiavi_generali_linea) f.push_back(k.forma);
        for (const auto& k : chiavi_principali_linea) f.push_back(k.forma);
        return f;
    }();
    static const std::vector<std::string_view> forme_treno = [] {
        std::vector<std::string_view> f;
        for (const auto& k : chiavi_treno) f.push_back(k.forma);
        return f;
    }();
    auto vicina = piu_vicina(t, documento_ == doc::linea ? forme_linea : forme_treno);
    std::string consiglio;
    if (vicina && minuscole(t) == *vicina)
        consiglio = "; scrivi " + apici(*vicina) + " in minuscolo";
    else if (vicina)
        consiglio = "; forse " + apici(*vicina) + "?";
    else
        consiglio = "; un commento inizia con '-'";
    avviso("parola_sconosciuta", apici(t) + " non è una parola chiave: la riga è ignorata" + consiglio);
}

// Free text that holds a keyword is read as that record.
void controllo::testo_libero(const std::string& f, bool canonica) {
    if (canonica) return;
    const std::string t = minuscole(senza_blank(f));
    if (t.find(' ') == std::string::npos) return;
    avviso_voce("testo_come_voce", apici(senza_blank(f)) + " contiene una parola chiave ed è letto come la voce " +
                                       "corrispondente; se è un commento, fallo iniziare con '-'");
}

void controllo::testo_mostrato(std::string_view t, const char* cosa) {
    for (size_t i = 0; i < t.size(); ++i)
        if (static_cast<unsigned char>(t[i]) >= 0x80 && sequenza_utf8(t, i) != 0) {
            avviso("testo_multibyte", std::string(cosa) + " " + apici(t) +
                                          " contiene caratteri UTF-8 di più byte: il simulatore mostra un "
                                          "carattere per byte; nel Blocco note salva come «ANSI» (testo a un "
                                          "byte per carattere), o compila con --converti-utf8");
            return;
        }
}

// ---- positions and cells ----

bool controllo::posizione_valida(int64_t p, int64_t margine) {
    cella_assente_ = false;
    if (!celle_note()) {
        // Without a length the line has no cells and the range test reads
        // the last cell as 0: a position it lets through finds no cell. The
        // train is never read then.
        if (documento_ != doc::linea) return false;
        if (p + margine <= 0) {
            cella_assente_ = true;
        } else if (riga_fuori_linea_ == 0) {
            errore_alla_lettura(codice::oltre_fine,
                                "posizione " + n(p) + " m oltre la fine delle celle: la linea non ha celle, perché "
                                "la sezione [generale] non ne dà la lunghezza ('lunghezza percorso')",
                                riga_posizione_, colonna_posizione_);
            riga_fuori_linea_ = esito.back().riga;
        }
        return false;
    }
    const int64_t ultima = static_cast<int64_t>(celle_.size()) - 1;
    if (p + margine > metri_per_cella * ultima) {
        if (documento_ == doc::linea && riga_fuori_linea_ == 0)
            riga_fuori_linea_ = riga_posizione_ == riga_campo_ ? riga_posizione_ : riga_campo_;
        if (lunghezza_illeggibile_) {
            if (!fuori_per_la_lunghezza_)
                segnala(gravita::errore, n(codice::oltre_fine),
                        "posizione " + n(p) + " m oltre la fine delle celle (al massimo " +
                            n(metri_per_cella * ultima - margine) +
                            " m), perché la lunghezza della linea alla riga " + n(riga_lunghezza_) +
                            " della sua descrizione non è un numero ed è letta come 0",
                        riga_posizione_ == riga_campo_ ? riga_posizione_ : riga_campo_,
                        riga_posizione_ == riga_campo_ ? colonna_posizione_ : 0);
            if (!fuori_per_la_lunghezza_) esito.back().per_una_causa = true;
            fuori_per_la_lunghezza_ = true;
            if (documento_ == doc::treno) chiusura_treno();
            return false;
        }
        errore_alla_lettura(codice::oltre_fine, "posizione " + n(p) + " m oltre la fine delle celle (al massimo " +
                                                  n(metri_per_cella * ultima - margine) + " m)",
                            riga_posizione_, colonna_posizione_);
        if (documento_ == doc::treno) chiusura_treno();
        return false;
    }
    if (p > lunghezza_ && !lunghezza_illeggibile_)
        avviso_posizione("oltre_la_lunghezza", "posizione " + n(p) + " m oltre la lunghezza della linea (" + n(lunghezza_) +
                                         " m): cade nel tratto di 7000 m dopo la fine");
    return true;
}

void controllo::arrotondata(int64_t p, int64_t cella) {
    if (p % metri_per_cella != 0)
        avviso_posizione("posizione_arrotondata",
               "posizione " + n(p) + " m non multipla di 50: va nella cella " + n(cella) + " (da " +
                   n(cella * metri_per_cella) + " m)");
}

// The start of a taken-cell error: what falls where, with the record's own position.
std::string controllo::gia_occupata(const char* cosa, int64_t cella) const {
    return std::string(cosa) + " (voce a " + n(posizione_voce_) + " m) cade nella cella " + n(cella) +
           ", già occupata: vi sta ";
}

bool controllo::occupa(int64_t cella, uint8_t tipo, const char* cosa, int32_t codice_occupata) {
    if (!celle_note()) return false;
    if (cella < 0 || cella >= static_cast<int64_t>(celle_.size())) {
        errore_voce(codice::guasto, std::string(cosa) + ": la cella " + n(cella) + " non esiste (celle da 0 a " +
                                        n(static_cast<int64_t>(celle_.size()) - 1) + ")");
        return false;
    }
    occupante& o = celle_[static_cast<size_t>(cella)];
    if (o.tipo != cella_vuota) {
        const std::string chi = std::string(o.cosa) + " della riga " + n(o.riga) +
                                (o.documento != documento_ ? " della descrizione della linea" : "");
        if (codice_occupata != 0)
            errore_voce(codice_occupata, gia_occupata(cosa, cella) + chi);
        else
            avviso_voce("stessa_cella", std::string(cosa) + " nella cella " + n(cella) + " sostituisce " + chi);
        if (codice_occupata != 0) return false;
    }
    // Past its first position beyond the cells the compiler reads no more of
    // the line: what its later lines place is never in the cells.
    if (documento_ == doc::linea && riga_fuori_linea_ != 0) return true;
    o = {tipo, documento_, riga_voce_, cosa};
    return true;
}

// A cell that exists and is free; otherwise the compiler's code is reported.
bool controllo::libera(int64_t cella, const char* cosa, int32_t codice_occupata) {
    if (!celle_note()) return false;
    if (cella < 0 || cella >= static_cast<int64_t>(celle_.size())) {
        errore_voce(codice::guasto, std::string(cosa) + ": la cella " + n(cella) + " non esiste (celle da 0 a " +
                                        n(static_cast<int64_t>(celle_.size()) - 1) + ")");
        return false;
    }
    const occupante& o = celle_[static_cast<size_t>(cella)];
    if (o.tipo == cella_vuota) return true;
    errore_voce(codice_occupata, gia_occupata(cosa, cella) + o.cosa + " della riga " + n(o.riga) +
                                     (o.documento != documento_ ? " della descrizione della linea" : ""));
    return false;
}

void controllo::cella_identita(int64_t cella, int64_t valore_1, int64_t valore_2, const char* cosa) {
    if (cella != 1) return;
    const std::string perche =
        std::string(cosa) + " nella cella 1 (i primi 100 m), dove il compilatore timbra l'identità dello scenario";
    if (static_cast<int16_t>(valore_1) != 0)
        errore_identita(codice::marcatore_occupato, perche);
    else if (static_cast<int16_t>(valore_2) != 0)
        errore_identita(codice::identita_occupata, perche);
    else
        avviso_voce("cella_identita", perche);
}

void controllo::fuori_ordine(int64_t p, int64_t& precedente, const char* cosa) {
    if (p < precedente)
        avviso_voce("fuori_ordine", std::string(cosa) + " a " + n(p) + " m dopo una a " + n(precedente) +
                                        " m: le righe vanno in ordine di posizione");
    precedente = p;
}

// A computed value kept in a 16-bit (signed) or 8-bit (0 to 255) field
// that cannot hold it: the low bits make another value.
void controllo::troncato(int64_t v, int64_t bit, const std::string& cosa) {
    const int64_t memorizzato = bit == 16 ? int64_t{static_cast<int16_t>(static_cast<uint16_t>(v))}
                                          : int64_t{static_cast<uint8_t>(v)};
    if (memorizzato == v) return;
    segnala(gravita::errore, "valore_troncato",
            cosa + " vale " + n(v) + ", che non sta nel suo campo (" +
                (bit == 16 ? "da -32768 a 32767" : "da 0 a 255") + "): è memorizzato come " + n(memorizzato),
            riga_voce_, colonna_voce_);
}

// What a stopping cell loses when it replaces an item of the train
// description, and the error the item would give if the station came first;
// nullptr for what the reference lets it replace (a board, a marker).
const char* controllo::sostituita_dalla_fermata(const occupante& o, int32_t& codice_se_prima) const {
    if (o.documento != doc::treno) return nullptr;
    switch (o.tipo) {
        case cella_segnale: codice_se_prima = codice::segnale_occupato; return "il segnale è perso";
        case cella_fine_rallentamento:
            codice_se_prima = codice::fine_occupata;
            return "il rallentamento resta senza fine (il passo dei codici la cerca oltre)";
        case cella_inizio_rallentamento:
            codice_se_prima = codice::inizio_occupato;
            return "il rallentamento resta senza inizio";
        case cella_avviso_rallentamento:
            codice_se_prima = codice::avviso_occupato;
            return "il rallentamento resta senza cartello di avviso";
        case cella_gradino_rallentamento:
            codice_se_prima = codice::gradino_occupato;
            return "il rallentamento perde un gradino di preavviso";
        case cella_codice_con_valore:
        case cella_codice_senza_valore:
            codice_se_prima = codice::abbattimento_occupato;
            return "il punto di codice è perso";
        default: return nullptr;
    }
}

// A station's stopping cell replaces whatever its cell holds.
void controllo::fermata(int64_t cella) {
    int32_t codice_se_prima = 0;
    const char* perdita = nullptr;
    occupante prima;
    if (celle_note() && cella >= 0 && cella < static_cast<int64_t>(celle_.size())) {
        prima = celle_[static_cast<size_t>(cella)];
        perdita = sostituita_dalla_fermata(prima, codice_se_prima);
    }
    if (perdita == nullptr) {
        occupa(cella, cella_stazione, "la fermata della stazione", 0);
        return;
    }
    celle_[static_cast<size_t>(cella)] = {cella_stazione, documento_, riga_voce_, "la fermata della stazione", 0};
    for (rallentamento_nelle_celle& r : rallentamenti_nelle_celle_)
        if (r.fine == cella && prima.tipo == cella_fine_rallentamento) r.fine_propria = false;
    errore_nominato("fermata_sostituisce",
                    "la fermata della stazione nella cella " + n(cella) + " sostituisce " + prima.cosa +
                        " della riga " + n(prima.riga) + ": " + perdita + "; con le stazioni scritte prima, il "
                        "compilatore rifiuterebbe la riga " + n(prima.riga) + " con l'errore " + n(codice_se_prima));
}

// The code placement pass over the cells as the documents leave them: the
// code point it would put in the identity cell, and a slowdown where it
// stops putting them. Only for documents the compiler takes whole: after a
// build error the cells are not the compiler's.
void controllo::passo_dei_codici() {
    const bool errori = std::any_of(esito.begin(), esito.end(), [](const diagnostica& d) {
        return d.livello == gravita::errore && codice_numerico(d) != 0;
    });
    if (!celle_note() || errori) return;
    stato_compilazione s;
    s.celle.resize(celle_.size());
    for (size_t i = 0; i < celle_.size(); ++i) {
        s.celle[i].tipo_cella = celle_[i].tipo;
        s.celle[i].valore_1 = celle_[i].valore_1;
    }
    // The slowdown starting in each cell (one at most: a start needs a free cell).
    std::vector<int32_t> per_inizio(celle_.size(), -1);
    for (size_t i = 0; i < rallentamenti_nelle_celle_.size(); ++i) {
        const int64_t inizio = rallentamenti_nelle_celle_[i].inizio;
        if (inizio >= 0 && inizio < static_cast<int64_t>(celle_.size()))
            per_inizio[static_cast<size_t>(inizio)] = static_cast<int32_t>(i);
    }
    auto rallentamento_in = [&](int64_t inizio) -> const rallentamento_nelle_celle* {
        if (inizio < 0 || inizio >= static_cast<int64_t>(per_inizio.size())) return nullptr;
        const int32_t i = per_inizio[static_cast<size_t>(inizio)];
        return i < 0 ? nullptr : &rallentamenti_nelle_celle_[static_cast<size_t>(i)];
    };
    auto descrivi = [&](int64_t c) {
        const occupante& o = celle_[static_cast<size_t>(c)];
        if (o.tipo != cella_vuota) return std::string(o.cosa) + " della riga " + n(o.riga) +
                                          (o.documento == doc::linea ? " della descrizione della linea" : "");
        return std::string("un punto di codice che il passo vi ha già messo");
    };
    osservatore_codici osservatore;
    osservatore.posato = [&](int64_t cella, int64_t esaminata) {
        if (cella != 1) return;
        const rallentamento_nelle_celle* r = rallentamento_in(esaminata);
        if (r == nullptr) return;
        segnala(gravita::errore, "codice_nella_cella_1",
                "il passo dei codici mette un punto di codice (180) prima dell'inizio di questo rallentamento "
                "(cella " + n(esaminata) + ") nella cella 1, dove il compilatore timbra l'identità dello scenario, "
                "perché le celle 3 e 2 sono occupate (" + descrivi(3) + "; " + descrivi(2) +
                    "): la compilazione finirà con l'errore 1250; sposta il rallentamento o libera una di quelle "
                    "celle",
                r->riga, r->colonna);
    };
    osservatore.errore = [&](int32_t codice_errore, int64_t cella, int64_t esaminata) {
        if (codice_errore != codice::codice_dentro_rallentamento) return;
        const rallentamento_nelle_celle* r = rallentamento_in(esaminata);
        if (r == nullptr || !r->fine_propria || cella >= r->fine) return;
        segnala(gravita::errore, "codici_interrotti",
                "nel rallentamento, le celle " + n(cella - 1) + ", " + n(cella) + " e " + n(cella + 1) +
                    " sono occupate: il passo dei codici non vi mette il punto di codice (errore 13) e da lì alla "
                    "fine del rallentamento (cella " + n(r->fine) + ") non ne mette altri",
                r->riga, r->colonna);
    };
    posiziona_codici(s, &osservatore);
}

// ---- the line document ----

void controllo::lunghezza() {
    const int32_t l = numero("lunghezza della linea");
    if (l > lunghezza_massima) {
        errore(codice::lunghezza_eccessiva, "lunghezza della linea " + n(l) + " m oltre 1000000 m");
        return;
    }
    const int64_t ultima = dividi_arrotonda(int64_t{l} + tratto_oltre_la_fine, metri_per_cella);
    if (ultima < 0) {
        errore(codice::guasto, "lunghezza della linea " + n(l) + " m: non resta alcuna cella");
        return;
    }
    if (profilo_ && int64_t{l} + tratto_oltre_la_fine < 0) {
        errore(codice::guasto, "lunghezza della linea " + n(l) + " m: il tracciato non ha alcuna riga");
        return;
    }
    lunghezza_illeggibile_ = !numero_scritto_;
    riga_lunghezza_ = riga_campo_;
    // A length that is not a number has had its warning already.
    if (l <= 0 && !lunghezza_illeggibile_)
        avviso("lunghezza_non_valida", "lunghezza della linea " + n(l) + " m: la linea non ha celle proprie");
    lunghezza_ = l;
    celle_.assign(static_cast<size_t>(ultima) + 1, occupante{});
}

void controllo::progressiva(int quale) {
    const int32_t p = numero("posizione della progressiva");
    const int32_t v = numero("valore della progressiva");
    const int32_t segno = numero("segno della progressiva");
    if (p % metri_per_cella != 0 || v % metri_per_cella != 0)
        avviso_voce("progressiva_non_multipla",
                    "posizione o valore della progressiva non multipli di 50: la compilazione finirà con "
                    "l'errore 2");
    progressive_[static_cast<size_t>(quale)] = progressiva_vista{{p, v, segno}, riga_voce_, colonna_voce_};
}

// After the general section the compiler sorts the three breakpoints; a
// rule that finds no order leaves all three entries at 0.
void controllo::progressive_ordinate() {
    static constexpr const char* nomi[] = {"tre", "due", "uno"};
    std::array<terna_progressiva, 3> tdu{};
    const progressiva_vista* ultima = nullptr;
    for (size_t i = 0; i < 3; ++i) {
        if (!progressive_[i]) continue;
        tdu[i] = progressive_[i]->terna;
        if (ultima == nullptr || progressive_[i]->riga > ultima->riga) ultima = &*progressive_[i];
    }
    const bool scritte =
        std::any_of(tdu.begin(), tdu.end(), [](const terna_progressiva& t) { return t != terna_progressiva{}; });
    if (ultima == nullptr || !scritte || ordina_progressive(tdu) != std::array<terna_progressiva, 3>{}) return;
    std::string perche;
    if (int64_t{tdu[0].posizione} + tdu[1].posizione + tdu[2].posizione != 0) {
        const int32_t massima = std::max({tdu[0].posizione, tdu[1].posizione, tdu[2].posizione});
        std::string chi;
        for (size_t i = 3; i-- > 0;)
            if (tdu[i].posizione == massima) chi += std::string(chi.empty() ? "'" : " e '") + nomi[i] + "'";
        perche = "le progressive " + chi + " hanno la stessa posizione, la più grande (" + n(massima) +
                 " m): il compilatore non sa ordinarle e azzera tutte e tre le voci (posizioni, valori e segni); "
                 "dai a ciascuna una posizione diversa";
    } else {
        perche = "le posizioni delle progressive sommano a 0, e allora il compilatore le ordina per valore: nessun "
                 "valore è positivo, e tutte e tre le voci sono azzerate";
    }
    segnala(gravita::errore, "progressive_azzerate", perche, ultima->riga, ultima->colonna);
}

void controllo::ripetizione(const std::string& chiave) {
    const int32_t inizio = numero("inizio della ripetizione");
    const int32_t fine = numero("fine della ripetizione");
    if (inizio % metri_per_cella != 0)
        errore_voce(codice::ripetizione_inizio, significato_errore(codice::ripetizione_inizio));
    else if (fine % metri_per_cella != 0)
        errore_voce(codice::ripetizione_fine, significato_errore(codice::ripetizione_fine));
    else if (!ha(chiave, "4") && !ha(chiave, "9")) {
        errore_voce(codice::ripetizione_codici, significato_errore(codice::ripetizione_codici));
        if (fine == 0)
            segnala(gravita::errore, "ripetizione_non_valida",
                    "la fine a 0 toglie la ripetizione, ma la chiave vuole lo stesso il numero dei codici (errore "
                    "5): scrivi 'ripetizione segnali 4 codici' o 'ripetizione segnali 9 codici', o togli la riga",
                    riga_voce_, colonna_voce_);
    } else if (fine != 0 && (inizio > fine || inizio < 0 || (lunghezza_ >= 0 && fine > lunghezza_))) {
        std::string perche;
        if (inizio > fine)
            perche = "la ripetizione segnali comincia a " + n(inizio) + " m, dopo la sua fine a " + n(fine) +
                     " m: scrivi prima l'inizio, poi la fine";
        else if (inizio < 0)
            perche = "la ripetizione segnali comincia a " + n(inizio) + " m, prima dell'inizio della linea";
        else
            perche = "la ripetizione segnali finisce a " + n(fine) + " m, oltre la lunghezza della linea (" +
                     n(lunghezza_) + " m)";
        segnala(gravita::errore, "ripetizione_non_valida", perche, riga_voce_, colonna_voce_);
    }
}

void controllo::chiavi_generali(const std::string& f) {
    bool letta = false;
    campo_chiave(f);
    auto voce = [&]() {
        if (!letta) {
            inizia_voce(f);
            voci_linea_riconosciute_ += 1;
            const std::string t = minuscole(senza_blank(f));
            bool canonica = false;
            for (const auto& k : chiavi_generali_linea) canonica = canonica || t == k.forma;
            testo_libero(f, canonica);
        }
        letta = true;
    };
    auto c = [&f](const char* p) { return contiene(f, p); };
    if (ha(f, "percorso") && ha(f, "lunghezza")) voce(), lunghezza();
    for (const char* quale : {"tre", "due", "uno"})
        if (c(quale) && c("progressiva")) voce(), progressiva(quale[0] == 't' ? 0 : quale[0] == 'd' ? 1 : 2);
    for (const char* quale : {"uno", "tre", "due"})
        if (c("sfondo") && c(quale)) voce(), numero("sfondo");
    if (c("segnali") && c("ripetizione")) voce(), ripetizione(f);
    if (letta) {
        chiudi_voce();
    } else if (e_intestazione(f)) {
        // the header that closes the section: read by the caller
    } else {
        sconosciuta(f, true);
    }
}

void controllo::pendenza() {
    const int32_t p = posizione_campo("posizione della pendenza");
    const int32_t g = numero("pendenza");
    if (posizione_valida(p, margine_linea)) arrotondata(p, cella_senza_uno(p));
    fuori_ordine(p, pendenza_precedente_, "pendenza");
    if (g + int64_t{100} < 0 || g + int64_t{100} > 255)
        avviso("fuori_intervallo", "pendenza " + n(g) + " fuori da -100..155: è memorizzata come " +
                                       n(static_cast<int64_t>(static_cast<uint8_t>(int64_t{g} + 100)) - 100));
    else if (g > pendenza_plausibile || g < -pendenza_plausibile)
        avviso("pendenza_implausibile", "pendenza " + n(g) + " ‰: più ripida di ogni linea a aderenza naturale (al "
                                        "massimo " + n(pendenza_plausibile) + " ‰ in salita o in discesa)");
}

void controllo::curva(const std::string& chiave) {
    const int32_t a = posizione_campo("inizio della curva");
    const int32_t l = numero("lunghezza della curva");
    if (!posizione_valida(a, margine_linea)) return;
    bool classe = false;
    for (const char* cifra : {"1", "2", "3", "4", "5", "6"}) classe = classe || contiene(chiave, cifra);
    if (!classe) errore_voce(codice::curva_senza_classe, "la curva " + apici(chiave_voce_) + " non ha la classe (da 1 a 6)");
    // The plan is traced to the curve's far end, at most to its last row;
    // a point at row 1000000 or beyond ends the compile.
    else if (std::min(std::max(int64_t{a}, int64_t{a} + l), lunghezza_ + tratto_oltre_la_fine) >=
             riga_massima_profilo)
        errore_voce(codice::curva_senza_classe, "la curva porta il tracciato fino a " +
                                                    n(std::max(int64_t{a}, int64_t{a} + l)) +
                                                    " m: il tracciato si ferma prima di 1000000 m");
    if (a < fine_curva_)
        avviso_voce("curve_sovrapposte", "la curva da " + n(a) + " m comincia prima della fine della precedente (" +
                                             n(fine_curva_) + " m): il tracciato la accorcia");
    fine_curva_ = std::max(fine_curva_, int64_t{a} + l);
}

// A position that passed the range test of a line without cells: the
// handler's first cell access fails.
bool controllo::cella_assente(const char* cosa) {
    if (!cella_assente_) return false;
    cella_assente_ = false;
    errore_voce(codice::guasto, std::string(cosa) + ": la linea non ha celle, perché la sezione [generale] non ne dà "
                                                    "la lunghezza ('lunghezza percorso')");
    return true;
}

void controllo::montagna() {
    const int32_t inizio = posizione_campo("inizio del lato di montagna");
    const int32_t fine = numero("fine del lato di montagna");
    numero("tipo del lato di montagna");
    const bool valida = posizione_valida(inizio, margine_linea);
    if (!valida && !cella_assente_) return;
    if (++montagne_ >= voci_montagna) {
        errore_voce(codice::guasto, "più di " + n(voci_montagna - 1) + " lati di montagna");
        return;
    }
    // The range marks the cells from its start to the one before its end,
    // those past the last cell aside; it has no cell before cell 0.
    const int64_t prima = cella_senza_uno(inizio), ultima = cella_senza_uno(int64_t{fine} - metri_per_cella);
    if (prima > ultima) return;
    if (!valida) {
        cella_assente("il lato di montagna");
    } else if (prima < 0) {
        errore_voce(codice::guasto, "il lato di montagna da " + n(inizio) + " m comincia nella cella " + n(prima) +
                                        ", prima della cella 0: la cella " + n(prima) + " non esiste");
    }
}

void controllo::cartello_v_max() {
    int32_t v[9];
    v[0] = posizione_campo("posizione del cartello");
    for (int k = 1; k < 9; ++k) v[k] = numero("valore del cartello", larghezza::b32, k >= 5 && k <= 7);
    if (!posizione_valida(v[0], margine_linea)) {
        cella_assente("il cartello di velocità massima");
        return;
    }
    const int64_t cella = cella_con_uno(v[0]);
    arrotondata(v[0], cella);
    for (int k = 1; k <= 3; ++k) {
        const int64_t somma = dividi_arrotonda(int64_t{v[k + 4]} + 100 * int64_t{v[k]}, 5);
        if (somma < std::numeric_limits<int16_t>::min() || somma > std::numeric_limits<int16_t>::max())
            errore_voce(codice::guasto, "velocità del cartello oltre i 16 bit");
    }
    for (int k : {1, 2, 3, 5, 6, 7})
        if (v[k] > velocita_plausibile) {
            avviso_voce("cartello_implausibile", "cartello con la velocità " + n(v[k]) + " km/h: più di quanto "
                                                 "corra ogni treno (al massimo " + n(velocita_plausibile) + " km/h)" +
                                                 (v[k] % 10 == 0 && v[k] / 10 <= velocita_plausibile
                                                      ? "; forse " + n(v[k] / 10) + "?"
                                                      : ""));
            break;
        }
    const int64_t valore_1 = dividi_arrotonda(int64_t{v[5]} + 100 * int64_t{v[1]}, 5);
    const int64_t valore_2 = dividi_arrotonda(int64_t{v[6]} + 100 * int64_t{v[2]}, 5);
    if (occupa(cella, cella_cartello_v_max, "il cartello di velocità massima", codice::cartello_occupato)) {
        cella_identita(cella, valore_1, valore_2, "il cartello di velocità massima");
        troncato(int64_t{v[4]} * 10 + v[8], 16, "strisces × 10 + strisced del cartello");
    }
}

void controllo::cartello_indicatore() {
    const int32_t p = posizione_campo("posizione del cartello");
    const std::string t = testo();
    if (dentro_la_voce()) testo_mostrato(t, "il testo del cartello");
    if (!posizione_valida(p, margine_linea)) {
        cella_assente("il cartello di indicazione");
        return;
    }
    const int64_t cella = cella_con_uno(p);
    arrotondata(p, cella);
    if (!occupa(cella, cella_indicazione, "il cartello di indicazione", codice::indicazione_occupata)) return;
    if (prossima_indicazione_ < 0) errore_voce(codice::guasto, "troppi cartelli di indicazione: la tabella è piena");
    cella_identita(cella, prossima_indicazione_, 0, "il cartello di indicazione");
    if (riga_fuori_linea_ == 0) prossima_indicazione_ -= 1;
}

void controllo::smista_linea(const std::string& f) {
    campo_chiave(f);
    if (e_intestazione(f) && !e_chiave_linea(f)) {
        sezione(f);
        return;
    }
    const bool p = ha(f, "pendenza"), c = ha(f, "curva"), m = ha(f, "montagna"), v = ha(f, "indicatori_v"),
               i = ha(f, "cartello") && ha(f, "indicat");
    if (!(p || (c && profilo_) || m || v || i)) {
        if (c) {
            riga_senza_voce_ = riga_campo_;  // without the plan a curve line is not read at all
            voci_linea_riconosciute_ += 1;
            return;
        }
        sconosciuta(f, false);
        return;
    }
    inizia_voce(f);
    voci_linea_riconosciute_ += 1;
    const std::string t = minuscole(senza_blank(f));
    bool canonica = t == "pendenza" || t == "montagna" || t == "indicatori_vmax" || t == "cartello_indicatore" ||
                    (t.size() == 7 && t.rfind("curva", 0) == 0 && (t[5] == 's' || t[5] == 'd') && t[6] >= '1' &&
                     t[6] <= '6');
    testo_libero(f, canonica);
    if (p) fuori_sezione("[pendenze]"), pendenza();
    if (c && profilo_) fuori_sezione("[curve]"), curva(f);
    if (m) fuori_sezione("[montagne]"), montagna();
    if (v) fuori_sezione("[cartelli]"), cartello_v_max();
    if (i) fuori_sezione("[indicazioni]"), cartello_indicatore();
    chiudi_voce();
}

void controllo::linea(const std::string& testo_linea) {
    inizia(doc::linea, testo_linea);
    try {
        bool trovata = false, ignorato = false;
        for (;;) {
            const std::string f = testo();
            if (lettore_->alla_fine()) break;
            if (ha(f, "[generale]")) {
                trovata = true;
                break;
            }
            if (!senza_blank(f).empty() && !ignorato) {
                ignorato = true;
                avviso("testo_ignorato", "il testo prima di [generale] non è letto");
            }
        }
        if (!trovata) {
            // The compiler names the line it stood on at the end.
            segnala(gravita::errore, n(codice::generale_mancante),
                    "manca la sezione [generale]: la linea non è compilata", riga_campo_, 0);
            return;
        }
        sezione_ = "[generale]";
        riga_valori_ = riga_campo_;
        bool principale = false;
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            if (lettore_->alla_fine()) break;
            for (int volta = 0; volta < 10; ++volta)
                if (contiene(f, "-")) f = testo();
            chiavi_generali(f);
            const size_t primo = f.find_first_not_of(' ');
            if (contiene(f, "[") && contiene(f, "]") && (primo == std::string::npos || f[primo] != '-')) {
                if (e_intestazione(f)) sezione(f);
                principale = true;
                break;
            }
        }
        progressive_ordinate();
        fine_sezione_generale();
        if (!principale) {
            fine_linea();
            return;
        }
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            if (lettore_->alla_fine()) {
                if (e_chiave_linea(f))
                    avviso("ultima_voce_ignorata", "l'ultimo campo del documento non è mai letto: chiudi con [fine]");
                break;
            }
            int commenti = 0;
            bool alla_fine = false;
            for (; commenti < 2 && contiene(f, "-"); ++commenti) {
                f = testo();
                if (lettore_->alla_fine()) {
                    alla_fine = true;
                    break;
                }
            }
            if (alla_fine) break;
            if (commenti == 2 && contiene(f, "-"))
                avviso("terzo_commento", "al più due commenti di fila sono saltati: questo terzo è letto come voce");
            smista_linea(f);
        }
        fine_linea();
    } catch (const fine_documento&) {
        // A read past the end stops the compiler, unless it stopped reading
        // the line before, at a position beyond the cells.
        if (riga_fuori_linea_ != 0) fine_linea();
    }
}

// Where the general section closes the compiler orders the breakpoints (a
// value the flag takes past 32 bits fails) and starts the track plan, which
// needs two rows: both at the line of the last field read.
void controllo::fine_sezione_generale() {
    std::array<terna_progressiva, 3> tdu{};
    for (size_t i = 0; i < 3; ++i)
        if (progressive_[i]) tdu[i] = progressive_[i]->terna;
    for (const terna_progressiva& t : ordina_progressive(tdu))
        if (t.segnale == 1 && t.valore > std::numeric_limits<int32_t>::max() - 100) {
            segnala(gravita::errore, n(codice::guasto),
                    "il valore di progressiva " + n(t.valore) + " con il segno 1 supera i 32 bit quando vi si "
                    "aggiungono 100",
                    riga_campo_, 0);
            return;
        }
    if (profilo_ && (!celle_note() || lunghezza_ + tratto_oltre_la_fine < 1)) {
        segnala(gravita::errore, n(codice::guasto),
                !celle_note() ? "la linea non ha celle né tracciato, perché la sezione [generale] non ne dà la "
                                "lunghezza ('lunghezza percorso')"
                              : "lunghezza della linea " + n(lunghezza_) + " m: il tracciato ha meno di due righe",
                riga_campo_, 0);
        senza_celle_segnalata_ = true;
    }
}

// After the main section the compiler fills the gradients to the last cell:
// a line without cells fails there, at the line where the reading stopped.
void controllo::fine_linea() {
    if (celle_note() || senza_celle_segnalata_) return;
    senza_celle_segnalata_ = true;
    segnala(gravita::errore, n(codice::guasto),
            "la linea non ha celle, perché la sezione [generale] non ne dà la lunghezza ('lunghezza percorso'): il "
            "compilatore si ferma quando riempie le pendenze",
            riga_fuori_linea_ != 0 ? riga_fuori_linea_ : riga_campo_, 0);
}

// ---- the train document ----

void controllo::profilo_treno(bool velocita) {
    const int32_t p = posizione_campo(velocita ? "posizione della velocità" : "posizione dell'aderenza");
    const int32_t v = numero(velocita ? "velocità" : "aderenza");
    if (posizione_valida(p, margine_oggetti)) arrotondata(p, cella_senza_uno(p));
    fuori_ordine(p, velocita ? velocita_precedente_ : aderenza_precedente_,
                 velocita ? "velocità" : "aderenza");
    if (!velocita && posizione_valida_silenziosa(p, margine_oggetti) && cella_senza_uno(p) > 0) {
        // The adhesion fill writes at least the cell at its cursor, with no
        // stop at the last cell: lines that do not reach past the cursor
        // push it one cell further each.
        aderenza_oltre_le_celle(false);
        cursore_aderenza_ = std::max(cursore_aderenza_ + 1, cella_senza_uno(p));
    }
    if (velocita) {
        // The value goes into the cells only when a later line (or the end)
        // fills them, and then only while cells are left: that is when a
        // speed too high fails.
        if (posizione_valida_silenziosa(p, margine_oggetti)) {
            const int64_t fino_a = cella_senza_uno(p);
            if (fino_a > 0) {
                do {
                    if (cursore_velocita_ >= static_cast<int64_t>(celle_.size()) - 1) break;
                    usa_velocita(false);
                    ++cursore_velocita_;
                } while (cursore_velocita_ < fino_a);
            }
        }
        velocita_attesa_ = {v, riga_campo_, colonna_campo_, false};
        const int64_t codice_v = dividi_arrotonda(v, 5);
        if (codice_v >= 0 && codice_v <= 255 && v % 5 != 0)
            avviso("velocita_arrotondata", "velocità " + n(v) + " km/h memorizzata a passi di 5: diventa " +
                                               n(codice_v * 5));
        if (codice_v >= 0 && codice_v <= 255 && v > velocita_plausibile)
            avviso("velocita_implausibile", "velocità " + n(v) + " km/h: più di quanto corra ogni treno (al massimo " +
                                                n(velocita_plausibile) + " km/h)" +
                                                (v % 10 == 0 && v / 10 <= velocita_plausibile
                                                     ? "; forse " + n(v / 10) + "?"
                                                     : ""));
        limiti_.push_back({p, v});
    } else if (v < 0 || v > 255) {
        avviso("fuori_intervallo", "aderenza " + n(v) + " fuori da 0..255: è memorizzata come " +
                                       n(static_cast<uint8_t>(v)));
    }
}

bool controllo::posizione_valida_silenziosa(int64_t p, int64_t margine) const {
    return celle_note() && p + margine <= metri_per_cella * (static_cast<int64_t>(celle_.size()) - 1);
}

// The speed waiting for its cells goes into them now: a later speed line
// fills them (the compiler fails at that line, once its fields are read), or
// the closing does, after the last line: the compiler names no line then, and
// neither does the finding, which names the speed's own.
void controllo::usa_velocita(bool alla_chiusura) {
    velocita_da_usare& v = velocita_attesa_;
    const int64_t codice_v = dividi_arrotonda(v.valore, 5);
    if (v.segnalata || (codice_v >= 0 && codice_v <= 255)) return;
    v.segnalata = true;
    const std::string perche = "velocità " + n(v.valore) + " km/h: il suo quinto non sta in 0..255";
    if (alla_chiusura)
        segnala(gravita::errore, n(codice::guasto),
                perche + " (la velocità della riga " + n(v.riga) +
                    ", che la chiusura scrive nelle celle rimaste dopo l'ultima riga)",
                0, 0);
    else if (v.riga == riga_campo_)
        segnala(gravita::errore, n(codice::guasto), perche, v.riga, v.colonna);
    else
        errore_voce(codice::guasto, perche + " (la velocità della riga " + n(v.riga) +
                                        ", che questa riga scrive nelle celle)");
}

// The closing steps, once: after the last line, or at the first position
// beyond the cells, where the compiler stops reading the train and closes.
void controllo::chiusura_treno() {
    if (treno_chiuso_ || !celle_note()) return;
    treno_chiuso_ = true;
    aderenza_oltre_le_celle(true);
    usa_velocita(true);  // the cells left take the last speed
}

// The adhesion cursor past the last cell: the next write fails, at this
// line or, at the closing, with no line.
void controllo::aderenza_oltre_le_celle(bool alla_chiusura) {
    const int64_t celle = static_cast<int64_t>(celle_.size());
    if (aderenza_segnalata_ || cursore_aderenza_ < celle) return;
    aderenza_segnalata_ = true;
    const std::string perche = "l'aderenza va scritta nella cella " + n(cursore_aderenza_) + ", oltre l'ultima (" +
                               n(celle - 1) + "): ogni riga di aderenza scrive almeno una cella dopo quelle già "
                               "scritte, anche quando la sua posizione sta prima";
    if (alla_chiusura)
        segnala(gravita::errore, n(codice::guasto), perche + ", e la chiusura ne scrive ancora una", 0, 0);
    else
        errore_voce(codice::guasto, perche);
}

// A slowdown is slower than the line where it starts: the limit there is the
// last speed line, in document order, at or before its position.
void controllo::rallentamenti_piu_veloci() {
    for (const rallentamento_visto& r : rallentamenti_) {
        std::optional<int64_t> limite;
        for (const auto& [p, v] : limiti_)
            if (p <= r.x) limite = v;
        if (limite && r.v > *limite)
            segnala(gravita::avviso, "rallentamento_piu_veloce",
                    "rallentamento a " + n(r.v) + " km/h a " + n(r.x) + " m, dove la linea ha il limite di " +
                        n(*limite) + " km/h: un rallentamento va più piano della linea",
                    r.riga, r.colonna);
    }
}

void controllo::orologio() {
    const int32_t ore = numero("ore dell'orologio", larghezza::b16, false, true);
    const int32_t minuti = numero("minuti dell'orologio", larghezza::b16, false, true);
    const int32_t secondi = numero("secondi dell'orologio", larghezza::b16, false, true);
    if (ore < 0 || ore > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59)
        avviso_voce("orario_non_valido", "l'orologio " + n(ore) + ":" + n(minuti) + ":" + n(secondi) +
                                             " non è un'ora del giorno");
}

void controllo::segnale() {
    int32_t v[11];
    v[0] = posizione_campo("posizione del segnale");
    for (int k = 1; k < 11; ++k) v[k] = numero("valore del segnale");
    const int32_t p = v[0];
    if (!posizione_valida(p, margine_oggetti)) return;
    const int64_t cella = cella_con_uno(p);
    arrotondata(p, cella);
    if (cella - 8 < 0) {
        errore_voce(codice::guasto, "segnale a " + n(p) + " m: un segnale sta ad almeno 325 m dall'inizio della "
                                    "linea, perché i suoi preavvisi (fino a 400 m prima) cadano sulla linea");
        // The compiler has written the signal's cell before it fails.
        if (cella >= 0 && occupa(cella, cella_segnale, "il segnale", codice::segnale_occupato))
            cella_identita(cella, int64_t{v[2]} * 10 + v[7], int64_t{v[3]} * 10 + v[8], "il segnale");
        return;
    }
    if (!occupa(cella, cella_segnale, "il segnale", codice::segnale_occupato)) return;
    troncato(int64_t{v[2]} * 10 + v[7], 16, "s1 × 10 + d1 del segnale");
    troncato(int64_t{v[3]} * 10 + v[8], 16, "s2 × 10 + d2 del segnale");
    troncato(int64_t{v[4]} * 10 + v[9], 16, "s3 × 10 + d3 del segnale");
    troncato(int64_t{v[5]} * 10 + int64_t{v[1]} * 3 + v[6], 16, "rapp × 10 + sx × 3 + dx del segnale");
    if (v[1] == 2) troncato(v[10] >= 1 && v[10] <= 100 ? 101 : v[10], 8, "il tempo del segnale");
    for (int64_t k : {1, 4})
        troncato((int64_t{v[1]} * 3 + v[6]) * 10 + k, 8,
                 "(sx × 3 + dx) × 10 + " + n(k) + " dei preavvisi del segnale");
}

void controllo::rallentamento() {
    const int32_t x = posizione_campo("posizione del rallentamento");
    const int32_t v = numero("velocità del rallentamento");
    const int32_t l = numero("lunghezza del rallentamento");
    const int32_t f_tt = numero("valore del rallentamento");
    const int32_t f_ta = numero("preavviso del rallentamento");
    const int32_t d_v = numero("valore del rallentamento");
    if (!posizione_valida(x, margine_oggetti)) return;
    rallentamenti_.push_back({x, v, riga_voce_, colonna_voce_});
    const celle_rallentamento celle = celle_di_rallentamento(x, l);
    const bool con_avviso = celle.con_avviso;
    const int64_t inizio = celle.inizio, fine = celle.fine, avviso_c = celle.avviso, h = celle.gradino;
    arrotondata(x, inizio);
    // Every cell is tested before any is marked, as the compiler does.
    if (con_avviso && !libera(avviso_c, "l'avviso del rallentamento", codice::avviso_occupato)) return;
    if (!libera(inizio, "l'inizio del rallentamento", codice::inizio_occupato)) return;
    if (!libera(fine, "la fine del rallentamento", codice::fine_occupata)) return;
    // The start is marked after the end: in the same cell it takes the end's place.
    if (fine != inizio) occupa(fine, cella_fine_rallentamento, "la fine del rallentamento", 0);
    occupa(inizio, cella_inizio_rallentamento, "l'inizio del rallentamento", 0);
    celle_[static_cast<size_t>(inizio)].valore_1 = static_cast<int16_t>(static_cast<uint16_t>(v));
    if (con_avviso) occupa(avviso_c, cella_avviso_rallentamento, "l'avviso del rallentamento", 0);
    troncato(v, 16, "la velocità del rallentamento");
    troncato(f_tt, 16, "f_tt del rallentamento");
    troncato(d_v, 16, "d_v del rallentamento");
    rallentamenti_nelle_celle_.push_back({riga_voce_, colonna_voce_, inizio, fine, fine_dopo_l_inizio(celle)});
    if (!fine_dopo_l_inizio(celle)) {
        const bool lento = static_cast<int16_t>(static_cast<uint16_t>(v)) < 110;
        segnala(gravita::errore, "rallentamento_senza_fine",
                "il rallentamento lungo " + n(l) + " m ha " +
                    (fine == inizio ? "inizio e fine nella stessa cella " + n(inizio) +
                                          ": l'inizio prende il posto della fine"
                                    : "la fine nella cella " + n(fine) + ", prima dell'inizio nella cella " +
                                          n(inizio)) +
                    ", e resta senza fine" +
                    (lento ? "; il passo dei codici, che cerca la fine dopo l'inizio, posa punti di codice ogni "
                             "400 m oltre il rallentamento"
                           : "") +
                    "; da 50 m in su la fine ha sempre una cella sua",
                riga_voce_, colonna_voce_);
    }
    if (!con_avviso)
        avviso_voce("rallentamento_senza_avviso",
                    "il rallentamento a " + n(x) + " m (non oltre 1500 m) non ha il cartello di avviso né i gradini "
                    "di preavviso" + (f_ta != 0 ? ": il suo f_ta " + n(f_ta) + " è ignorato" : ""));
    cella_identita(inizio, v, d_v, "l'inizio del rallentamento");
    if (fine != inizio) cella_identita(fine, v, d_v, "la fine del rallentamento");
    if (con_avviso && f_ta != 0) {
        for (int64_t j = 0; j < 4; ++j)
            if (!libera(h - j, "il preavviso del rallentamento", codice::gradino_occupato)) return;
        for (int64_t j = 0; j < 4; ++j) occupa(h - j, cella_gradino_rallentamento, "il preavviso del rallentamento", 0);
    }
}

void controllo::abbattimento() {
    const int32_t p = posizione_campo("posizione del punto di codice");
    const int32_t valore = numero("valore del punto di codice");
    if (!posizione_valida(p, margine_oggetti)) return;
    const int64_t cella = cella_senza_uno(p);
    arrotondata(p, cella);
    if (!occupa(cella, valore > 0 ? cella_codice_con_valore : cella_codice_senza_valore, "il punto di codice",
                codice::abbattimento_occupato))
        return;
    if (valore > 0) celle_[static_cast<size_t>(cella)].valore_1 = static_cast<int16_t>(static_cast<uint16_t>(valore));
    cella_identita(cella, valore > 0 ? valore : 0, 0, "il punto di codice");
    if (valore > 0) troncato(valore, 16, "il valore del punto di codice");
}

void controllo::stazione() {
    const int32_t e = contatore_stazioni_;
    stazioni_ += 1;
    if (e > prossima_indicazione_)
        errore_voce(codice::tabella_piena, "la tabella delle stazioni è piena (i cartelli di indicazione ne "
                                           "occupano la parte alta)");
    const int32_t p = posizione_campo("posizione della stazione");
    const bool valida = posizione_valida(p, margine_stazione);
    if (valida && p % metri_per_cella != 0)
        errore(codice::stazione_posizione, "posizione della stazione " + n(p) + " m non multipla di 50");
    const int32_t categoria = numero("categoria della stazione", larghezza::b8);
    const int32_t lunghezza = numero("lunghezza della stazione");
    if (lunghezza % 100 != 0)
        errore(codice::stazione_lunghezza, "lunghezza della stazione " + n(lunghezza) + " m non multipla di 100");
    numero("opzione della stazione", larghezza::b8);
    numero("opzione della stazione", larghezza::b8);
    const int32_t opzione_d = numero("opzione della stazione", larghezza::b8);
    numero("valore della stazione", larghezza::b16);
    numero("valore della stazione", larghezza::b16);
    numero("opzione della stazione", larghezza::b8);
    numero("valore della stazione", larghezza::b16);
    numero("valore della stazione", larghezza::b16);
    numero("valore della stazione", larghezza::b16);
    numero("opzione della stazione", larghezza::b8);
    const int64_t ore = numero("ore della stazione", larghezza::b32, false, true);
    const int64_t minuti = numero("minuti della stazione", larghezza::b32, false, true);
    const int64_t secondi = numero("secondi della stazione", larghezza::b32, false, true);
    const std::string nome = testo();
    const int64_t orario = (ore * 60 + minuti) * 60 + secondi;
    if (orario > std::numeric_limits<int32_t>::max() || orario < std::numeric_limits<int32_t>::min())
        errore_voce(codice::guasto, "orario della stazione oltre i 32 bit");
    if (dentro_la_voce()) {
        const std::string_view t = senza_blank(nome);
        if (t.empty()) avviso("nome_vuoto", "la stazione non ha nome");
        if (nome.size() > byte_massimi_nome)
            avviso("nome_troppo_lungo", "nome della stazione di " + n(static_cast<int64_t>(nome.size())) +
                                            " byte: ne sono scritti solo 65535");
        testo_mostrato(nome, "il nome della stazione");
    }
    if (orario != 0 && (ore < 0 || ore > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59))
        avviso_voce("orario_non_valido", "l'orario della stazione " + n(ore) + ":" + n(minuti) + ":" + n(secondi) +
                                             " non è un'ora del giorno: è memorizzato come " + n(orario) +
                                             " secondi dalla mezzanotte");
    if (orario != 0) {
        if (orario < orario_precedente_)
            avviso_voce("orario_indietro", "l'orario di questa stazione viene prima di quello della precedente");
        orario_precedente_ = orario;
    }
    if (!valida) return;
    // The station's area, as the compiler works it out.
    const bool c56 = categoria == 5 || categoria == 6, c78 = categoria == 7 || categoria == 8;
    int64_t inizio = p - lunghezza / 2, fine = p + lunghezza / 2 + (opzione_d != 0 ? 50 : 0);
    if (c56) inizio = int64_t{p} - lunghezza, fine = int64_t{p} + 150;
    if (c78) inizio = int64_t{p} - lunghezza, fine = int64_t{p} + lunghezza;
    if (categoria < 25 && lunghezza % 100 == 0 && p % metri_per_cella == 0) {
        const int64_t f = fine / metri_per_cella;
        if (f - 1 <= 1)
            errore_voce(codice::stazione_troppo_presto, significato_errore(codice::stazione_troppo_presto));
        else
            fermata(f - 1);
    }
    if (e > 1 && stazione_precedente_ && p < stazione_precedente_->posizione)
        errore_voce(codice::stazioni_vicine, "la stazione a " + n(p) + " m viene prima della precedente (a " +
                                                 n(stazione_precedente_->posizione) +
                                                 " m): le stazioni vanno scritte in ordine di posizione");
    else if (e > 1 && stazione_precedente_ && inizio - 350 < stazione_precedente_->fine_area)
        errore_voce(codice::stazioni_vicine, "la stazione a " + n(p) + " m comincia a meno di 350 m dalla fine "
                                             "della precedente");
    stazione_precedente_ = stazione_vista{fine, p};
    contatore_stazioni_ = e + 1;
    if (e + 1 >= prossima_indicazione_)
        errore_voce(codice::tabella_piena, "la tabella delle stazioni è piena dopo questa stazione");
}

void controllo::esegui_treno(const std::string& f) {
    campo_chiave(f);
    if (e_intestazione(f) && !e_chiave_treno(f)) {
        sezione(f);
        return;
    }
    const bool massa = ha(f, "frenata") && ha(f, "massa");
    bool letta = false;
    auto inizio_voce = [&](const char* sezione) {
        if (!letta) {
            inizia_voce(f);
            voci_treno_riconosciute_ += 1;
            const std::string t = minuscole(senza_blank(f));
            bool canonica = false;
            for (const auto& k : chiavi_treno) canonica = canonica || t == k.forma;
            testo_libero(f, canonica);
        }
        letta = true;
        fuori_sezione(sezione);
    };
    if (massa) inizio_voce("[generale]"), numero("massa frenata");
    if (ha(f, "vetture")) inizio_voce("[generale]"), numero("numero delle vetture");
    if (ha(f, "velocit")) inizio_voce("[vel_limite]"), profilo_treno(true);
    if (ha(f, "aderenza")) inizio_voce("[aderenze]"), profilo_treno(false);
    if (ha(f, "orologio")) inizio_voce("[generale]"), orologio();
    if (ha(f, "sabbia")) inizio_voce("[generale]"), numero("sabbia", larghezza::b16);
    if (ha(f, "segnale")) inizio_voce("[segnali]"), segnale();
    if (ha(f, "rallentamento")) inizio_voce("[rallentamenti]"), rallentamento();
    if (ha(f, "abbattimento")) inizio_voce("[codici]"), abbattimento();
    if (ha(f, "stazione")) inizio_voce("[stazioni]"), stazione();
    if (letta)
        chiudi_voce();
    else
        sconosciuta(f, false);
}

void controllo::treno(const std::string& testo_treno) {
    inizia(doc::treno, testo_treno);
    try {
        bool trovata = false, ignorato = false;
        int32_t prima_voce = 0, colonna_prima_voce = 0;  // the first record the compiler passes over
        while (!lettore_->alla_fine()) {
            const std::string f = testo();
            if (ha(f, "[generale]")) {
                trovata = true;
                break;
            }
            if (prima_voce == 0 && e_chiave_treno(f)) prima_voce = riga_campo_, colonna_prima_voce = colonna_campo_;
            if (!senza_blank(f).empty() && !ignorato) {
                ignorato = true;
                avviso("testo_ignorato", "il testo prima di [generale] non è letto");
            }
        }
        if (!trovata) {
            segnala(gravita::errore, "generale_mancante",
                    "manca la sezione [generale]: il compilatore non legge alcuna voce del treno, né velocità né "
                    "stazioni né segnali, e il treno resta con velocità 0 ovunque; scrivi [generale] prima delle "
                    "voci",
                    prima_voce, colonna_prima_voce);
            return;
        }
        sezione_ = "[generale]";
        riga_valori_ = riga_campo_;
        while (!lettore_->alla_fine()) {
            std::string f = testo();
            bool alla_fine = false;
            int saltati = 0;
            for (; saltati < 2 && f.find('-') != std::string::npos; ++saltati) {
                if (lettore_->alla_fine()) {
                    alla_fine = true;
                    break;
                }
                f = testo();
            }
            if (alla_fine) break;
            if (lettore_->alla_fine()) {
                if (e_chiave_treno(f))
                    avviso("ultima_voce_ignorata", "l'ultimo campo del documento non è mai letto: chiudi con [fine]");
                break;
            }
            if (saltati == 2 && f.find('-') != std::string::npos)
                avviso("terzo_commento", "al più due commenti di fila sono saltati: questo terzo è letto come voce");
            esegui_treno(f);
        }
    } catch (const fine_documento&) {
    }
    chiusura_treno();
    rallentamenti_piu_veloci();
    passo_dei_codici();
    if (stazioni_ == 0)
        segnala(gravita::avviso, "nessuna_stazione", "la descrizione del treno non ha alcuna stazione", 0, 0);
}

void controllo::coppia(const std::string& l, const std::string& t) {
    documento_ = doc::linea;
    if (l == t) {
        segnala(gravita::errore, "stesso_documento", "la linea e il treno sono lo stesso documento", 0, 0);
        return;
    }
    if (voci_linea_riconosciute_ == 0 && voci_treno_in_linea_ > 0 && voci_treno_riconosciute_ == 0 &&
        voci_linea_in_treno_ > 0)
        segnala(gravita::errore, "documenti_scambiati",
                "i due documenti sono scambiati: il primo è la descrizione del treno, il secondo quella della linea",
                0, 0);
}

}  // namespace

std::vector<diagnostica> controlla_documenti(const std::string& linea, const std::string& treno, bool profilo) {
    controllo c(profilo);
    c.linea(linea);
    c.treno(treno);
    c.coppia(linea, treno);
    // Swapped or identical documents: the one finding says it all.
    const bool coppia_sbagliata = std::any_of(c.esito.begin(), c.esito.end(), [](const diagnostica& d) {
        return d.codice == "documenti_scambiati" || d.codice == "stesso_documento";
    });
    if (coppia_sbagliata)
        std::erase_if(c.esito, [](const diagnostica& d) {
            return d.codice == "voce_dell_altro_documento" || d.codice == "sezione_sconosciuta" ||
                   d.codice == "nessuna_stazione";
        });
    std::stable_sort(c.esito.begin(), c.esito.end(), [](const diagnostica& a, const diagnostica& b) {
        if (a.documento != b.documento) return a.documento < b.documento;
        if (a.riga != b.riga) return a.riga < b.riga;
        return a.colonna < b.colonna;
    });
    return std::move(c.esito);
}

int32_t codice_numerico(const diagnostica& d) {
    if (d.codice.empty() || d.codice.size() > 6) return 0;
    int32_t v = 0;
    for (char c : d.codice) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

namespace {

constexpr std::array<nome_diagnostica, 49> nomi_diagnostiche{{
    {"bom", gravita::avviso},
    {"campi_in_piu", gravita::avviso},
    {"campi_mancanti", gravita::avviso},
    {"cella_identita", gravita::avviso},
    {"curve_sovrapposte", gravita::avviso},
    {"fuori_intervallo", gravita::avviso},
    {"fuori_ordine", gravita::avviso},
    {"lunghezza_non_valida", gravita::avviso},
    {"nessuna_stazione", gravita::avviso},
    {"nome_troppo_lungo", gravita::avviso},
    {"nome_vuoto", gravita::avviso},
    {"numero_non_intero", gravita::avviso},
    {"numero_non_valido", gravita::avviso},
    {"numero_vuoto", gravita::avviso},
    {"oltre_la_lunghezza", gravita::avviso},
    {"orario_indietro", gravita::avviso},
    {"orario_non_valido", gravita::avviso},
    {"parola_sconosciuta", gravita::avviso},
    {"posizione_arrotondata", gravita::avviso},
    {"progressiva_non_multipla", gravita::avviso},
    {"separatore_migliaia", gravita::avviso},
    {"sezione_sbagliata", gravita::avviso},
    {"sezione_sconosciuta", gravita::avviso},
    {"spazio_nel_numero", gravita::avviso},
    {"stessa_cella", gravita::avviso},
    {"tabulazione_nel_numero", gravita::avviso},
    {"terzo_commento", gravita::avviso},
    {"testo_come_voce", gravita::avviso},
    {"testo_ignorato", gravita::avviso},
    {"testo_multibyte", gravita::avviso},
    {"ultima_voce_ignorata", gravita::avviso},
    {"unita_dopo_numero", gravita::avviso},
    {"velocita_arrotondata", gravita::avviso},
    {"velocita_implausibile", gravita::avviso},
    {"cartello_implausibile", gravita::avviso},
    {"pendenza_implausibile", gravita::avviso},
    {"rallentamento_piu_veloce", gravita::avviso},
    {"voce_dell_altro_documento", gravita::avviso},
    {"documenti_scambiati", gravita::errore},
    {"stesso_documento", gravita::errore},
    {"generale_mancante", gravita::errore},
    {"rallentamento_senza_fine", gravita::errore},
    {"fermata_sostituisce", gravita::errore},
    {"codice_nella_cella_1", gravita::errore},
    {"progressive_azzerate", gravita::errore},
    {"codici_interrotti", gravita::errore},
    {"valore_troncato", gravita::errore},
    {"ripetizione_non_valida", gravita::errore},
    {"rallentamento_senza_avviso", gravita::avviso},
}};

}  // namespace

std::span<const nome_diagnostica> diagnostiche_con_nome() { return nomi_diagnostiche; }
