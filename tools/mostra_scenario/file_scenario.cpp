#include "file_scenario.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "code_pass/codici_identita.h"
#include "output/formato.h"
#include "platform/piattaforma.h"
#include "records/nomi_file.h"
#include "records/posizioni.h"
#include "records/regole.h"
#include "platform/percorso.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void rifiuta(const std::string& file, const std::string& cosa) {
    throw file_illeggibile(file + ": " + cosa);
}

std::string al_byte(uint64_t offset) { return " (al byte " + std::to_string(offset) + ")"; }

/// The rows a profile must have for a line of `lunghezza` m.
int64_t righe_attese_profilo(int32_t lunghezza) { return righe_profilo_di(lunghezza); }
int64_t righe_attese_profilo(const std::array<voce_stazione, voci_tabella>& tabella) {
    return righe_attese_profilo(tabella[voce_generale].fine_m);
}

[[noreturn]] void rifiuta_righe(const std::string& profilo, int64_t righe, const std::string& tabella,
                                int32_t lunghezza) {
    throw file_illeggibile(profilo + ": " + std::to_string(righe) + " righe, ma la linea di " +
                           std::to_string(lunghezza) + " m della tabella " + tabella + " ne vuole " +
                           std::to_string(righe_attese_profilo(lunghezza)) + ": i file sono di due scenari diversi");
}

uint16_t u16_in(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}

uint64_t u64_in(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
        return v;
    }
}

/// Payload bytes after a tag; -1 for a tag the format does not know.
int byte_dopo(uint16_t tag) {
    switch (tag) {
    case valore_profilo::vuoto: return 0;
    case valore_profilo::intero: return 2;
    case valore_profilo::doppio: return 8;
    default: return -1;
    }
}

[[noreturn]] void profilo_non_valido(const std::string& cosa, uint64_t posizione) {
    throw formato_non_valido("file del profilo: " + cosa + " al byte " + std::to_string(posizione));
}

/// What checking a profile found: its elements, and where the element
/// `righe_attese` (the first of column 1, when the count is right) starts.
struct conta_profilo {
    int64_t elementi = 0;
    uint64_t inizio_colonna_1 = 0;
};

/// Every element of the profile, checked in order as the profile decoder
/// checks them and refused with its words, counted without being kept.
conta_profilo verifica_profilo(const sorgente_byte& f, int64_t righe_attese) {
    conta_profilo c;
    cursore_byte in(0);
    for (;;) {
        if (c.elementi == righe_attese) c.inizio_colonna_1 = in.qui();
        const size_t pronti = in.disponibili(f, 10);
        if (pronti == 0) break;
        if (pronti >= 10) {
            // The elements wholly in the buffer, up to the first of column 1,
            // in a tight loop; a tag it does not know is left to the check below.
            const char* const base = in.dati.get() + in.inizio;
            const char* p = base;
            const char* const ultimo = base + pronti - 10;  // the last start with 10 bytes after it
            int64_t n = 0;
            const int64_t limite = c.elementi < righe_attese ? righe_attese - c.elementi : INT64_MAX;
            while (p <= ultimo && n < limite) {
                const uint16_t tag = u16_in(p);
                if (tag == valore_profilo::doppio)
                    p += 10;
                else if (tag == valore_profilo::vuoto)
                    p += 2;
                else if (tag == valore_profilo::intero)
                    p += 4;
                else
                    break;
                ++n;
            }
            in.inizio += static_cast<size_t>(p - base);
            c.elementi += n;
            if (n > 0) continue;
        }
        if (pronti < 2) profilo_non_valido("file troncato", in.qui());
        const uint16_t tag = u16_in(in.dati.get() + in.inizio);
        const int dopo = byte_dopo(tag);
        if (dopo < 0) profilo_non_valido("etichetta " + std::to_string(tag) + " sconosciuta", in.qui() + 2);
        if (pronti - 2 < static_cast<size_t>(dopo)) profilo_non_valido("file troncato", in.qui() + 2);
        in.inizio += 2 + static_cast<size_t>(dopo);
        ++c.elementi;
    }
    if (c.elementi % 2 != 0)
        throw formato_non_valido("file del profilo: " + std::to_string(c.elementi) +
                                 " elementi, le due colonne non hanno la stessa lunghezza");
    return c;
}

class sorgente_memoria : public sorgente_byte {
public:
    explicit sorgente_memoria(std::string dati) : dati_(std::move(dati)) {}
    uint64_t dimensione() const override { return dati_.size(); }
    size_t leggi(uint64_t posizione, char* dove, size_t n) const override {
        if (posizione >= dati_.size()) return 0;
        const size_t quanti = std::min<uint64_t>(n, dati_.size() - posizione);
        std::memcpy(dove, dati_.data() + posizione, quanti);
        return quanti;
    }

private:
    std::string dati_;
};

