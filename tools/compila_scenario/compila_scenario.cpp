#include "compila_scenario.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "driver/genera_scenario.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "file_di_compilazione.h"
#include "driver/memorizza_percorso.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"
#include "platform/percorso.h"

namespace fs = std::filesystem;

namespace {

std::string tra_apici(const std::string& testo) { return "'" + testo + "'"; }

// The reader sees only blanks and line ends in such a document: no field at all.
bool senza_campi(const std::string& testo) {
    return testo.find_first_not_of(" \r\n") == std::string::npos;
}

// Without trailing separators, as the file-name rule expects (a root keeps one).
std::string cartella_senza_separatore(std::string cartella) {
    auto separatore = [](char c) { return c == '/' || c == piattaforma::separatore[0]; };
    while (cartella.size() > 1 && separatore(cartella.back())) cartella.pop_back();
    return cartella;
}

void controlla_identita(const std::string& valore, const char* opzione) {
    if (valore.empty()) throw errore_di_uso(std::string(opzione) + " non puo' essere vuoto");
    // A separator would put the files outside the output folder.
    if (valore.find_first_of("/\\") != std::string::npos)
        throw errore_di_uso(std::string(opzione) + " " + tra_apici(valore) + " contiene un separatore di cartelle");
}

void controlla_opzioni(const opzioni_compilazione& o) {
    controlla_identita(o.nome, "--nome");
    controlla_identita(o.numero, "--treno");
    if (o.cartella.empty()) throw errore_di_uso("la cartella di uscita non puo' essere vuota");
    std::error_code ec;
    auto stato = fs::status(piattaforma::percorso_utf8(o.cartella), ec);
    if (!fs::exists(stato)) throw errore_di_uso("la cartella di uscita " + tra_apici(o.cartella) + " non esiste");
    if (!fs::is_directory(stato))
        throw errore_di_uso(tra_apici(o.cartella) + " non e' una cartella: -o vuole la cartella dei file binari");
}

bool stesso_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    bool uguali = fs::equivalent(piattaforma::percorso_utf8(a), piattaforma::percorso_utf8(b), ec);
    return !ec && uguali;
}

// The chain writes each binary file with create, delete, write: it must never
// do that to one of the author's documents, nor through a symbolic link
// (whose target may lie outside the output folder), nor twice to one name.
void controlla_uscite(const std::vector<std::string>& uscite, const opzioni_compilazione& o) {
    std::set<std::string> viste;
    for (const std::string& uscita : uscite) {
        if (!viste.insert(uscita).second)
            throw errore_di_uso("con --nome " + tra_apici(o.nome) + " e --treno " + tra_apici(o.numero) +
                                " due file binari avrebbero lo stesso nome " + tra_apici(uscita));
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(piattaforma::percorso_utf8(uscita), ec)))
            throw errore_di_uso("il file di uscita " + tra_apici(uscita) +
                                " e' un collegamento simbolico: toglilo o scegli un'altra cartella");
        for (const auto& [documento, quale] : {std::pair{o.linea, "della linea"}, std::pair{o.treno, "del treno"}})
            if (stesso_file(uscita, documento))
                throw errore_di_uso("il file di uscita " + tra_apici(uscita) + " e' il documento " + quale + " " +
                                    tra_apici(documento) + ": scegli un'altra cartella (-o) o un altro nome");
    }
}

// The document the compiler read under its own name, as the author named it.
std::string documento_dell_autore(const stato_compilazione& s, const opzioni_compilazione& o) {
    if (s.documento_errore.empty()) return "";
    if (s.documento_errore == percorso_linea_txt(s)) return o.linea;
    if (s.documento_errore == percorso_treno_txt(s)) return o.treno;
    return s.documento_errore;
}

bool compilazione_riuscita(const stato_compilazione& s) {
    return s.codice_errore == codice::nessuno && !s.celle.empty();
}

const char* const nessuna_cella =
    "errore: la compilazione non ha creato celle (manca la lunghezza della linea?); nessun file scritto";

std::string riga_esito(const stato_compilazione& s, const opzioni_compilazione& o) {
    return compilazione_riuscita(s) ? riga_di_riassunto(conta(s)) : riga_di_errore(s, o);
}

}  // namespace

conteggi_scenario conta(const stato_compilazione& s) {
    conteggi_scenario c;
    c.celle = static_cast<int64_t>(s.celle.size());
    // Stations take entries 1 upward, strictly below the first board text.
    const int32_t limite = std::min<int32_t>(s.prossima_indicazione, voce_progressiva_tre - 1);
    for (int32_t n = 1; n < limite; ++n)
        if (!(s.tabella_stazioni[static_cast<size_t>(n)] == voce_stazione{})) ++c.stazioni;
    c.segnali = std::count_if(s.celle.begin(), s.celle.end(),
                              [](const cella& x) { return x.tipo_cella == cella_segnale; });
    c.codici_posati = s.codici_posati;
    return c;
}

