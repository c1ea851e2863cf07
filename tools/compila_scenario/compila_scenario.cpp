#include "compila_scenario.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "driver/genera_scenario.h"
#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "codifica.h"
#include "file_di_compilazione.h"
#include "code_pass/codici_identita.h"
#include "driver/memorizza_percorso.h"
#include "platform/console.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"
#include "platform/percorso.h"
#include "tools/comune/nomi.h"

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

// The command prompt's trap: in -o "C:\uscita\" the backslash makes the
// closing quote part of the argument, which reaches the tool as
// 'C:\uscita"' (with any arguments after it). No folder name holds a quote.
std::string consiglio_virgolette(const std::string& percorso) {
    const size_t virgolette = percorso.find('"');
    if (virgolette == std::string::npos || virgolette == 0) return "";
    return ": una barra rovesciata subito prima delle virgolette di chiusura le fa entrare nel nome; togli la barra "
           "finale (scrivi \"" + percorso.substr(0, virgolette) + "\")";
}

void controlla_identita(const std::string& valore, const char* opzione) {
    if (valore.empty()) throw errore_di_uso(std::string(opzione) + " non può essere vuoto");
    // A separator would put the files outside the output folder.
    if (valore.find_first_of("/\\") != std::string::npos)
        throw errore_di_uso(std::string(opzione) + " " + tra_apici(valore) + " contiene un separatore di cartelle");
}

// The options once every default is resolved.
struct scelte {
    std::string cartella;
    std::string nome;
    std::string numero;
    bool nomi_incorporati = false;  // neither given nor taken from the documents' names
};

void controlla_scelte(const scelte& c) {
    controlla_identita(c.nome, "--nome");
    controlla_identita(c.numero, "--treno");
    if (c.cartella.empty()) throw errore_di_uso("la cartella di uscita non può essere vuota");
    std::error_code ec;
    auto stato = fs::status(piattaforma::percorso_utf8(c.cartella), ec);
    if (!fs::exists(stato))
        throw errore_di_uso("la cartella di uscita " + tra_apici(c.cartella) + " non esiste" +
                            consiglio_virgolette(c.cartella));
    if (!fs::is_directory(stato))
        throw errore_di_uso(tra_apici(c.cartella) + " non è una cartella: -o vuole la cartella dei file binari");
}

// The folder part of a path as given, "." for none.
std::string cartella_di(const std::string& percorso) {
    const size_t barra = percorso.find_last_of(std::string("/") + piattaforma::separatore);
    if (barra == std::string::npos) return ".";
    if (barra == 0) return percorso.substr(0, 1);
    // "C:\x.txt": the drive's root keeps its separator.
    if (barra == 2 && percorso[1] == ':') return percorso.substr(0, 3);
    return percorso.substr(0, barra);
}