/// A scenario file opened for reading, its size taken from the open file.
class sorgente_file : public sorgente_byte {
public:
    explicit sorgente_file(const std::string& percorso) : percorso_(percorso) {
        // The reads are a block each: the stream's own buffer would only copy them again.
        in_.rdbuf()->pubsetbuf(nullptr, 0);
        in_.open(piattaforma::percorso_utf8(percorso), std::ios::binary);
        if (!in_) rifiuta(percorso, "impossibile aprirlo in lettura");
        in_.seekg(0, std::ios::end);
        const std::streamoff fine = in_.tellg();
        if (!in_ || fine < 0) rifiuta(percorso, "dimensione illeggibile");
        dimensione_ = static_cast<uint64_t>(fine);
    }
    const std::string& percorso() const { return percorso_; }
    uint64_t dimensione() const override { return dimensione_; }
    size_t leggi(uint64_t posizione, char* dove, size_t n) const override {
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(posizione));
        in_.read(dove, static_cast<std::streamsize>(n));
        if (in_.bad()) rifiuta(percorso_, "lettura interrotta" + al_byte(posizione));
        return static_cast<size_t>(in_.gcount());
    }

private:
    std::string percorso_;
    mutable std::ifstream in_;
    uint64_t dimensione_ = 0;
};


/// Byte offset of the start of each table entry, from the decoded text lengths.
std::array<uint64_t, voci_tabella + 1> inizi_voci(const std::array<voce_stazione, voci_tabella>& tabella) {
    std::array<uint64_t, voci_tabella + 1> inizi{};
    for (size_t i = 0; i < tabella.size(); ++i)
        inizi[i + 1] = inizi[i] + byte_voce_fissi + tabella[i].nome_voce.size();
    return inizi;
}

/// A build is stamped whenever it has a cell 1: the two markers tell a
/// scenario file from any other file of a fitting length.
void controlla_marcatori(const scenario& s) {
    if (s.celle.size() <= cella_identita) return;
    if (s.celle[cella_identita].valore_1 != marcatore_celle)
        rifiuta(s.nomi.celle, "non è un file delle celle di uno scenario: manca il marcatore " +
                                  std::to_string(marcatore_celle) + " della cella " + std::to_string(cella_identita) +
                                  al_byte(byte_cella * cella_identita + 1));
    const auto inizi = inizi_voci(s.tabella);
    const voce_stazione& v85 = s.tabella[voce_scenario];
    if (v85.numero_a != marcatore_tabella)
        rifiuta(s.nomi.tabella, "non è un file della tabella di uno scenario: manca il marcatore " +
                                    std::to_string(marcatore_tabella) + " della voce " + std::to_string(voce_scenario) +
                                    al_byte(inizi[voce_scenario] + 16 + v85.nome_voce.size()));
}

/// The cells, the table and the profile must come from one build.
void controlla_coerenza(const scenario& s) {
    const auto inizi = inizi_voci(s.tabella);
    const int64_t lunghezza = s.tabella[voce_generale].fine_m;
    const int64_t celle_attese = ultima_cella_di(lunghezza) + 1;
    if (static_cast<int64_t>(s.celle.size()) != celle_attese)
        throw file_illeggibile(
            s.nomi.celle + ": " + std::to_string(s.celle.size()) + " celle, ma la linea di " +
            std::to_string(lunghezza) + " m della tabella " + s.nomi.tabella + al_byte(inizi[voce_generale] + 5) +
            " ne vuole " + std::to_string(celle_attese) + ": i file sono di due scenari diversi");

    if (s.celle.size() >= 2) {
        stato_compilazione nomi;
        nomi.tabella_stazioni[voce_scenario].nome_voce = s.tabella[voce_scenario].nome_voce;
        nomi.tabella_stazioni[voce_treno].nome_voce = s.tabella[voce_treno].nome_voce;
        const int16_t semplice = static_cast<int16_t>(codice_gara_og(nomi));
        if (s.celle[1].valore_2 != semplice)
            throw file_illeggibile(s.nomi.celle + ": codice di identità " + std::to_string(s.celle[1].valore_2) +
                                   al_byte(byte_cella + 3) + ", ma la tabella " + s.nomi.tabella + " è di '" +
                                   s.tabella[voce_scenario].nome_voce + "' treno '" +
                                   s.tabella[voce_treno].nome_voce + "' (codice " + std::to_string(semplice) +
                                   "): i file sono di due scenari diversi");
    }

    if (s.profilo && s.profilo->size() != righe_attese_profilo(s.tabella))
        rifiuta_righe(s.nomi.profilo, s.profilo->size(), s.nomi.tabella, lunghezza);
}

}  // namespace

