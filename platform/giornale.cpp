/*
 * Turns a journal into its text form and parses that text back. testo_giornale writes a header, a
 * direction line, the entry count, three length-prefixed names per entry, and a closing line.
 * leggi_giornale consumes the same parts in the same order from a view that shrinks as togli and
 * leggi_nome advance it. It rejects anything malformed, a count outside 1..64, oversized names,
 * and names that leave the folder.
 */
#include "giornale.h"

#include <charconv>

namespace piattaforma {

namespace {

// Header line, direction line, then per entry three names, each as its
// length in decimal, a blank, its bytes and LF; the last line closes it.
constexpr std::string_view intestazione = "giornale dello scenario 1\n";
constexpr std::string_view avanti = "avanti\n";
constexpr std::string_view indietro = "indietro\n";
constexpr std::string_view chiusura = "fine\n";
// leggi_giornale refuses a count of 0 or above this.
constexpr size_t voci_massime = 64;
// leggi_nome refuses a longer name before copying any bytes.
constexpr size_t nome_massimo = 4096;

// The name "a.dat" becomes "5 a.dat\n". The length counts bytes, so the reader takes exactly that
// many, whatever they contain.
void aggiungi_nome(std::string& testo, const std::string& nome) {
    testo += std::to_string(nome.size());
    testo += ' ';
    testo += nome;
    testo += '\n';
}

// On a mismatch the view is left untouched, so the caller can try another prefix.
bool togli(std::string_view& testo, std::string_view atteso) {
    if (testo.substr(0, atteso.size()) != atteso) return false;
    testo.remove_prefix(atteso.size());
    return true;
}

std::optional<std::string> leggi_nome(std::string_view& testo) {
    size_t lunghezza = 0;
    // from_chars takes only digits here: no sign and no leading blank. A value too large for
    // size_t gives an error code.
    auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), lunghezza);
    if (errore != std::errc{} || fine == testo.data() || lunghezza > nome_massimo) return std::nullopt;
    testo.remove_prefix(static_cast<size_t>(fine - testo.data()));
    // The size check keeps testo[lunghezza] in range, and the name must be followed by LF.
    if (!togli(testo, " ") || testo.size() < lunghezza + 1 || testo[lunghezza] != '\n') return std::nullopt;
    std::string nome(testo.substr(0, lunghezza));
    testo.remove_prefix(lunghezza + 1);
    return nome;
}

// A bare name of a file in the folder: no separator, not the folder itself.
bool nome_nella_cartella(const std::string& nome) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would stop before it.
    return !nome.empty() && nome != "." && nome != ".." && nome.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

bool e_file_del_giornale(std::string_view nome) {
    // substr on a shorter name returns the whole name, so the comparison simply fails.
    return nome == nome_giornale || nome.substr(0, prefisso_temporaneo.size()) == prefisso_temporaneo;
}

std::string testo_giornale(const giornale& g) {
    std::string testo(intestazione);
    testo += g.indietro ? indietro : avanti;
    testo += std::to_string(g.voci.size());
    testo += '\n';
    for (const voce_giornale& v : g.voci) {
        aggiungi_nome(testo, v.posto);
        aggiungi_nome(testo, v.nuovo);
        aggiungi_nome(testo, v.vecchio);
    }
    testo += chiusura;
    return testo;
}

std::optional<giornale> leggi_giornale(std::string_view testo) {
    giornale g;
    if (!togli(testo, intestazione)) return std::nullopt;
    if (togli(testo, indietro)) g.indietro = true;
    else if (!togli(testo, avanti)) return std::nullopt;
    size_t voci = 0;
    auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), voci);
    if (errore != std::errc{} || fine == testo.data() || voci == 0 || voci > voci_massime) return std::nullopt;
    testo.remove_prefix(static_cast<size_t>(fine - testo.data()));
    if (!togli(testo, "\n")) return std::nullopt;
    for (size_t i = 0; i < voci; ++i) {
        auto posto = leggi_nome(testo);
        // Each name is read only if the one before it was read, so the single check below covers
        // all three.
        auto nuovo = posto ? leggi_nome(testo) : std::nullopt;
        auto vecchio = nuovo ? leggi_nome(testo) : std::nullopt;
        if (!vecchio) return std::nullopt;
        // The journal moves only the set writer's own files onto scenario names.
        if (!nome_nella_cartella(*posto) || e_file_del_giornale(*posto)) return std::nullopt;
        if (!nome_nella_cartella(*nuovo) || nuovo->substr(0, prefisso_temporaneo.size()) != prefisso_temporaneo)
            return std::nullopt;
        // An empty vecchio means there was no earlier file.
        if (!vecchio->empty() && (!nome_nella_cartella(*vecchio) ||
                                  vecchio->substr(0, prefisso_temporaneo.size()) != prefisso_temporaneo))
            return std::nullopt;
        g.voci.push_back({std::move(*posto), std::move(*nuovo), std::move(*vecchio)});
    }
    // The closing line must end the text exactly; any trailing byte rejects it.
    if (testo != chiusura) return std::nullopt;
    return g;
}

}  // namespace piattaforma
