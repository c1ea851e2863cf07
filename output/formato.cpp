#include "formato.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Writes into a buffer sized beforehand, so that a file is built in one
// allocation: every number byte by byte, least significant first.
class scrittore_byte {
public:
    explicit scrittore_byte(size_t dimensione) : dati_(dimensione, '\0'), p_(dati_.data()) {}

    void u8(uint8_t v) { *p_++ = static_cast<char>(v); }
    void u16(uint16_t v) { metti<2>(v); }
    void i16(int16_t v) { metti<2>(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { metti<4>(static_cast<uint32_t>(v)); }
    void f64(double v) { metti<8>(std::bit_cast<uint64_t>(v)); }
    void testo(std::string_view t) {
        std::memcpy(p_, t.data(), t.size());
        p_ += t.size();
    }

    std::string fine() {
        if (p_ != dati_.data() + dati_.size()) throw std::logic_error("dimensione del file calcolata male");
        return std::move(dati_);
    }

private:
    // The low N bytes of v, least significant first. The cursor is copied to a
    // local, so that the compiler knows the stores cannot change it.
    template <int N>
    void metti(uint64_t v) {
        char* p = p_;
        for (int i = 0; i < N; ++i) p[i] = static_cast<char>(static_cast<uint8_t>(v >> (8 * i)));
        p_ = p + N;
    }

    std::string dati_;
    char* p_;
};

// The length prefix has 16 bits; a longer text keeps its first 65535 bytes.
std::string_view nome_scritto(const voce_stazione& v) {
    return std::string_view(v.nome_voce).substr(0, byte_massimi_testo);
}

size_t byte_valore(const valore_profilo& v) {
    switch (v.tag) {
    case valore_profilo::intero: return 2 + 2;
    case valore_profilo::doppio: return 2 + 8;
    default: return 2;
    }
}

// Reader over a byte buffer that never reads past its end.
class lettore_byte {
public:
    lettore_byte(std::string_view dati, const char* file) : dati_(dati), file_(file) {}

    bool finito() const { return pos_ == dati_.size(); }

    uint8_t u8() { return static_cast<uint8_t>(prendi(1)[0]); }
    uint16_t u16() {
        auto b = prendi(2);
        return static_cast<uint16_t>(byte(b, 0) | byte(b, 1) << 8);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        auto b = prendi(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte(b, i)) << (8 * i);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    double f64() {
        auto b = prendi(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(byte(b, i)) << (8 * i);
        return std::bit_cast<double>(v);
    }
    std::string testo(size_t n) { return std::string(prendi(n)); }

    [[noreturn]] void errore(const std::string& cosa) const {
        throw formato_non_valido(std::string(file_) + ": " + cosa + " al byte " + std::to_string(pos_));
    }

private:
    static unsigned byte(std::string_view b, int i) { return static_cast<uint8_t>(b[static_cast<size_t>(i)]); }

    std::string_view prendi(size_t n) {
        if (dati_.size() - pos_ < n) errore("file troncato");
        auto b = dati_.substr(pos_, n);
        pos_ += n;
        return b;
    }

    std::string_view dati_;
    const char* file_;
    size_t pos_ = 0;
};

void codifica_valore(scrittore_byte& out, const valore_profilo& v) {
    out.u16(v.tag);
    if (v.tag == valore_profilo::intero) out.i16(static_cast<int16_t>(v.numero));
    if (v.tag == valore_profilo::doppio) out.f64(v.numero);
}

valore_profilo decodifica_valore(lettore_byte& in) {
    uint16_t tag = in.u16();
    switch (tag) {
    case valore_profilo::vuoto: return {};
    case valore_profilo::intero: return valore_profilo::da_intero(in.i16());
    case valore_profilo::doppio: return valore_profilo::da_doppio(in.f64());
    default: in.errore("etichetta " + std::to_string(tag) + " sconosciuta");
    }
}

// A value as the file holds it: its bytes least significant first.
template <class T>
void metti_little_endian(char* p, T v) {
    if constexpr (std::endian::native != std::endian::little) {
        T inverso = 0;
        for (size_t i = 0; i < sizeof v; ++i) inverso = static_cast<T>((inverso << 8) | ((v >> (8 * i)) & 0xff));
        v = inverso;
    }
    std::memcpy(p, &v, sizeof v);
}

// One column of the line profile on its way to the file: a buffer, not
// zero-filled (only the bytes written are touched), handed on in pieces that
// end where the file offset is a multiple of byte_blocco_profilo (the
// column's last piece excepted). Writes that start and end on such a
// boundary let the page cache hold the file in large pages, which costs far
// less to fill and, later, to free than page after page.
class colonna_profilo {
public:
    /// The most one store may ask for.
    static constexpr size_t riserva = 16 * 1024;

    colonna_profilo(const std::function<void(uint64_t, std::string_view)>& emetti, uint64_t inizio)
        : emetti_(emetti),
          dati_(new char[byte_blocco_profilo + riserva]),
          posizione_(inizio),
          confine_(byte_blocco_profilo - inizio % byte_blocco_profilo) {}

    // Room for n <= riserva more bytes: the cursor for them.
    char* spazio(size_t n) {
        if (n > riserva) throw std::logic_error("scrittura del profilo troppo grande");
        return dati_.get() + usati_;
    }
    // The n bytes at the cursor are written; a piece that reaches the
    // boundary goes to the file, and what lies past it starts the next one.
    void avanza(size_t n) {
        usati_ += n;
        if (usati_ < confine_) return;
        emetti_(posizione_, std::string_view(dati_.get(), confine_));
        std::memmove(dati_.get(), dati_.get() + confine_, usati_ - confine_);
        posizione_ += confine_;
        usati_ -= confine_;
        confine_ = byte_blocco_profilo;
    }
    uint64_t posizione() const { return posizione_ + usati_; }
    // The column's last piece.
    void svuota() {
        if (usati_ == 0) return;
        emetti_(posizione_, std::string_view(dati_.get(), usati_));
        posizione_ += usati_;
        usati_ = 0;
    }

private:
    const std::function<void(uint64_t, std::string_view)>& emetti_;
    std::unique_ptr<char[]> dati_;
    uint64_t posizione_;  // of the first byte in the buffer
    size_t usati_ = 0;
    size_t confine_;  // bytes from posizione_ to the next boundary
};

}  // namespace

void scrivi_profilo(const piano_profilo& piano, const std::function<void(uint64_t, std::string_view)>& emetti) {
    constexpr size_t byte_intero = 2 + 2, byte_doppio = 2 + 8, byte_vuoto = 2;
    const int64_t righe = piano.righe();
    const int64_t iniziali = std::min<int64_t>(righe, 2);
    const int64_t punti = std::max<int64_t>(piano.fine_punti() - 2, 0);
    const int64_t vuote = righe - iniziali - punti;
    // Rows 0 and 1 (when the plan was started), the points, then empty rows;
    // column 1 starts where column 0 ends.
    const int64_t intere = std::min<int64_t>(iniziali, piano.righe_iniziali());
    const uint64_t byte_colonna = static_cast<uint64_t>(intere) * byte_intero +
                                  static_cast<uint64_t>(iniziali - intere) * byte_vuoto +
                                  static_cast<uint64_t>(punti) * byte_doppio + static_cast<uint64_t>(vuote) * byte_vuoto;
    colonna_profilo colonne[2] = {{emetti, 0}, {emetti, byte_colonna}};

    const int16_t iniziale[2][2] = {{0, 0}, {0, 1}};
    for (int c = 0; c < 2; ++c)
        for (int64_t r = 0; r < iniziali; ++r) {
            if (r < intere) {
                char* p = colonne[c].spazio(byte_intero);
                metti_little_endian(p, uint16_t{valore_profilo::intero});
                metti_little_endian(p + 2, static_cast<uint16_t>(iniziale[r][c]));
                colonne[c].avanza(byte_intero);
            } else {
                metti_little_endian(colonne[c].spazio(byte_vuoto), uint16_t{valore_profilo::vuoto});
                colonne[c].avanza(byte_vuoto);
            }
        }

    // The points in batches, both columns at once: each is computed once,
    // and the rows are never held whole.
    constexpr size_t punti_per_lotto = 1024;
    static_assert(punti_per_lotto * byte_doppio <= colonna_profilo::riserva);
    const std::unique_ptr<double[]> coordinate(new double[2 * punti_per_lotto]);
    double* const valori[2] = {coordinate.get(), coordinate.get() + punti_per_lotto};
    cammino_profilo cammino(piano);
    for (size_t n; (n = cammino.prossimi(valori[0], valori[1], punti_per_lotto)) != 0;)
        for (int c = 0; c < 2; ++c) {
            char* p = colonne[c].spazio(n * byte_doppio);
            const double* v = valori[c];
            for (size_t i = 0; i < n; ++i, p += byte_doppio) {
                metti_little_endian(p, uint16_t{valore_profilo::doppio});
                metti_little_endian(p + 2, std::bit_cast<uint64_t>(v[i]));
            }
            colonne[c].avanza(n * byte_doppio);
        }

    for (colonna_profilo& colonna : colonne) {
        for (int64_t n = vuote; n > 0;) {  // tag 0, no payload
            const size_t qui = static_cast<size_t>(std::min<int64_t>(n, colonna_profilo::riserva / byte_vuoto));
            std::memset(colonna.spazio(qui * byte_vuoto), 0, qui * byte_vuoto);
            colonna.avanza(qui * byte_vuoto);
            n -= static_cast<int64_t>(qui);
        }
        colonna.svuota();
    }
    if (colonne[0].posizione() != byte_colonna || colonne[1].posizione() != 2 * byte_colonna)
        throw std::logic_error("dimensione del profilo calcolata male");
}

std::string codifica_profilo(const piano_profilo& piano) {
    std::string dati;
    scrivi_profilo(piano, [&dati](uint64_t posizione, std::string_view pezzo) {
        if (dati.size() < posizione + pezzo.size()) dati.resize(posizione + pezzo.size());
        dati.replace(posizione, pezzo.size(), pezzo);
    });
    return dati;
}

std::string codifica_celle(const std::vector<cella>& celle) {
    scrittore_byte out(celle.size() * byte_cella);
    for (const cella& c : celle) {
        out.u8(c.tipo_cella);
        out.i16(c.valore_1);
        out.i16(c.valore_2);
        out.i16(c.valore_3);
        out.i16(c.valore_4);
        out.u8(c.tempo_segnale);
        out.u8(c.preavviso);
        out.u8(c.tipo_montagna);
        out.u8(c.codice_velocita);
        out.u8(c.codice_pendenza);
        out.u8(c.codice_aderenza);
    }
    return out.fine();
}

std::string codifica_tabella(const std::array<voce_stazione, voci_tabella>& tabella) {
    size_t dimensione = 0;
    for (const voce_stazione& v : tabella) dimensione += byte_voce_fissi + nome_scritto(v).size();
    scrittore_byte out(dimensione);
    for (const voce_stazione& v : tabella) {
        out.u8(v.tipo_voce);
        out.i32(v.inizio_m);
        out.i32(v.fine_m);
        out.i32(v.posizione_m);
        out.u8(v.opzione_a);
        out.u16(static_cast<uint16_t>(nome_scritto(v).size()));
        out.testo(nome_scritto(v));
        out.i16(v.numero_a);
        out.i16(v.numero_b);
        out.i16(v.numero_c);
        out.i16(v.numero_d);
        out.i16(v.numero_e);
        out.u8(v.opzione_b);
        out.u8(v.opzione_c);
        out.u8(v.opzione_d);
        out.u8(v.opzione_e);
        out.i32(v.tempo_s);
    }
    return out.fine();
}

std::string codifica_profilo(const std::vector<riga_profilo>& profilo) {
    size_t dimensione = 0;
    for (const riga_profilo& riga : profilo) dimensione += byte_valore(riga[0]) + byte_valore(riga[1]);
    scrittore_byte out(dimensione);
    for (size_t colonna = 0; colonna < 2; ++colonna)
        for (const riga_profilo& riga : profilo) codifica_valore(out, riga[colonna]);
    return out.fine();
}

std::vector<cella> decodifica_celle(std::string_view dati) {
    if (dati.size() % byte_cella != 0)
        throw formato_non_valido("file delle celle: " + std::to_string(dati.size()) +
                                 " byte, non un multiplo di 15");
    lettore_byte in(dati, "file delle celle");
    std::vector<cella> celle(dati.size() / byte_cella);
    for (cella& c : celle) {
        c.tipo_cella = in.u8();
        c.valore_1 = in.i16();
        c.valore_2 = in.i16();
        c.valore_3 = in.i16();
        c.valore_4 = in.i16();
        c.tempo_segnale = in.u8();
        c.preavviso = in.u8();
        c.tipo_montagna = in.u8();
        c.codice_velocita = in.u8();
        c.codice_pendenza = in.u8();
        c.codice_aderenza = in.u8();
    }
    return celle;
}

std::array<voce_stazione, voci_tabella> decodifica_tabella(std::string_view dati) {
    lettore_byte in(dati, "file della tabella");
    std::array<voce_stazione, voci_tabella> tabella{};
    for (voce_stazione& v : tabella) {
        v.tipo_voce = in.u8();
        v.inizio_m = in.i32();
        v.fine_m = in.i32();
        v.posizione_m = in.i32();
        v.opzione_a = in.u8();
        v.nome_voce = in.testo(in.u16());
        v.numero_a = in.i16();
        v.numero_b = in.i16();
        v.numero_c = in.i16();
        v.numero_d = in.i16();
        v.numero_e = in.i16();
        v.opzione_b = in.u8();
        v.opzione_c = in.u8();
        v.opzione_d = in.u8();
        v.opzione_e = in.u8();
        v.tempo_s = in.i32();
    }
    if (!in.finito()) in.errore("dati oltre la voce 86");
    return tabella;
}

std::vector<riga_profilo> decodifica_profilo(std::string_view dati) {
    lettore_byte in(dati, "file del profilo");
    std::vector<valore_profilo> elementi;
    while (!in.finito()) elementi.push_back(decodifica_valore(in));
    if (elementi.size() % 2 != 0)
        throw formato_non_valido("file del profilo: " + std::to_string(elementi.size()) +
                                 " elementi, le due colonne non hanno la stessa lunghezza");
    size_t righe = elementi.size() / 2;
    std::vector<riga_profilo> profilo(righe);
    for (size_t r = 0; r < righe; ++r) profilo[r] = {elementi[r], elementi[righe + r]};
    return profilo;
}
