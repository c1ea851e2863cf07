// The field reader shared by both halves of the compiler. A document is read
// whole into memory and then taken as a stream of comma- or line-delimited
// fields; the reader knows the line of the field it last read.
//
// A line ends at CR LF, at a lone LF or at a lone CR. A blank is the space
// byte. Once only blanks and line ends are left after a field, the reader is
// at the end: trailing empty lines are never fields. The first read of a
// document always yields a field, so an empty document gives one empty field
// and then the end; any read after that at the end is a guasto_esecuzione.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Keyword tests on a field: the key anywhere inside it, with or without
/// regard to case.
bool contiene(std::string_view campo, std::string_view chiave);
bool contiene_senza_maiuscole(std::string_view campo, std::string_view chiave);

class lettore_campi {
public:
    /// `testo` is the whole document as it stands on disk.
    explicit lettore_campi(std::string testo);

    /// A text field: blanks at its start skipped, everything up to the comma
    /// or line end kept (inner and trailing blanks too); a field that starts
    /// with a double quote runs to its closing quote (line ends included),
    /// and whatever stands between that quote and the delimiter is dropped.
    std::string leggi_testo();

    /// A number field: optional sign and decimal digits; it also ends at the
    /// first blank after them, and the blanks and the one comma or line end
    /// that follow are consumed with it. Empty or not a number reads as 0; a
    /// number that does not fit 32 bits is a guasto_esecuzione.
    int32_t leggi_numero();
    /// A number read straight into a 16-bit or 8-bit (unsigned) field: one
    /// that does not fit is a guasto_esecuzione.
    int16_t leggi_numero_16();
    uint8_t leggi_numero_8();

    /// True once the last field has been consumed (only blanks and line ends
    /// are left).
    bool alla_fine() const;

    /// Line (from 1) of the field last read; 0 before the first read.
    int32_t riga() const;

    /// Where the field last read stands in the document: the offset of its
    /// first byte after the leading blanks, and one past its last byte (for
    /// a number, before the blanks that end it; for a quoted text, the
    /// closing quote).
    size_t inizio_campo() const { return inizio_campo_; }
    size_t fine_campo() const { return fine_campo_; }
    /// Offset of the next byte the reader will look at.
    size_t posizione() const { return pos_; }
    /// The whole document as it stands.
    const std::string& testo() const { return testo_; }

private:
    void inizia_campo();          // skips leading blanks; fails at the end
    bool consuma_fine_riga();     // CR LF, LF or CR
    void consuma_delimitatore();  // one comma or one line end
    std::string leggi_tra_virgolette();

    std::string testo_;
    size_t pos_ = 0;
    size_t fine_dati_ = 0;       // one past the last byte that is neither blank nor line end
    int32_t riga_corrente_ = 1;  // line of the byte at pos_
    int32_t riga_ultimo_campo_ = 0;
    size_t inizio_campo_ = 0;
    size_t fine_campo_ = 0;
};
