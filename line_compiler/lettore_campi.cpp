/*
 * Splits a document into fields separated by commas or line ends, and turns them into text or
 * range-checked integers. Each read first calls inizia_campo, which throws once only spaces and
 * line ends remain, skips leading spaces and records the field's line for riga(). The field's own
 * scan stops at a comma or line end, and consuma_delimitatore then consumes just one of them, so a
 * blank line between fields reads as one empty field. Number reads go through valore_numerico and
 * then narrow, throwing guasto_esecuzione when a value does not fit.
 */
#include "lettore_campi.h"

#include <limits>

#include "driver/records/records.h"

namespace {

bool fine_riga(char c) { return c == '\r' || c == '\n'; }

// A number field holds an optional sign and decimal digits; anything else reads as 0.
int32_t valore_numerico(const std::string& testo) {
    size_t i = 0;
    bool negativo = false;
    // A sign alone, such as "-", reaches the end here and reads as 0, as an empty field does.
    if (i < testo.size() && (testo[i] == '+' || testo[i] == '-')) negativo = testo[i++] == '-';
    if (i == testo.size()) return 0;
    int64_t valore = 0;
    for (; i < testo.size(); ++i) {
        if (testo[i] < '0' || testo[i] > '9') return 0;
        valore = valore * 10 + (testo[i] - '0');
        // The bound is one past the int32 maximum so that "-2147483648" gets through the loop; the
        // positive "2147483648" also gets through and is rejected only after the sign is applied.
        if (valore > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            throw guasto_esecuzione("numero '" + testo + "' oltre i 32 bit");
    }
    if (negativo) valore = -valore;
    if (valore > std::numeric_limits<int32_t>::max())
        throw guasto_esecuzione("numero '" + testo + "' oltre i 32 bit");
    return static_cast<int32_t>(valore);
}

}  // namespace

lettore_campi::lettore_campi(std::string testo) : testo_(std::move(testo)) {}

bool lettore_campi::alla_fine() const {
    for (size_t i = pos_; i < testo_.size(); ++i)
        if (testo_[i] != ' ' && !fine_riga(testo_[i])) return false;
    return true;
}

int32_t lettore_campi::riga() const { return riga_ultimo_campo_; }

void lettore_campi::inizia_campo() {
    if (alla_fine()) throw guasto_esecuzione("lettura oltre la fine del documento");
    while (pos_ < testo_.size() && testo_[pos_] == ' ') ++pos_;
    // This is taken before any line ends inside a quoted field are counted, so riga() names the
    // line where the field starts.
    riga_ultimo_campo_ = riga_corrente_;
}

bool lettore_campi::consuma_fine_riga() {
    if (pos_ >= testo_.size() || !fine_riga(testo_[pos_])) return false;
    // CR LF, a lone LF or a lone CR each end one line.
    if (testo_[pos_] == '\r' && pos_ + 1 < testo_.size() && testo_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++riga_corrente_;
    return true;
}

void lettore_campi::consuma_delimitatore() {
    if (pos_ < testo_.size() && testo_[pos_] == ',') {
        ++pos_;
        return;
    }
    consuma_fine_riga();
}

std::string lettore_campi::leggi_testo() {
    inizia_campo();
    std::string campo;
    if (pos_ < testo_.size() && testo_[pos_] == '"') {
        ++pos_;
        while (pos_ < testo_.size() && testo_[pos_] != '"') {
            // Line ends inside quotes are kept in the field as they are, and each one still
            // advances the line count.
            if (fine_riga(testo_[pos_])) {
                size_t prima = pos_;
                consuma_fine_riga();
                campo.append(testo_, prima, pos_ - prima);
            } else {
                campo.push_back(testo_[pos_++]);
            }
        }
        // An unclosed quote runs the field to the end of the text.
        if (pos_ < testo_.size()) ++pos_;  // the closing quote
        // Whatever stands between the closing quote and the delimiter is dropped.
        while (pos_ < testo_.size() && testo_[pos_] != ',' && !fine_riga(testo_[pos_])) ++pos_;
    } else {
        while (pos_ < testo_.size() && testo_[pos_] != ',' && !fine_riga(testo_[pos_]))
            campo.push_back(testo_[pos_++]);
    }
    consuma_delimitatore();
    return campo;
}

int32_t lettore_campi::leggi_numero() {
    inizia_campo();
    std::string cifre;
    while (pos_ < testo_.size() && testo_[pos_] != ',' && testo_[pos_] != ' ' && !fine_riga(testo_[pos_]))
        cifre.push_back(testo_[pos_++]);
    while (pos_ < testo_.size() && testo_[pos_] == ' ') ++pos_;
    consuma_delimitatore();
    return valore_numerico(cifre);
}

int16_t lettore_campi::leggi_numero_16() {
    int32_t v = leggi_numero();
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw guasto_esecuzione("numero " + std::to_string(v) + " oltre i 16 bit");
    return static_cast<int16_t>(v);
}

uint8_t lettore_campi::leggi_numero_8() {
    int32_t v = leggi_numero();
    if (v < 0 || v > 255) throw guasto_esecuzione("numero " + std::to_string(v) + " fuori da 0..255");
    return static_cast<uint8_t>(v);
}