nomi_scenario nomi_in_cartella(const std::string& cartella, const std::string& nome, const std::string& numero) {
    stato_compilazione s;
    s.cartella = cartella;
    s.nome_scenario = nome;
    s.numero_treno = numero;
    return {percorso_celle(s), percorso_tabella(s), percorso_profilo_linea(s)};
}

namespace {

/// Opens a scenario file, refusing a missing one, a folder, or one larger
/// than `massimo` bytes, before reading any of it.
std::shared_ptr<const sorgente_file> apri_file_scenario(const std::string& percorso, uint64_t massimo) {
    std::error_code ec;
    const auto stato = fs::status(piattaforma::percorso_utf8(percorso), ec);
    if (!fs::exists(stato)) rifiuta(percorso, "file mancante");
    if (fs::is_directory(stato)) rifiuta(percorso, "è una cartella, non un file");
    if (!fs::is_regular_file(stato)) rifiuta(percorso, "non è un file regolare");
    const uintmax_t dimensione = fs::file_size(piattaforma::percorso_utf8(percorso), ec);
    if (ec) rifiuta(percorso, "dimensione illeggibile: " + ec.message());
    auto troppo_grande = [&](uint64_t byte) {
        rifiuta(percorso, "file troppo grande: " + std::to_string(byte) + " byte, più di quanti ne scriva il generatore (" +
                              std::to_string(massimo) + ")" + al_byte(massimo));
    };
    if (dimensione > massimo) troppo_grande(dimensione);
    auto file = std::make_shared<const sorgente_file>(percorso);
    if (file->dimensione() > massimo) troppo_grande(file->dimensione());  // grown since
    return file;
}

/// Whether column 1 can be taken to start halfway through a profile of
/// `byte` bytes with `righe` rows a column: the file is of a size such rows
/// can fill (2 to 10 bytes an element) and halves evenly.
bool dimensione_plausibile(uint64_t byte, int64_t righe) {
    if (righe < 1 || byte % 2 != 0) return false;
    const uint64_t r = static_cast<uint64_t>(righe);
    return byte >= 2 * r * 2 && byte <= 2 * r * 10;
}

/// The cells and the table decoded, then the profile checked as it is read
/// (or left to its first reading), then the three held against each other.
scenario decodifica(const nomi_scenario& nomi, const std::string& celle, const std::string& tabella,
                    const std::shared_ptr<const sorgente_byte>& profilo, controllo_profilo controllo) {
    scenario s;
    s.nomi = nomi;
    // Each decoder names its kind of file and the byte; the path goes in front.
    auto decodifica = [](const std::string& file, const std::string& contenuto, auto decodificatore) {
        if (contenuto.empty()) rifiuta(file, "file vuoto" + al_byte(0));
        try {
            return decodificatore(contenuto);
        } catch (const formato_non_valido& e) {
            rifiuta(file, e.what());
        }
    };
    // The cell decoder names no byte for a length that is no whole number of cells.
    if (celle.size() % byte_cella != 0)
        rifiuta(nomi.celle, "file troncato: " + std::to_string(celle.size()) + " byte, non un multiplo di 15" +
                                al_byte(celle.size() - celle.size() % byte_cella));
    s.celle = decodifica(nomi.celle, celle, decodifica_celle);
    s.tabella = decodifica(nomi.tabella, tabella, decodifica_tabella);
    if (profilo) {
        if (profilo->dimensione() == 0) rifiuta(nomi.profilo, "file vuoto" + al_byte(0));
        const int64_t attese = righe_attese_profilo(s.tabella);
        if (controllo == controllo_profilo::alla_prima_lettura && dimensione_plausibile(profilo->dimensione(), attese)) {
            s.profilo.emplace(nomi.profilo, profilo, attese, nomi.tabella, s.tabella[voce_generale].fine_m);
        } else {
            conta_profilo conta;
            try {
                conta = verifica_profilo(*profilo, attese);
            } catch (const formato_non_valido& e) {
                rifiuta(nomi.profilo, e.what());
            }
            s.profilo.emplace(nomi.profilo, profilo, conta.elementi / 2, conta.inizio_colonna_1);
        }
    }
    try {
        controlla_marcatori(s);
        controlla_coerenza(s);
    } catch (const file_illeggibile&) {
        // A fault in the profile's elements comes first, as when it is checked here.
        if (s.profilo) s.profilo->verifica_elementi();
        throw;
    }
    return s;
}

}  // namespace

