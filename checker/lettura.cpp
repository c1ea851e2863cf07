// Reading, as reader/lettore_campi.cpp reads: fields, numbers and what their
// text says, records that take later lines' fields.
#include "checker/controllo_interno.h"

#include <algorithm>
#include <cctype>

#include "records/codici_errore.h"

namespace verifica {

void controllo::inizia(doc d, const std::string& testo) {
    documento_ = d;
    lettore_.emplace(testo);
    campo_precedente_ = inizio_riga_precedente_ = 0;
    riga_campo_ = colonna_campo_ = riga_voce_ = colonna_voce_ = riga_valori_ = 0;
    riga_senza_voce_ = riga_campi_in_piu_ = 0;
    voce_aperta_ = false;
    fuori_per_la_lunghezza_ = false;  // the compiler stops reading each document at its first position beyond
    sezione_.clear();
    // rfind from position 0 can only match at index 0, so this tests whether the text starts with
    // these bytes.
    if (testo.rfind("\xEF\xBB\xBF", 0) == 0)
        segnala(gravita::avviso, "bom",
                "il documento inizia con il segno di ordine dei byte UTF-8: nel Blocco note salva come «ANSI» "
                "(testo a un byte per carattere, senza BOM), o compila con --converti-utf8",
                1, 1);
}

// Each finding is appended to esito and tagged with the document being read. Callers pass column 0
// when they can name only a line.
void controllo::segnala(gravita g, std::string codice, std::string messaggio, int32_t riga, int32_t colonna) {
    esito.push_back({documento_, riga, colonna, g, std::move(codice), std::move(messaggio)});
}

// Records the line and the 1-based column of the field just read. The column is counted from the
// start of the field's line.
void controllo::segna_posizione() {
    riga_campo_ = lettore_->riga();
    const std::string& t = lettore_->testo();
    const size_t inizio = std::min(lettore_->inizio_campo(), t.size());
    // Fields come in document order: the scan back stops at the field before,
    // whose line start is known, so a document of one long line stays linear.
    size_t a = inizio;
    // The scan may stop at the previous field only when this field starts at or after it.
    // Otherwise it runs back to the start of the text.
    const size_t limite = inizio >= campo_precedente_ ? campo_precedente_ : 0;
    while (a > limite && t[a - 1] != '\n' && t[a - 1] != '\r') --a;
    // If the scan reached the previous field without meeting a line break, this field is on that
    // field's line, so its stored line start is reused. Example: previous field at offset 10 with
    // line start 4, this field at 15 with no break in 10..14: the line start stays 4 and the
    // column is 15 - 4 + 1 = 12.
    const size_t inizio_riga = (a == limite && limite > 0 && t[a - 1] != '\n' && t[a - 1] != '\r')
                                   ? inizio_riga_precedente_
                                   : a;
    campo_precedente_ = inizio;
    inizio_riga_precedente_ = inizio_riga;
    // Clamped so that a column past the int32 range cannot overflow.
    colonna_campo_ =
        static_cast<int32_t>(std::min<size_t>(inizio - inizio_riga + 1, std::numeric_limits<int32_t>::max()));
}

// The compiler's read past the end is a run-time failure (code 25).
void controllo::prima_lettura() {
    // Acts only when the reader is already at the end and at least one line has been read. The
    // report is tied to the open record if there is one, otherwise to the last field's line. The
    // thrown fine_documento ends the caller's reading loop.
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

// Checks for a read past the end before reading. While a record is open, each field moves
// riga_valori_. The first field read after dentro_la_voce() turns false sets voce_lunga_ and
// stores its line in prima_riga_presa_, for the warning in chiudi_voce.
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

// Reads one field as an int32. The narrower widths b16 and b8 are range-checked after the read.
// The field's text is judged only when it belongs to the record or no record is open.
int32_t controllo::numero(const char* cosa, larghezza w, bool vuoto_ammesso, bool spazi_ammessi) {
    prima_lettura();
    numero_scritto_ = true;  // unless the field's text says otherwise below
    // A number too wide fails inside the read: the compiler still names the
    // line of the field before, which is another one when this field starts
    // a line.
    const int32_t riga_prima = riga_campo_;
    auto troppo_largo = [&](const std::string& perche) {
        if (riga_prima == riga_campo_ || riga_prima == 0)
            errore(codice::guasto, perche);
        else
            segnala(gravita::errore, n(codice::guasto), perche + " (il campo della riga " + n(riga_campo_) + ")",
                    riga_prima, 0);
    };
    int32_t v = 0;
    try {
        v = lettore_->leggi_numero();
        segna_posizione();
    } catch (const guasto_esecuzione& e) {
        segna_posizione();
        troppo_largo(std::string(cosa) + ": " + e.what() + " (il campo non sta in 32 bit)");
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
    // These checks run even for fields taken from later lines, because the stored width limits the
    // value whatever text it came from.
    if (w == larghezza::b16 && (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()))
        troppo_largo(std::string(cosa) + " " + n(v) + " oltre i 16 bit (da -32768 a 32767)");
    if (w == larghezza::b8 && (v < 0 || v > 255)) troppo_largo(std::string(cosa) + " " + n(v) + " fuori da 0..255");
    return v;
}

// Sorts the field's text into one case and gives one warning at most. numero_scritto_ ends true
// only for an empty field or a plain whole number.
void controllo::controlla_numero(std::string_view g, const char* cosa, bool vuoto_ammesso) {
    numero_scritto_ = false;
    // The unit reported after the number before: not a number of its own.
    if (riga_campo_ == riga_unita_ && colonna_campo_ == colonna_unita_) return;
    if (g.empty()) {
        numero_scritto_ = true;
        if (!vuoto_ammesso) avviso("numero_vuoto", std::string(cosa) + ": campo vuoto, letto come 0");
        return;
    }
    // The sign is optional. A lone "+" or "-" has zero digits and falls through to the final
    // generic warning.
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
    // When there are leading digits and the text is not a whole number, resto is non-empty, so
    // reading resto[0] is within bounds.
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
    // Example: "30km" gives the hint "scrivi solo 30".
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
    // The column is measured from the field's start, which lies on the same line.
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

// Opens a record at the current field. voce_lunga_ is cleared, so chiudi_voce warns only if a
// later read left the record's line.
void controllo::inizia_voce(const std::string& chiave) {
    chiave_voce_ = std::string(senza_blank(chiave));
    riga_voce_ = riga_campo_;
    colonna_voce_ = colonna_campo_;
    riga_valori_ = riga_campo_;
    voce_aperta_ = true;
    voce_lunga_ = false;
}

void controllo::chiudi_voce() {
    // The message names either one line or the range from the first borrowed line to the last line
    // values came from.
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
    // A non-blank key field on the line where the open record last took values counts as extra
    // fields. It is reported once per line, and never on a line already reported as having no
    // record.
    if (riga_campo_ == riga_valori_ && riga_valori_ != 0 && riga_campo_ != riga_senza_voce_ &&
        riga_campi_in_piu_ != riga_campo_ && !senza_blank(f).empty()) {
        riga_campi_in_piu_ = riga_campo_;
        // Digits and spaces alone suggest a decimal comma split a number. Example: "8,5" is read
        // as 8, and then "5" arrives as the next key field.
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

}  // namespace verifica