// The file-name part of a path as given.
std::string nome_di(const std::string& percorso) {
    const size_t barra = percorso.find_last_of(std::string("/") + piattaforma::separatore);
    return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

scelte risolvi(const opzioni_compilazione& o) {
    scelte c;
    const identita_dai_nomi dai_nomi = identita_da_documenti(o.linea, o.treno);
    c.nome = o.nome.value_or(dai_nomi.nome.empty() ? std::string(nome_scenario_fisso) : dai_nomi.nome);
    c.numero = o.numero.value_or(dai_nomi.numero.empty() ? std::string(numero_treno_fisso) : dai_nomi.numero);
    c.nomi_incorporati = !o.nome && !o.numero && dai_nomi.nome.empty() && dai_nomi.numero.empty();
    c.cartella = o.cartella.value_or(o.accanto_ai_documenti ? cartella_di(o.linea) : std::string("."));
    return c;
}

// Whether the builder itself lies in the folder: its own scenario's files are there.
bool cartella_del_generatore(const std::string& cartella) {
    for (const char* programma : {"genera_scenario.exe", "genera_scenario"}) {
        std::error_code ec;
        if (fs::is_regular_file(piattaforma::percorso_utf8(cartella) / programma, ec)) return true;
    }
    return false;
}

using comune::finisce_con;
using comune::stesso_file;

// The chain replaces each binary file: it must never replace one of the
// author's documents, nor a symbolic link (the author may have meant its
// target, outside the output folder), nor write twice to one name.
void controlla_uscite(const std::vector<std::string>& uscite, const opzioni_compilazione& o, const scelte& c) {
    std::set<std::string> viste;
    for (const std::string& uscita : uscite) {
        if (!viste.insert(uscita).second)
            throw errore_di_uso("con --nome " + tra_apici(c.nome) + " e --treno " + tra_apici(c.numero) +
                                " due file binari avrebbero lo stesso nome " + tra_apici(uscita));
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(piattaforma::percorso_utf8(uscita), ec)))
            throw errore_di_uso("il file di uscita " + tra_apici(uscita) +
                                " è un collegamento simbolico: toglilo o scegli un'altra cartella");
        for (const auto& [documento, quale] : {std::pair{o.linea, "della linea"}, std::pair{o.treno, "del treno"}})
            if (stesso_file(uscita, documento))
                throw errore_di_uso("il file di uscita " + tra_apici(uscita) + " è il documento " + quale + " " +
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

// A folder the tool chose, in full, so that the author finds it.
std::string percorso_intero(const std::string& cartella) {
    std::error_code ec;
    const fs::path intero = fs::absolute(piattaforma::percorso_utf8(cartella), ec).lexically_normal();
    if (ec) return cartella;
    const std::u8string u = intero.u8string();
    std::string testo(u.begin(), u.end());
    while (testo.size() > 1 && (testo.back() == '/' || testo.back() == '\\') && testo[testo.size() - 2] != ':')
        testo.pop_back();
    return testo;
}

const char* const nessuna_cella =
    "la compilazione non ha creato celle (manca la lunghezza della linea?); nessun file scritto";

// Where a finding sorts: line document, train document, no document.
int ordine_documento(const voce_rapporto& v, const opzioni_compilazione& o) {
    if (v.documento.empty()) return 2;
    return v.documento == o.linea ? 0 : 1;
}

// The build error's own words: its meaning, and for a run-time failure its reason.
std::string messaggio_build(const stato_compilazione& s, int32_t codice) {
    std::string m = significato_errore(codice);
    if (codice == codice::guasto && !s.motivo_guasto.empty()) m += ": " + s.motivo_guasto;
    return m;
}

/// The build errors whose line takes the check's words: a run-time failure
/// and stations too close have only a heading of their own.
bool parla_la_verifica(int32_t c) { return c == codice::guasto || c == codice::stazioni_vicine; }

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

namespace {

// The document's bytes, refusing what is not a readable regular file of a sensible size.
std::string leggi_grezzo(const std::string& percorso, const std::string& quale) {
    const std::string documento = "il documento " + quale + " " + tra_apici(percorso);
    std::error_code ec;
    auto stato = fs::status(piattaforma::percorso_utf8(percorso), ec);
    // A folder on the way that may not be searched is not a missing document.
    if (ec && ec != std::errc::no_such_file_or_directory) throw errore_di_uso(documento + ": " + ec.message());
    if (!fs::exists(stato)) throw errore_di_uso(documento + " non esiste");
    if (fs::is_directory(stato)) throw errore_di_uso(documento + " è una cartella, non un file di testo");
    if (!fs::is_regular_file(stato)) throw errore_di_uso(documento + " non è un file normale");
    uintmax_t dimensione = fs::file_size(piattaforma::percorso_utf8(percorso), ec);
    if (!ec && dimensione > byte_massimi_documento)
        throw errore_di_uso(documento + " è troppo grande (" + std::to_string(dimensione) + " byte, al massimo " +
                            std::to_string(byte_massimi_documento) + ")");
    std::string testo;
    try {
        testo = piattaforma::disco().leggi(percorso);
    } catch (const piattaforma::errore_file& e) {
        throw errore_di_uso(e.what());
    }
    if (testo.size() > byte_massimi_documento)
        throw errore_di_uso(documento + " è troppo grande (al massimo " + std::to_string(byte_massimi_documento) +
                            " byte)");
    return testo;
}

}  // namespace

std::string leggi_documento_autore(const std::string& percorso, const std::string& quale) {
    return leggi_e_converti(percorso, quale, false).testo;
}

identita_dai_nomi identita_da_documenti(const std::string& linea, const std::string& treno) {
    identita_dai_nomi id;
    const std::string l = nome_di(linea), t = nome_di(treno);
    // NOME_linea.txt
    const std::string coda_linea(suffisso_linea_txt);
    if (finisce_con(l, coda_linea) && l.size() > coda_linea.size()) id.nome = l.substr(0, l.size() - coda_linea.size());
    // NOME_NUMERO-.txt: the number runs from the last "_" to "-.txt".
    const std::string coda_treno(suffisso_treno_txt);
    if (finisce_con(t, coda_treno)) {
        const std::string base = t.substr(0, t.size() - coda_treno.size());
        const size_t trattino = base.rfind('_');
        if (trattino != std::string::npos && trattino > 0 && trattino + 1 < base.size()) {
            // With a line document of another name, the line's name wins.
            if (id.nome.empty()) id.nome = base.substr(0, trattino);
            id.numero = base.substr(trattino + 1);
        }
    }
    return id;
}

documento_letto leggi_e_converti(const std::string& percorso, const std::string& quale, bool converti_utf8) {
    const std::string documento = "il documento " + quale + " " + tra_apici(percorso);
    std::string byte = leggi_grezzo(percorso, quale);
    codifica::origine da = codifica::origine::un_byte;
    if (const auto utf16 = codifica::sembra_utf16(byte))
        da = *utf16;
    else if (converti_utf8 && codifica::sembra_utf8(byte))
        da = codifica::origine::utf8;
    documento_letto letto;
    if (da == codifica::origine::un_byte) {
        letto.testo = std::move(byte);
    } else {
        const bool utf16 = da != codifica::origine::utf8;
        const std::string salvato = utf16 ? "è salvato in UTF-16 (nel Blocco note: «Unicode»)"
                                          : "è salvato in UTF-8 (nel Blocco note: «UTF-8»)";
        codifica::carattere_senza_byte senza{};
        std::optional<std::string> convertito = codifica::in_1252(byte, da, senza);
        if (!convertito)
            throw errore_di_uso(documento + " " + salvato + " e il carattere " + codifica::nome_carattere(senza.punto) +
                                " alla riga " + std::to_string(senza.riga) + ", colonna " +
                                std::to_string(senza.colonna) +
                                " non ha un byte nella codifica Windows-1252: toglilo, poi salva come «ANSI»");
        letto.testo = std::move(*convertito);
        letto.codice = utf16 ? codice_utf16 : codice_utf8;
        letto.nota = "il documento " + salvato +
                     ": letto convertito nella codifica a un byte Windows-1252 (nel Blocco note: «ANSI»); "
                     "salvalo come «ANSI» e non ci sarà niente da convertire";
    }
    if (letto.testo.find('\0') != std::string::npos)
        throw errore_di_uso(documento + " contiene byte nulli: non è testo a un byte per carattere (UTF-16?)");
    if (senza_campi(letto.testo)) throw errore_di_uso(documento + " è vuoto");
    return letto;
}

// The number of elements of a line profile on disk, read in blocks: a tag of
// two bytes, then 0, 2 or 8 bytes. Nothing when the file is missing or is no
// profile at all.
std::optional<uint64_t> elementi_profilo(const std::string& percorso) {
    std::ifstream in(piattaforma::percorso_utf8(percorso), std::ios::binary);
    if (!in) return std::nullopt;
    uint64_t elementi = 0;
    uint64_t da_saltare = 0;   // payload bytes still to pass over
    std::string tag;           // the bytes of a tag cut by a block's end
    std::vector<char> blocco(64 * 1024);
    while (in) {
        in.read(blocco.data(), static_cast<std::streamsize>(blocco.size()));
        const auto letti = static_cast<size_t>(in.gcount());
        for (size_t i = 0; i < letti;) {
            if (da_saltare > 0) {
                const uint64_t salto = std::min<uint64_t>(da_saltare, letti - i);
                da_saltare -= salto;
                i += static_cast<size_t>(salto);
                continue;
            }
            tag += blocco[i++];
            if (tag.size() < 2) continue;
            const unsigned valore = static_cast<unsigned char>(tag[0]) | static_cast<unsigned char>(tag[1]) << 8;
            tag.clear();
            if (valore == 0) da_saltare = 0;
            else if (valore == 2) da_saltare = 2;
            else if (valore == 5) da_saltare = 8;
            else return std::nullopt;
            ++elementi;
        }
    }
    if (!tag.empty() || da_saltare > 0) return std::nullopt;
    return elementi;
}

// Without a profile of its own, the scenario takes the one in the folder:
// it must be its line's (two columns of lunghezza_estesa + 1 rows). It is
// not deleted: another train of the same line may share it.
void avvisa_profilo_estraneo(const stato_compilazione& s, std::ostream& err) {
    const std::string profilo = percorso_profilo_linea(s);
    const std::optional<uint64_t> elementi = elementi_profilo(profilo);
    std::error_code ec;
    if (!fs::exists(piattaforma::percorso_utf8(profilo), ec)) return;
    const uint64_t attesi = 2 * (static_cast<uint64_t>(s.lunghezza_estesa) + 1);
    if (elementi && *elementi == attesi) return;
    err << "compila_scenario: avviso: " << piattaforma::stampabile(tra_apici(profilo))
        << (elementi ? " è il profilo di un'altra linea (" + std::to_string(*elementi / 2) + " righe invece di " +
                           std::to_string(attesi / 2) + ")"
                     : std::string(" non è un profilo di linea leggibile"))
        << ": lo scenario compilato senza profilo non lo può usare; compila con il profilo o toglilo\n";
}

esito_compilazione unisci(const stato_compilazione& s, const opzioni_compilazione& o,
                          const std::vector<diagnostica>& controllo, int32_t identita,
                          const std::vector<voce_rapporto>& note) {
    esito_compilazione e;
    e.celle = !s.celle.empty();
    std::vector<diagnostica> trovate = controllo;
    auto nome_di = [&o](documento_controllato d) { return d == documento_controllato::linea ? o.linea : o.treno; };

    // The build's own error: the identity error comes last and ends the run.
    e.codice_errore = identita != 0 ? identita : s.codice_errore;
    std::optional<voce_rapporto> build;
    if (e.codice_errore != codice::nessuno) {
        voce_rapporto v;
        v.origine = origine_voce::compilazione;
        v.livello = gravita::errore;
        v.codice = std::to_string(e.codice_errore);
        v.messaggio = messaggio_build(s, e.codice_errore);
        if (identita == 0) {
            v.documento = documento_dell_autore(s, o);
            v.riga = v.documento.empty() ? 0 : s.riga_errore;
            v.con_posizione = s.posizione_errore_nota;
            v.posizione = s.posizione_errore;
        }
        // The check names the line where the compiler could not: the item in
        // cell 1, the kilometric progressive that is not a multiple of 50, a
        // speed that fails when the closing fills the cells.
        const std::string spiegazione =
            e.codice_errore == codice::progressiva_non_multipla ? "progressiva_non_multipla" : v.codice;
        auto stessa = std::find_if(trovate.begin(), trovate.end(), [&](const diagnostica& d) {
            if (v.riga == 0)
                return d.codice == spiegazione && (v.documento.empty() || nome_di(d.documento) == v.documento);
            return d.codice == v.codice && nome_di(d.documento) == v.documento && d.riga == v.riga;
        });
        if (stessa != trovate.end()) {
            // Where the build's words are only a heading (a run-time failure,
            // stations too close), the line says what the check says of the
            // same line, so that one code reads the same all through a run.
            if (v.riga != 0 && identita == 0 && (parla_la_verifica(e.codice_errore) || stessa->per_una_causa))
                v.messaggio = stessa->messaggio;
            if (v.riga == 0) {
                v.documento = nome_di(stessa->documento);
                v.riga = stessa->riga;
                if (identita != 0) v.messaggio += ": " + stessa->messaggio;
            }
            v.colonna = stessa->colonna;
            trovate.erase(stessa);
        } else if (identita != 0) {
            v.messaggio += ": la cella 1 (i primi 100 m) è riservata all'identità dello scenario";
            // The code placement pass took the slot: the slowdown's line,
            // which the check explains in its own finding.
            auto passo = std::find_if(trovate.begin(), trovate.end(),
                                      [](const diagnostica& d) { return d.codice == "codice_nella_cella_1"; });
            if (passo != trovate.end()) {
                v.documento = nome_di(passo->documento);
                v.riga = passo->riga;
                v.colonna = passo->colonna;
            }
        }
        build = std::move(v);
    } else if (!e.celle) {
        voce_rapporto v;
        v.origine = origine_voce::compilazione;
        v.livello = gravita::errore;
        v.codice = codice_nessuna_cella;
        v.messaggio = nessuna_cella;
        build = std::move(v);
    }

    for (const diagnostica& d : trovate)
        e.voci.push_back({nome_di(d.documento), d.riga, d.colonna, d.livello, d.codice, d.messaggio, false, 0,
                          origine_voce::controllo});
    if (build) e.voci.push_back(*build);
    for (voce_rapporto n : note) {
        n.origine = origine_voce::strumento;
        e.voci.push_back(std::move(n));
    }
    std::stable_sort(e.voci.begin(), e.voci.end(), [&o](const voce_rapporto& a, const voce_rapporto& b) {
        const int da = ordine_documento(a, o), db = ordine_documento(b, o);
        if (da != db) return da < db;
        if (a.riga != b.riga) return a.riga < b.riga;
        return a.colonna < b.colonna;
    });
    for (size_t i = 0; i < e.voci.size(); ++i) {
        const voce_rapporto& v = e.voci[i];
        (v.livello == gravita::errore ? e.errori : e.avvisi) += 1;
        if (v.origine == origine_voce::compilazione) e.indice_build = static_cast<int>(i);
    }
    return e;
}

const char* nome_origine(origine_voce origine) {
    switch (origine) {
    case origine_voce::controllo: return "controllo";
    case origine_voce::compilazione: return "compilazione";
    case origine_voce::strumento: return "strumento";
    }
    return "";
}

std::string riga_di(const voce_rapporto& v) {
    std::string luogo;
    if (!v.documento.empty()) {
        luogo = v.documento + ":";
        if (v.riga > 0) luogo += std::to_string(v.riga) + ":";
        if (v.riga > 0 && v.colonna > 0) luogo += std::to_string(v.colonna) + ":";
        luogo += " ";
    }
    bool numerico = !v.codice.empty() && std::all_of(v.codice.begin(), v.codice.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (v.livello == gravita::avviso) return luogo + "avviso: " + v.messaggio + " [" + v.codice + "]";
    if (!numerico) return luogo + "errore: " + v.messaggio + " [" + v.codice + "]";
    std::string riga = luogo + "errore " + v.codice + ": " + v.messaggio;
    if (v.con_posizione) riga += " (posizione " + std::to_string(v.posizione) + " m)";
    return riga;
}

std::string riga_di_riassunto(const conteggi_scenario& c, int avvisi, bool scritto) {
    std::string riga = std::string(scritto ? "compilato senza errori: " : "controllato senza errori: ") + "celle " +
                       std::to_string(c.celle) + ", stazioni " + std::to_string(c.stazioni) + ", segnali " +
                       std::to_string(c.segnali) + ", punti di codice posati dal compilatore: " +
                       std::to_string(c.codici_posati);
    if (avvisi > 0) riga += "; " + std::to_string(avvisi) + (avvisi == 1 ? " avviso" : " avvisi");
    if (!scritto) riga += "; nessun file scritto";
    return riga;
}

std::string dove_scritti(const std::string& cartella, const std::vector<std::string>& scritti) {
    std::string riga = "; scritti in " + tra_apici(cartella) + ":";
    for (size_t k = 0; k < scritti.size(); ++k) riga += (k == 0 ? " " : ", ") + nome_di(scritti[k]);
    return riga;
}

namespace {

nlohmann::ordered_json voce_json(const voce_rapporto& v) {
    nlohmann::ordered_json j;
    j["documento"] = v.documento.empty() ? nullptr : nlohmann::ordered_json(v.documento);
    j["riga"] = v.riga > 0 ? nlohmann::ordered_json(v.riga) : nullptr;
    j["colonna"] = v.colonna > 0 ? nlohmann::ordered_json(v.colonna) : nullptr;
    j["gravita"] = v.livello == gravita::errore ? "errore" : "avviso";
    bool numerico = !v.codice.empty() && v.codice.size() <= 6 &&
                    std::all_of(v.codice.begin(), v.codice.end(), [](char c) { return c >= '0' && c <= '9'; });
    j["codice"] = numerico ? nlohmann::ordered_json(std::stoi(v.codice)) : nlohmann::ordered_json(v.codice);
    j["messaggio"] = v.messaggio;
    j["origine"] = nome_origine(v.origine);
    return j;
}

}  // namespace

std::string rapporto_json(const stato_compilazione& s, const esito_compilazione& e, const std::string& rapporto,
                          const std::vector<std::string>& file_scritti) {
    nlohmann::ordered_json j;
    const voce_rapporto* b = e.errore_build();
    const bool codice = e.codice_errore != codice::nessuno;
    j["codice_errore"] = e.codice_errore;
    j["posizione_errore"] = codice && b != nullptr && b->con_posizione ? nlohmann::ordered_json(b->posizione) : nullptr;
    j["messaggio"] = b != nullptr ? nlohmann::ordered_json(b->messaggio) : nullptr;
    j["documento"] = b != nullptr && !b->documento.empty() ? nlohmann::ordered_json(b->documento) : nullptr;
    j["riga"] = b != nullptr && !b->documento.empty() && b->riga > 0 ? nlohmann::ordered_json(b->riga) : nullptr;
    const conteggi_scenario c = conta(s);
    j["celle"] = c.celle;
    j["stazioni"] = c.stazioni;
    j["segnali"] = c.segnali;
    j["codici_posati"] = c.codici_posati;
    j["file_scritti"] = file_scritti;
    j["rapporto"] = rapporto;
    j["diagnostica"] = nlohmann::ordered_json::array();
    for (const voce_rapporto& v : e.voci) j["diagnostica"].push_back(voce_json(v));
    // Paths and texts are bytes, not always UTF-8: such bytes become U+FFFD
    // rather than making the report fail.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<std::string> scrivi_binari(const std::vector<piattaforma::file_da_scrivere>& binari) {
    // The builder's own set writer: every file whole under a temporary name
    // first (the line profile in pieces, as it is computed), then all in
    // place together, so that a failure leaves the earlier files as they were.
    piattaforma::disco().sostituisci_insieme(binari);
    std::vector<std::string> scritti;
    for (const piattaforma::file_da_scrivere& f : binari) scritti.push_back(f.percorso);
    return scritti;
}

int compila_scenario(stato_compilazione& s, const opzioni_compilazione& data, std::ostream& out, std::ostream& err) {
    try {
        opzioni_compilazione o = data;
        scelte c = risolvi(o);
        controlla_scelte(c);
        documento_letto linea = leggi_e_converti(o.linea, "della linea", o.converti_utf8);
        documento_letto treno = leggi_e_converti(o.treno, "del treno", o.converti_utf8);

        // Two documents in reverse order, each recognised: compiled the right way round.
        std::vector<diagnostica> controllo = controlla_documenti(linea.testo, treno.testo, o.profilo);
        const bool scambiati = std::any_of(controllo.begin(), controllo.end(), [](const diagnostica& d) {
            return d.codice == "documenti_scambiati";
        });
        if (scambiati) {
            std::swap(o.linea, o.treno);
            std::swap(linea, treno);
            c = risolvi(o);
            controlla_scelte(c);
            controllo = controlla_documenti(linea.testo, treno.testo, o.profilo);
        }
        std::vector<voce_rapporto> note;
        auto nota = [&note](std::string documento, const char* codice, std::string messaggio) {
            note.push_back({std::move(documento), 0, 0, gravita::avviso, codice, std::move(messaggio), false, 0,
                            origine_voce::strumento});
        };
        if (!linea.nota.empty()) nota(o.linea, linea.codice, linea.nota);
        if (!treno.nota.empty()) nota(o.treno, treno.codice, treno.nota);
        if (scambiati)
            nota("", codice_ordine_inverso,
                 "i due documenti erano in ordine inverso: " + tra_apici(o.linea) + " è la descrizione della linea e " +
                     tra_apici(o.treno) + " quella del treno; compilati così");
        if (c.nomi_incorporati && cartella_del_generatore(c.cartella))
            nota("", codice_nomi_incorporati,
                 "la cartella di uscita " + tra_apici(c.cartella) +
                     " contiene il generatore: i file " + std::string(nome_scenario_fisso) + "_* sono quelli del suo "
                     "scenario, che si sostituiscono a vicenda con questi; dai un nome con --nome e --treno, o chiama i "
                     "documenti NOME_linea.txt e NOME_NUMERO-.txt");

        s.nome_scenario = c.nome;
        s.numero_treno = c.numero;
        s.cartella = cartella_senza_separatore(c.cartella);
        const std::vector<std::string> uscite = percorsi_binari(s, o.profilo);
        controlla_uscite(uscite, o, c);
        // One run at a time in the output folder; and nothing is written
        // when one of the files could not be put in place.
        const std::string ripresa = piattaforma::disco().blocca_cartella(s.cartella);
        if (!ripresa.empty()) err << "compila_scenario: " << piattaforma::stampabile(ripresa) << '\n';
        for (const std::string& uscita : uscite) piattaforma::disco().verifica_posto(uscita);

        // The documents stand in memory under the names the compiler reads;
        // the binary files are written, if at all, at the end, as the builder
        // writes them.
        file_di_compilazione file(piattaforma::disco());
        file.presenta_documento(percorso_linea_txt(s), std::move(linea.testo));
        file.presenta_documento(percorso_treno_txt(s), std::move(treno.testo));
        s.file = &file;
        const bool celle = compila_e_posiziona(s, o.profilo ? 1 : 0);
        s.file = nullptr;
        // A slot already taken stamps nothing: the tool reports it as the build's error.
        const int32_t identita = celle ? timbra_identita(s) : codice::nessuno;
        std::vector<piattaforma::file_da_scrivere> binari;
        if (celle && identita == codice::nessuno) binari = file_binari(s);

        const esito_compilazione e = unisci(s, o, controllo, identita, note);
        const bool riuscita = e.errori == 0 && !(o.rigoroso && e.avvisi > 0);
        const bool scrivi = !o.controlla && !binari.empty() && (riuscita || o.scrivi_sempre);
        const std::vector<std::string> scritti = scrivi ? scrivi_binari(binari) : std::vector<std::string>{};
        if (!o.profilo && celle) avvisa_profilo_estraneo(s, err);

        std::string rapporto;
        if (riuscita) {
            rapporto = riga_di_riassunto(conta(s), e.avvisi, scrivi);
            // Where the files went: the folder as the author named it, or the one the tool chose in full.
            if (scrivi) rapporto += dove_scritti(o.cartella ? *o.cartella : percorso_intero(c.cartella), scritti);
        } else if (e.errore_build() != nullptr) {
            rapporto = riga_di(*e.errore_build());
        } else {
            rapporto = "non compilato: " + std::to_string(e.errori) + (e.errori == 1 ? " errore" : " errori") +
                       ", " + std::to_string(e.avvisi) + (e.avvisi == 1 ? " avviso" : " avvisi") +
                       (o.rigoroso && e.errori == 0 ? " (--rigoroso)" : "");
        }
        if (!riuscita) rapporto += scritti.empty() ? "; nessun file scritto" : "; file scritti comunque (--scrivi-sempre)";
        if (o.json) {
            out << rapporto_json(s, e, rapporto, scritti) << '\n';
        } else {
            for (const voce_rapporto& v : e.voci) err << piattaforma::stampabile(riga_di(v)) << '\n';
            (riuscita ? out : err) << piattaforma::stampabile(rapporto) << '\n';
        }
        // A report that never reached its reader is no success.
        if (!out.flush()) {
            err << "compila_scenario: impossibile scrivere il rapporto sullo standard output\n";
            return uscita_uso;
        }
        return riuscita ? uscita_compilato : uscita_errore_build;
    } catch (const std::exception& e) {
        s.file = nullptr;
        err << "compila_scenario: " << piattaforma::stampabile(e.what()) << '\n';
        return uscita_uso;
    }
}