size_t cursore_byte::riempi(const sorgente_byte& f, size_t n) {
    // What is left moves to the front, and a block's worth follows it.
    std::memmove(dati.get(), dati.get() + inizio, fine - inizio);
    posizione += inizio;
    fine -= inizio;
    inizio = 0;
    while (fine < n) {
        const size_t letti = f.leggi(posizione + fine, dati.get() + fine, blocco - fine);
        if (letti == 0) break;
        fine += letti;
    }
    return fine;
}

std::shared_ptr<const sorgente_byte> sorgente_in_memoria(std::string dati) {
    return std::make_shared<const sorgente_memoria>(std::move(dati));
}

profilo_scenario::profilo_scenario(std::string nome, std::shared_ptr<const sorgente_byte> file, int64_t righe,
                                   uint64_t inizio_colonna_1)
    : nome_(std::move(nome)), file_(std::move(file)), righe_(righe), inizio_colonna_1_(inizio_colonna_1) {}

profilo_scenario::profilo_scenario(std::string nome, std::shared_ptr<const sorgente_byte> file, int64_t righe,
                                   std::string tabella, int32_t lunghezza)
    : nome_(std::move(nome)),
      file_(std::move(file)),
      righe_(righe),
      inizio_colonna_1_(file_->dimensione() / 2),
      da_verificare_(attesa{std::move(tabella), lunghezza}) {}

void profilo_scenario::verifica_elementi() const {
    if (!da_verificare_) return;
    try {
        verifica_profilo(*file_, righe_);
    } catch (const formato_non_valido& e) {
        rifiuta(nome_, e.what());
    }
}

void profilo_scenario::verifica() const {
    if (!da_verificare_) return;
    conta_profilo conta;
    try {
        conta = verifica_profilo(*file_, righe_);
    } catch (const formato_non_valido& e) {
        rifiuta(nome_, e.what());
    }
    if (conta.elementi / 2 != righe_)
        rifiuta_righe(nome_, conta.elementi / 2, da_verificare_->tabella, da_verificare_->lunghezza);
    inizio_colonna_1_ = conta.inizio_colonna_1;
    da_verificare_.reset();
}

void profilo_scenario::scorri(const std::function<void()>& da_capo,
                              const std::function<void(int64_t, const riga_profilo*, size_t)>& usa) const {
    constexpr size_t lotto = 512;
    std::array<riga_profilo, lotto> letti;
    if (da_verificare_) {
        // The reading is the check: every element decoded once, and the two
        // columns must end, row for row, where column 1 starts and where the
        // file ends. Then the file is what a whole check finds: that many
        // valid elements, column 1 where it was taken to start.
        lettore l(*this);
        l.in_verifica_ = true;
        try {
            for (size_t n; (n = l.prossime(letti.data(), lotto)) != 0;)
                usa(l.indice() - static_cast<int64_t>(n), letti.data(), n);
            if (l.colonne_[0].qui() == inizio_colonna_1_ && l.colonne_[1].qui() == file_->dimensione()) {
                da_verificare_.reset();
                return;
            }
        } catch (const lettore::guasto&) {
        }
        // A fault, or column 1 elsewhere: the whole check says which.
        const uint64_t supposto = inizio_colonna_1_;
        verifica();
        if (inizio_colonna_1_ == supposto)
            rifiuta(nome_, "il file è cambiato durante la lettura" + al_byte(supposto));
        da_capo();
    }
    for (lettore l(*this); const size_t n = l.prossime(letti.data(), lotto);)
        usa(l.indice() - static_cast<int64_t>(n), letti.data(), n);
}

profilo_scenario::lettore::lettore(const profilo_scenario& p)
    : p_(p), colonne_{cursore_byte(0), cursore_byte(p.inizio_colonna_1_)} {}

valore_profilo profilo_scenario::lettore::prossimo(cursore_byte& c) {
    const size_t pronti = c.disponibili(*p_.file_, 10);
    const char* b = c.dati.get() + c.inizio;
    if (pronti >= 2) {
        switch (u16_in(b)) {
        case valore_profilo::doppio:
            if (pronti < 10) break;
            c.inizio += 10;
            return valore_profilo::da_doppio(std::bit_cast<double>(u64_in(b + 2)));
        case valore_profilo::vuoto:
            c.inizio += 2;
            return {};
        case valore_profilo::intero:
            if (pronti < 4) break;
            c.inizio += 4;
            return valore_profilo::da_intero(static_cast<int16_t>(u16_in(b + 2)));
        default: break;
        }
    }
    if (in_verifica_) throw guasto{};
    // The file was checked whole when it was opened: it has changed since.
    rifiuta(p_.nome_, "il file è cambiato durante la lettura" + al_byte(c.qui()));
}

