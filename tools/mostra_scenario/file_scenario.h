// The three binary files of one built scenario, read and checked: each file
// through the project's own checked decoder, then against each other, so
// that a listing is never made from a truncated, foreign or mismatched file.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/formato.h"
#include "records/records.h"
#include "records/regole.h"

/// A file that cannot be shown: the message names the file and, where the
/// fault lies inside it, the byte offset.
struct file_illeggibile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Where the three files of one scenario are, by the builder's file-name rule.
struct nomi_scenario {
    std::string celle;     // NOME_NUMERO.dat
    std::string tabella;   // NOME_NUMERO.sim
    std::string profilo;   // NOME_linea.dat
};

nomi_scenario nomi_in_cartella(const std::string& cartella, const std::string& nome, const std::string& numero);

/// The largest file the builder can write of each kind (a line of at most
/// 1000000 m, texts of at most 65535 bytes): anything larger is refused
/// before it is read.
inline constexpr uint64_t byte_massimi_celle = byte_cella * (ultima_cella_massima + 1);
inline constexpr uint64_t byte_massimi_tabella = voci_tabella * (byte_voce_fissi + byte_massimi_testo);
inline constexpr uint64_t byte_massimi_profilo = 2 * righe_massime_profilo * byte_massimi_elemento_profilo;
static_assert(byte_massimi_celle == 15u * (20140u + 1u) && byte_massimi_profilo == 2u * 1007001u * 10u);

/// Where the bytes of a scenario file come from: the file itself, kept open
/// as long as the scenario is shown (a build that puts new files in place
/// meanwhile does not change what is read), or bytes in memory.
class sorgente_byte {
public:
    virtual ~sorgente_byte() = default;
    virtual uint64_t dimensione() const = 0;
    /// Up to `n` bytes from `posizione` on into `dove`; how many were read
    /// (fewer only at the end). Throws file_illeggibile when the read fails.
    virtual size_t leggi(uint64_t posizione, char* dove, size_t n) const = 0;
};

/// Bytes in memory as a source.
std::shared_ptr<const sorgente_byte> sorgente_in_memoria(std::string dati);

/// A window on a source, read a block at a time: what the profile's readers
/// step through, so that a file of any size takes one block of memory.
struct cursore_byte {
    static constexpr size_t blocco = 64 * 1024;
    explicit cursore_byte(uint64_t da) : posizione(da) {}
    /// Bytes at hand from `inizio`: at least `n` (at most 16), unless the source ends first.
    size_t disponibili(const sorgente_byte& f, size_t n) { return fine - inizio >= n ? fine - inizio : riempi(f, n); }
    size_t riempi(const sorgente_byte& f, size_t n);
    /// The file offset of the next byte.
    uint64_t qui() const { return posizione + inizio; }

    uint64_t posizione;  // in the source, of the buffer's first byte
    size_t inizio = 0, fine = 0;
    std::unique_ptr<char[]> dati = std::make_unique<char[]>(blocco);
};

/// When the line profile is checked whole: as the scenario is read (each of
/// its elements decoded once for the check, and again by whatever reads its
/// rows), or on its first reading in order, by that reading itself.
enum class controllo_profilo { alla_lettura_del_file, alla_prima_lettura };

/// The line profile of a scenario: checked whole, either while it was read or
/// on its first reading, and never held. Its rows are read again from the
/// file, in order and a buffer at a time, whenever they are needed, so that
/// memory does not grow with the line.
class profilo_scenario {
public:
    /// A profile checked whole, with `righe` rows and column 1 from `inizio_colonna_1`.
    profilo_scenario(std::string nome, std::shared_ptr<const sorgente_byte> file, int64_t righe,
                     uint64_t inizio_colonna_1);
    /// A profile still to check, that the table `tabella` (a line of
    /// `lunghezza` m) wants `righe` rows of: column 1 is taken to start
    /// halfway through the file, as a build writes it, until the check says
    /// otherwise.
    profilo_scenario(std::string nome, std::shared_ptr<const sorgente_byte> file, int64_t righe,
                     std::string tabella, int32_t lunghezza);