std::string leggi_documento_autore(const std::string& percorso, const std::string& quale) {
    const std::string documento = "il documento " + quale + " " + tra_apici(percorso);
    std::error_code ec;
    auto stato = fs::status(piattaforma::percorso_utf8(percorso), ec);
    // A folder on the way that may not be searched is not a missing document.
    if (ec && ec != std::errc::no_such_file_or_directory) throw errore_di_uso(documento + ": " + ec.message());
    if (!fs::exists(stato)) throw errore_di_uso(documento + " non esiste");
    if (fs::is_directory(stato)) throw errore_di_uso(documento + " e' una cartella, non un file di testo");
    if (!fs::is_regular_file(stato)) throw errore_di_uso(documento + " non e' un file normale");
    uintmax_t dimensione = fs::file_size(piattaforma::percorso_utf8(percorso), ec);
    if (!ec && dimensione > byte_massimi_documento)
        throw errore_di_uso(documento + " e' troppo grande (" + std::to_string(dimensione) + " byte, al massimo " +
                            std::to_string(byte_massimi_documento) + ")");
    std::string testo;
    try {
        testo = piattaforma::disco().leggi(percorso);
    } catch (const piattaforma::errore_file& e) {
        throw errore_di_uso(e.what());
    }
    if (testo.size() > byte_massimi_documento)
        throw errore_di_uso(documento + " e' troppo grande (al massimo " + std::to_string(byte_massimi_documento) +
                            " byte)");
    if (testo.find('\0') != std::string::npos)
        throw errore_di_uso(documento + " contiene byte nulli: non e' testo a un byte per carattere (UTF-16?)");
    if (senza_campi(testo)) throw errore_di_uso(documento + " e' vuoto");
    return testo;
}

std::vector<std::string> percorsi_uscita(const stato_compilazione& s, bool profilo) {
    std::vector<std::string> uscite;
    if (profilo) uscite.push_back(percorso_profilo_linea(s));
    uscite.push_back(percorso_tabella(s));
    uscite.push_back(percorso_celle(s));
    return uscite;
}

std::string riga_di_errore(const stato_compilazione& s, const opzioni_compilazione& o) {
    if (s.codice_errore == codice::nessuno) return s.celle.empty() ? nessuna_cella : "";
    const std::string documento = documento_dell_autore(s, o);
    std::string luogo;
    if (!documento.empty()) luogo = s.riga_errore > 0 ? documento + ":" + std::to_string(s.riga_errore) + ": "
                                                      : documento + ": ";
    return luogo + rapporto_errore_build(s);
}

std::string riga_di_riassunto(const conteggi_scenario& c) {
    return "compilato senza errori: celle " + std::to_string(c.celle) + ", stazioni " + std::to_string(c.stazioni) +
           ", segnali " + std::to_string(c.segnali) + ", punti di codice posati dal passo " +
           std::to_string(c.codici_posati);
}

std::string rapporto_json(const stato_compilazione& s, const opzioni_compilazione& o,
                          const std::vector<std::string>& file_scritti) {
    nlohmann::ordered_json j;
    const bool errore = s.codice_errore != codice::nessuno;
    const std::string documento = documento_dell_autore(s, o);
    j["codice_errore"] = s.codice_errore;
    j["posizione_errore"] = errore ? nlohmann::ordered_json(s.posizione_errore) : nullptr;
    j["messaggio"] = errore                ? nlohmann::ordered_json(significato_errore(s.codice_errore))
                     : s.celle.empty() ? nlohmann::ordered_json(nessuna_cella)
                                       : nullptr;
    j["documento"] = documento.empty() ? nullptr : nlohmann::ordered_json(documento);
    j["riga"] = documento.empty() || s.riga_errore <= 0 ? nullptr : nlohmann::ordered_json(s.riga_errore);
    const conteggi_scenario c = conta(s);
    j["celle"] = c.celle;
    j["stazioni"] = c.stazioni;
    j["segnali"] = c.segnali;
    j["codici_posati"] = c.codici_posati;
    j["file_scritti"] = file_scritti;
    j["rapporto"] = riga_esito(s, o);
    // Paths and texts are bytes, not always UTF-8: such bytes become U+FFFD
    // rather than making the report fail.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int compila_scenario(stato_compilazione& s, const opzioni_compilazione& o, std::ostream& out, std::ostream& err) {
    try {
        controlla_opzioni(o);
        std::string linea = leggi_documento_autore(o.linea, "della linea");
        std::string treno = leggi_documento_autore(o.treno, "del treno");

        s.nome_scenario = o.nome;
        s.numero_treno = o.numero;
        s.cartella = cartella_senza_separatore(o.cartella);
        const std::vector<std::string> uscite = percorsi_uscita(s, o.profilo);
        controlla_uscite(uscite, o);

        // The documents stand in memory under the names the compiler reads;
        // only the binary files reach the disk.
        file_di_compilazione file(piattaforma::disco());
        file.presenta_documento(percorso_linea_txt(s), std::move(linea));
        file.presenta_documento(percorso_treno_txt(s), std::move(treno));
        for (const std::string& uscita : uscite) file.consenti_uscita(uscita);
        s.file = &file;
        memorizza_percorso(s, o.profilo ? 1 : 0);
        s.file = nullptr;

        const bool riuscita = compilazione_riuscita(s);
        if (o.json) out << rapporto_json(s, o, file.file_scritti()) << '\n';
        else (riuscita ? out : err) << riga_esito(s, o) << '\n';
        return riuscita ? uscita_compilato : uscita_errore_build;
    } catch (const std::exception& e) {
        s.file = nullptr;
        err << "compila_scenario: " << e.what() << '\n';
        return uscita_uso;
    }
}