void profilo_scenario::lettore::colonna(int c, riga_profilo* righe, size_t n) {
    cursore_byte& in = colonne_[c];
    size_t i = 0;
    while (i < n) {
        // The elements wholly in the buffer in a tight loop; the one that
        // straddles its end, and any fault, one at a time.
        const size_t pronti = in.disponibili(*p_.file_, 10);
        if (pronti >= 10) {
            const char* const base = in.dati.get() + in.inizio;
            const char* const ultimo = base + pronti - 10;
            const char* b = base;
            for (; i < n && b <= ultimo; ++i) {
                // Four doubles in a row (a plan's points) at once.
                while (i + 4 <= n && b + 30 <= ultimo && u16_in(b) == valore_profilo::doppio &&
                       u16_in(b + 10) == valore_profilo::doppio && u16_in(b + 20) == valore_profilo::doppio &&
                       u16_in(b + 30) == valore_profilo::doppio) {
                    for (int k = 0; k < 4; ++k, ++i, b += 10)
                        righe[i][c] = valore_profilo::da_doppio(std::bit_cast<double>(u64_in(b + 2)));
                }
                if (i == n || b > ultimo) break;
                const uint16_t tag = u16_in(b);
                if (tag == valore_profilo::doppio) {
                    righe[i][c] = valore_profilo::da_doppio(std::bit_cast<double>(u64_in(b + 2)));
                    b += 10;
                } else if (tag == valore_profilo::vuoto) {
                    righe[i][c] = {};
                    b += 2;
                } else if (tag == valore_profilo::intero) {
                    righe[i][c] = valore_profilo::da_intero(static_cast<int16_t>(u16_in(b + 2)));
                    b += 4;
                } else {
                    break;
                }
            }
            in.inizio += static_cast<size_t>(b - base);
            if (b > base) continue;
        }
        if (i < n) righe[i++][c] = prossimo(in);
    }
}

size_t profilo_scenario::lettore::prossime(riga_profilo* righe, size_t n) {
    const size_t quante = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), p_.righe_ - indice_));
    colonna(0, righe, quante);
    colonna(1, righe, quante);
    indice_ += static_cast<int64_t>(quante);
    return quante;
}

bool profilo_scenario::lettore::prossima(riga_profilo& riga) {
    if (indice_ >= p_.righe_) return false;
    riga[0] = prossimo(colonne_[0]);
    riga[1] = prossimo(colonne_[1]);
    ++indice_;
    return true;
}

scenario decodifica_scenario(const nomi_scenario& nomi, const contenuti_scenario& dati, controllo_profilo controllo) {
    return decodifica(nomi, dati.celle, dati.tabella, dati.profilo ? sorgente_in_memoria(*dati.profilo) : nullptr,
                      controllo);
}

profilo_scenario profilo_di(const std::string& nome, std::string dati, int64_t righe) {
    const auto file = sorgente_in_memoria(std::move(dati));
    conta_profilo conta;
    try {
        conta = verifica_profilo(*file, righe);
    } catch (const formato_non_valido& e) {
        rifiuta(nome, e.what());
    }
    if (conta.elementi / 2 != righe)
        rifiuta(nome, std::to_string(conta.elementi / 2) + " righe invece di " + std::to_string(righe));
    return profilo_scenario(nome, file, righe, conta.inizio_colonna_1);
}

std::string leggi_file_scenario(const std::string& percorso, uint64_t massimo) {
    const auto file = apri_file_scenario(percorso, massimo);
    std::string dati(static_cast<size_t>(file->dimensione()), '\0');
    const size_t letti = dati.empty() ? 0 : file->leggi(0, dati.data(), dati.size());
    if (letti != dati.size()) rifiuta(percorso, "lettura interrotta" + al_byte(letti));
    return dati;
}

scenario leggi_scenario(const nomi_scenario& nomi, bool con_profilo, controllo_profilo controllo) {
    const std::string celle = leggi_file_scenario(nomi.celle, byte_massimi_celle);
    const std::string tabella = leggi_file_scenario(nomi.tabella, byte_massimi_tabella);
    std::shared_ptr<const sorgente_byte> profilo;
    if (con_profilo) profilo = apri_file_scenario(nomi.profilo, byte_massimi_profilo);
    return decodifica(nomi, celle, tabella, profilo, controllo);
}