    /// The number of rows (the file's elements / 2; for a profile still to
    /// check, the rows the table wants, which the check holds it to).
    int64_t size() const { return righe_; }

    /// Checks the whole file now, when it was not yet: refused (file_illeggibile)
    /// with the very words reading the scenario with the check would have had.
    void verifica() const;
    /// Only the elements (every tag, the length, the two columns alike), not
    /// the rows the table wants; what a fault found elsewhere waits for.
    void verifica_elementi() const;
    bool verificato() const { return !da_verificare_.has_value(); }

    /// Every row once, in order, a batch at a time, into `usa(prima, righe, n)`.
    /// A profile still to check is checked by this same reading, each element
    /// decoded once: a fault refuses it as verifica() does, once some rows have
    /// already gone to `usa`, so that nothing may be shown before this returns.
    /// When column 1 turns out not to start halfway (a file no build writes,
    /// valid all the same), `da_capo()` is called and the rows come again
    /// from row 0.
    void scorri(const std::function<void()>& da_capo,
                const std::function<void(int64_t, const riga_profilo*, size_t)>& usa) const;

    /// The rows in order from row 0, both columns at once.
    class lettore {
    public:
        explicit lettore(const profilo_scenario& p);
        /// The next row into `riga`; false after the last.
        bool prossima(riga_profilo& riga);
        /// The next rows, at most `n`, into `righe`; how many (0 after the last).
        size_t prossime(riga_profilo* righe, size_t n);
        /// The index of the row the next call gives.
        int64_t indice() const { return indice_; }

    private:
        friend class profilo_scenario;
        struct guasto {};  // a fault met while the reading is the check
        valore_profilo prossimo(cursore_byte& c);
        void colonna(int c, riga_profilo* righe, size_t n);

        const profilo_scenario& p_;
        cursore_byte colonne_[2];
        int64_t indice_ = 0;
        bool in_verifica_ = false;
    };
    /// A profile still to check is checked whole first.
    lettore righe() const {
        verifica();
        return lettore(*this);
    }

private:
    /// What a profile still to check is held to.
    struct attesa {
        std::string tabella;
        int32_t lunghezza = 0;
    };

    std::string nome_;
    std::shared_ptr<const sorgente_byte> file_;
    int64_t righe_;
    mutable uint64_t inizio_colonna_1_;
    mutable std::optional<attesa> da_verificare_;
};

/// The decoded records of one scenario.
struct scenario {
    nomi_scenario nomi;
    std::vector<cella> celle;
    std::array<voce_stazione, voci_tabella> tabella{};
    std::optional<profilo_scenario> profilo;  // none for a build without the line profile
};

/// The files' contents, already in memory.
struct contenuti_scenario {
    std::string celle;
    std::string tabella;
    std::optional<std::string> profilo;
};

/// Decodes and cross-checks contents already read; throws file_illeggibile.
scenario decodifica_scenario(const nomi_scenario& nomi, const contenuti_scenario& dati,
                             controllo_profilo controllo = controllo_profilo::alla_lettura_del_file);

/// The line profile of a plan's file bytes, checked as a scenario's is, for
/// a plan of `righe` rows; throws file_illeggibile naming `nome`.
profilo_scenario profilo_di(const std::string& nome, std::string dati, int64_t righe);

/// Reads one whole file, refusing a missing one, a folder, or one larger
/// than `massimo` bytes; throws file_illeggibile.
std::string leggi_file_scenario(const std::string& percorso, uint64_t massimo);

/// Reads and checks the files of a scenario; without the profile when
/// `con_profilo` is false. The cells and the table are read whole (each at
/// most a few megabytes); the profile is read as a stream and kept open.
/// With controllo_profilo::alla_prima_lettura, a profile whose size fits the
/// rows the table wants is checked by its first reading instead (scorri(),
/// or righe()), in the same words and order: a fault in its elements still
/// comes before a missing marker or files of two scenarios.
scenario leggi_scenario(const nomi_scenario& nomi, bool con_profilo,
                        controllo_profilo controllo = controllo_profilo::alla_lettura_del_file);
