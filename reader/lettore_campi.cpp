/*
 * Splits a document into fields separated by commas or line ends, and reads each field as text or
 * as a number; a number too wide for its target raises guasto_esecuzione. The constructor fixes
 * where the data ends. Each read calls inizia_campo, which skips leading spaces and records the
 * field's line, and then consumes one delimiter. A quoted text may span commas and line breaks.
 * contiene and contiene_senza_maiuscole are the substring tests used for keywords.
 */
#include "reader/lettore_campi.h"

#include <algorithm>
#include <limits>

#include "records/records.h"

namespace {

bool fine_riga(char c) { return c == '\r' || c == '\n'; }
bool delimita_testo(char c) { return c == ',' || fine_riga(c); }

// A number field holds an optional sign and decimal digits; anything else reads as 0.
int32_t valore_numerico(const std::string& testo) {
    size_t i = 0;
    bool negativo = false;
    if (i < testo.size() && (testo[i] == '+' || testo[i] == '-')) negativo = testo[i++] == '-';
    // A lone sign reads as 0, like an empty field.
    if (i == testo.size()) return 0;
    // The negative limit is one larger, so -2147483648 is accepted and 2147483648 throws.
    const int64_t limite = negativo ? -int64_t{std::numeric_limits<int32_t>::min()}
                                    : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t valore = 0;
    bool troppo_grande = false;
    for (; i < testo.size(); ++i) {
        if (testo[i] < '0' || testo[i] > '9') return 0;
        // Keep scanning after an overflow: text that is not a number still reads as 0.
        if (!troppo_grande) valore = valore * 10 + (testo[i] - '0');
        // Growth stops once the limit is passed, so valore stays below about ten times the limit,
        // well within 64 bits.
        if (valore > limite) troppo_grande = true;
    }
    if (troppo_grande) throw guasto_esecuzione("numero '" + testo + "' oltre i 32 bit");
    return static_cast<int32_t>(negativo ? -valore : valore);
}

}  // namespace

lettore_campi::lettore_campi(std::string testo) : testo_(std::move(testo)) {
    // Trailing spaces and line ends are not data, so alla_fine turns true right after the last
    // real field.
    fine_dati_ = testo_.size();
    while (fine_dati_ > 0 && (testo_[fine_dati_ - 1] == ' ' || fine_riga(testo_[fine_dati_ - 1]))) --fine_dati_;
}

bool lettore_campi::alla_fine() const { return pos_ >= fine_dati_; }

int32_t lettore_campi::riga() const { return riga_ultimo_campo_; }

void lettore_campi::inizia_campo() {
    // The first read always yields a field: an empty document is one empty field.
    if (alla_fine() && riga_ultimo_campo_ > 0) throw guasto_esecuzione("lettura oltre la fine del documento");
    while (pos_ < testo_.size() && testo_[pos_] == ' ') ++pos_;
    // The recorded line is where the field starts, even when a quoted text runs on across later
    // lines.
    riga_ultimo_campo_ = riga_corrente_;
    inizio_campo_ = pos_;
}

bool lettore_campi::consuma_fine_riga() {
    if (pos_ >= testo_.size() || !fine_riga(testo_[pos_])) return false;
    // CR LF, a lone LF or a lone CR each end one line.
    if (testo_[pos_] == '\r' && pos_ + 1 < testo_.size() && testo_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    // The count saturates at the int32 maximum instead of wrapping.
    if (riga_corrente_ < std::numeric_limits<int32_t>::max()) ++riga_corrente_;
    return true;
}

void lettore_campi::consuma_delimitatore() {
    if (pos_ < testo_.size() && testo_[pos_] == ',') {
        ++pos_;
        return;
    }
    consuma_fine_riga();
}

std::string lettore_campi::leggi_tra_virgolette() {
    ++pos_;  // the opening quote
    std::string campo;
    while (pos_ < testo_.size() && testo_[pos_] != '"') {
        if (fine_riga(testo_[pos_])) {
            // A line break inside quotes is kept as written, so CR LF stays two bytes, while the
            // line count still advances.
            size_t prima = pos_;
            consuma_fine_riga();
            campo.append(testo_, prima, pos_ - prima);
        } else {
            campo.push_back(testo_[pos_++]);
        }
    }
    // An unclosed quote takes the rest of the document. Text after the closing quote, up to the
    // next delimiter, is dropped.
    if (pos_ < testo_.size()) ++pos_;  // the closing quote
    while (pos_ < testo_.size() && !delimita_testo(testo_[pos_])) ++pos_;
    return campo;
}

std::string lettore_campi::leggi_testo() {
    inizia_campo();
    std::string campo;
    if (pos_ < testo_.size() && testo_[pos_] == '"') {
        campo = leggi_tra_virgolette();
    } else {
        size_t inizio = pos_;
        while (pos_ < testo_.size() && !delimita_testo(testo_[pos_])) ++pos_;
        campo.assign(testo_, inizio, pos_ - inizio);
    }
    fine_campo_ = pos_;
    consuma_delimitatore();
    return campo;
}

int32_t lettore_campi::leggi_numero() {
    inizia_campo();
    size_t inizio = pos_;
    while (pos_ < testo_.size() && testo_[pos_] != ' ' && !delimita_testo(testo_[pos_])) ++pos_;
    // A number also ends at a space.
    std::string cifre(testo_, inizio, pos_ - inizio);
    fine_campo_ = pos_;
    while (pos_ < testo_.size() && testo_[pos_] == ' ') ++pos_;
    consuma_delimitatore();
    return valore_numerico(cifre);
}

int16_t lettore_campi::leggi_numero_16() {
    // The full 32-bit value is checked, so 70000 throws instead of wrapping.
    int32_t v = leggi_numero();
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw guasto_esecuzione("numero " + std::to_string(v) + " oltre i 16 bit");
    return static_cast<int16_t>(v);
}

uint8_t lettore_campi::leggi_numero_8() {
    // A negative value such as -1 throws here rather than becoming 255.
    int32_t v = leggi_numero();
    if (v < 0 || v > 255) throw guasto_esecuzione("numero " + std::to_string(v) + " fuori da 0..255");
    return static_cast<uint8_t>(v);
}

bool contiene(std::string_view campo, std::string_view chiave) {
    return campo.find(chiave) != std::string_view::npos;
}

bool contiene_senza_maiuscole(std::string_view campo, std::string_view chiave) {
    // Only A-Z have a lower case here, whatever the locale: a byte of an
    // accented letter matches itself alone.
    auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Both bytes are folded, so the key's case does not matter either.
    auto uguali = [&](char a, char b) { return minuscola(a) == minuscola(b); };
    return std::search(campo.begin(), campo.end(), chiave.begin(), chiave.end(), uguali) != campo.end();
}
