#include "file_scenario.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "code_pass/codici_identita.h"
#include "output/formato.h"
#include "platform/piattaforma.h"
#include "records/nomi_file.h"
#include "records/posizioni.h"
#include "platform/percorso.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t marcatore_celle = 5121;    // valore_1 of cell 1 in every stamped build
constexpr int16_t marcatore_tabella = 610;   // numero_a of entry 85 in every stamped build
constexpr int32_t tratto_oltre_la_fine = 7000;

[[noreturn]] void rifiuta(const std::string& file, const std::string& cosa) {
    throw file_illeggibile(file + ": " + cosa);
}

std::string al_byte(uint64_t offset) { return " (al byte " + std::to_string(offset) + ")"; }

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
    if (s.celle.size() < 2) return;
    if (s.celle[1].valore_1 != marcatore_celle)
        rifiuta(s.nomi.celle, "non è un file delle celle di uno scenario: manca il marcatore 5121 della cella 1" +
                                  al_byte(byte_cella + 1));
    const auto inizi = inizi_voci(s.tabella);
    const voce_stazione& v85 = s.tabella[voce_scenario];
    if (v85.numero_a != marcatore_tabella)
        rifiuta(s.nomi.tabella, "non è un file della tabella di uno scenario: manca il marcatore 610 della voce 85" +
                                    al_byte(inizi[voce_scenario] + 16 + v85.nome_voce.size()));
}

/// The cells, the table and the profile must come from one build.
void controlla_coerenza(const scenario& s) {
    const auto inizi = inizi_voci(s.tabella);
    const int64_t lunghezza = s.tabella[voce_generale].fine_m;
    const int64_t celle_attese = dividi_arrotonda(lunghezza + tratto_oltre_la_fine, metri_per_cella) + 1;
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

    if (s.profilo) {
        const int64_t righe_attese = lunghezza + tratto_oltre_la_fine + 1;
        if (static_cast<int64_t>(s.profilo->size()) != righe_attese)
            throw file_illeggibile(s.nomi.profilo + ": " + std::to_string(s.profilo->size()) +
                                   " righe, ma la linea di " + std::to_string(lunghezza) + " m della tabella " +
                                   s.nomi.tabella + " ne vuole " + std::to_string(righe_attese) +
                                   ": i file sono di due scenari diversi");
    }
}

}  // namespace

nomi_scenario nomi_in_cartella(const std::string& cartella, const std::string& nome, const std::string& numero) {
    stato_compilazione s;
    s.cartella = cartella;
    s.nome_scenario = nome;
    s.numero_treno = numero;
    return {percorso_celle(s), percorso_tabella(s), percorso_profilo_linea(s)};
}

scenario decodifica_scenario(const nomi_scenario& nomi, const contenuti_scenario& dati) {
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
    if (dati.celle.size() % byte_cella != 0)
        rifiuta(nomi.celle, "file troncato: " + std::to_string(dati.celle.size()) + " byte, non un multiplo di 15" +
                                al_byte(dati.celle.size() - dati.celle.size() % byte_cella));
    s.celle = decodifica(nomi.celle, dati.celle, decodifica_celle);
    s.tabella = decodifica(nomi.tabella, dati.tabella, decodifica_tabella);
    if (dati.profilo) s.profilo = decodifica(nomi.profilo, *dati.profilo, decodifica_profilo);
    controlla_marcatori(s);
    controlla_coerenza(s);
    return s;
}

std::string leggi_file_scenario(const std::string& percorso, uint64_t massimo) {
    std::error_code ec;
    const auto stato = fs::status(piattaforma::percorso_utf8(percorso), ec);
    if (!fs::exists(stato)) rifiuta(percorso, "file mancante");
    if (fs::is_directory(stato)) rifiuta(percorso, "è una cartella, non un file");
    if (!fs::is_regular_file(stato)) rifiuta(percorso, "non è un file regolare");
    const uintmax_t dimensione = fs::file_size(piattaforma::percorso_utf8(percorso), ec);
    if (ec) rifiuta(percorso, "dimensione illeggibile: " + ec.message());
    if (dimensione > massimo)
        rifiuta(percorso, "file troppo grande: " + std::to_string(dimensione) +
                              " byte, più di quanti ne scriva il generatore (" + std::to_string(massimo) + ")" +
                              al_byte(massimo));
    std::ifstream in(piattaforma::percorso_utf8(percorso), std::ios::binary);
    if (!in) rifiuta(percorso, "impossibile aprirlo in lettura");
    std::string dati(static_cast<size_t>(dimensione), '\0');
    in.read(dati.data(), static_cast<std::streamsize>(dati.size()));
    if (static_cast<uintmax_t>(in.gcount()) != dimensione) rifiuta(percorso, "lettura interrotta" + al_byte(in.gcount()));
    return dati;
}

scenario leggi_scenario(const nomi_scenario& nomi, bool con_profilo) {
    contenuti_scenario dati;
    dati.celle = leggi_file_scenario(nomi.celle, byte_massimi_celle);
    dati.tabella = leggi_file_scenario(nomi.tabella, byte_massimi_tabella);
    if (con_profilo) dati.profilo = leggi_file_scenario(nomi.profilo, byte_massimi_profilo);
    return decodifica_scenario(nomi, dati);
}
