#include "formato.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Writers: every number byte by byte, least significant first.
void put_u8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

void put_u16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put_i16(std::string& out, int16_t v) { put_u16(out, static_cast<uint16_t>(v)); }

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_i32(std::string& out, int32_t v) { put_u32(out, static_cast<uint32_t>(v)); }

void put_f64(std::string& out, double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Reader over a byte buffer that never reads past its end.
class lettore_byte {
public:
    lettore_byte(std::string_view dati, const char* file) : dati_(dati), file_(file) {}

    bool finito() const { return pos_ == dati_.size(); }
    size_t posizione() const { return pos_; }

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

void codifica_valore(std::string& out, const valore_profilo& v) {
    put_u16(out, v.tag);
    if (v.tag == valore_profilo::intero) put_i16(out, static_cast<int16_t>(v.numero));
    if (v.tag == valore_profilo::doppio) put_f64(out, v.numero);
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

}  // namespace

std::string codifica_celle(const std::vector<cella>& celle) {
    std::string out;
    out.reserve(celle.size() * byte_cella);
    for (const cella& c : celle) {
        put_u8(out, c.tipo_cella);
        put_i16(out, c.valore_1);
        put_i16(out, c.valore_2);
        put_i16(out, c.valore_3);
        put_i16(out, c.valore_4);
        put_u8(out, c.tempo_segnale);
        put_u8(out, c.preavviso);
        put_u8(out, c.tipo_montagna);
        put_u8(out, c.codice_velocita);
        put_u8(out, c.codice_pendenza);
        put_u8(out, c.codice_aderenza);
    }
    return out;
}

std::string codifica_tabella(const std::array<voce_stazione, voci_tabella>& tabella) {
    std::string out;
    for (const voce_stazione& v : tabella) {
        put_u8(out, v.tipo_voce);
        put_i32(out, v.inizio_m);
        put_i32(out, v.fine_m);
        put_i32(out, v.posizione_m);
        put_u8(out, v.opzione_a);
        // The length prefix has 16 bits; a longer text keeps its first 65535 bytes.
        size_t n = std::min<size_t>(v.nome_voce.size(), UINT16_MAX);
        put_u16(out, static_cast<uint16_t>(n));
        out.append(v.nome_voce, 0, n);
        put_i16(out, v.numero_a);
        put_i16(out, v.numero_b);
        put_i16(out, v.numero_c);
        put_i16(out, v.numero_d);
        put_i16(out, v.numero_e);
        put_u8(out, v.opzione_b);
        put_u8(out, v.opzione_c);
        put_u8(out, v.opzione_d);
        put_u8(out, v.opzione_e);
        put_i32(out, v.tempo_s);
    }
    return out;
}

std::string codifica_profilo(const std::vector<riga_profilo>& profilo) {
    std::string out;
    out.reserve(profilo.size() * 2 * 10);
    for (size_t colonna = 0; colonna < 2; ++colonna)
        for (const riga_profilo& riga : profilo) codifica_valore(out, riga[colonna]);
    return out;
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
