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
#include "file_di_compilazione.h"
#include "code_pass/codici_identita.h"
#include "driver/memorizza_percorso.h"
#include "platform/console.h"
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
    if (valore.empty()) throw errore_di_uso(std::string(opzione) + " non può essere vuoto");
    // A separator would put the files outside the output folder.
    if (valore.find_first_of("/\\") != std::string::npos)
        throw errore_di_uso(std::string(opzione) + " " + tra_apici(valore) + " contiene un separatore di cartelle");
}

void controlla_opzioni(const opzioni_compilazione& o) {
    controlla_identita(o.nome, "--nome");
    controlla_identita(o.numero, "--treno");
    if (o.cartella.empty()) throw errore_di_uso("la cartella di uscita non può essere vuota");
    std::error_code ec;
    auto stato = fs::status(piattaforma::percorso_utf8(o.cartella), ec);
    if (!fs::exists(stato)) throw errore_di_uso("la cartella di uscita " + tra_apici(o.cartella) + " non esiste");
    if (!fs::is_directory(stato))
        throw errore_di_uso(tra_apici(o.cartella) + " non è una cartella: -o vuole la cartella dei file binari");
}

bool stesso_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    bool uguali = fs::equivalent(piattaforma::percorso_utf8(a), piattaforma::percorso_utf8(b), ec);
    return !ec && uguali;
}

// The chain replaces each binary file: it must never replace one of the
// author's documents, nor a symbolic link (the author may have meant its
// target, outside the output folder), nor write twice to one name.
void controlla_uscite(const std::vector<std::string>& uscite, const opzioni_compilazione& o) {
    std::set<std::string> viste;
    for (const std::string& uscita : uscite) {
        if (!viste.insert(uscita).second)
            throw errore_di_uso("con --nome " + tra_apici(o.nome) + " e --treno " + tra_apici(o.numero) +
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

std::string leggi_documento_autore(const std::string& percorso, const std::string& quale) {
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
    if (testo.find('\0') != std::string::npos)
        throw errore_di_uso(documento + " contiene byte nulli: non è testo a un byte per carattere (UTF-16?)");
    if (senza_campi(testo)) throw errore_di_uso(documento + " è vuoto");
    return testo;
}

std::vector<std::string> percorsi_uscita(const stato_compilazione& s, bool profilo) {
    std::vector<std::string> uscite;
    if (profilo) uscite.push_back(percorso_profilo_linea(s));
    uscite.push_back(percorso_tabella(s));
    uscite.push_back(percorso_celle(s));
    return uscite;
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
                          const std::vector<diagnostica>& controllo, int32_t identita) {
    esito_compilazione e;
    e.celle = !s.celle.empty();
    std::vector<diagnostica> trovate = controllo;
    auto nome_di = [&o](documento_controllato d) { return d == documento_controllato::linea ? o.linea : o.treno; };

    // The build's own error: the identity error comes last and ends the run.
    e.codice_errore = identita != 0 ? identita : s.codice_errore;
    std::optional<voce_rapporto> build;
    if (e.codice_errore != codice::nessuno) {
        voce_rapporto v;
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
        v.livello = gravita::errore;
        v.codice = codice_nessuna_cella;
        v.messaggio = nessuna_cella;
        build = std::move(v);
    }

    for (const diagnostica& d : trovate)
        e.voci.push_back({nome_di(d.documento), d.riga, d.colonna, d.livello, d.codice,
                          d.messaggio, false, 0});
    if (build) e.voci.push_back(*build);
    std::stable_sort(e.voci.begin(), e.voci.end(), [&o](const voce_rapporto& a, const voce_rapporto& b) {
        const int da = ordine_documento(a, o), db = ordine_documento(b, o);
        if (da != db) return da < db;
        if (a.riga != b.riga) return a.riga < b.riga;
        return a.colonna < b.colonna;
    });
    for (size_t i = 0; i < e.voci.size(); ++i) {
        const voce_rapporto& v = e.voci[i];
        (v.livello == gravita::errore ? e.errori : e.avvisi) += 1;
        if (build && v.codice == build->codice && v.riga == build->riga && v.documento == build->documento &&
            v.messaggio == build->messaggio)
            e.indice_build = static_cast<int>(i);
    }
    return e;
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
        // One run at a time in the output folder; and nothing is written
        // when one of the files could not be put in place.
        const std::string ripresa = piattaforma::disco().blocca_cartella(s.cartella);
        if (!ripresa.empty()) err << "compila_scenario: " << piattaforma::stampabile(ripresa) << '\n';
        for (const std::string& uscita : uscite) piattaforma::disco().verifica_posto(uscita);

        const std::vector<diagnostica> controllo = controlla_documenti(linea, treno, o.profilo);

        // The documents stand in memory under the names the compiler reads;
        // the binary files are written, if at all, at the end, as the builder
        // writes them.
        file_di_compilazione file(piattaforma::disco());
        file.presenta_documento(percorso_linea_txt(s), std::move(linea));
        file.presenta_documento(percorso_treno_txt(s), std::move(treno));
        s.file = &file;
        const bool celle = compila_e_posiziona(s, o.profilo ? 1 : 0);
        s.file = nullptr;
        const int32_t identita = celle ? identita_occupata(s) : codice::nessuno;
        std::vector<piattaforma::file_da_scrivere> binari;
        if (celle && identita == codice::nessuno) {
            timbra_identita(s);
            binari = file_binari(s);
        }

        const esito_compilazione e = unisci(s, o, controllo, identita);
        const bool riuscita = e.errori == 0 && !(o.rigoroso && e.avvisi > 0);
        const bool scrivi = !o.controlla && !binari.empty() && (riuscita || o.scrivi_sempre);
        const std::vector<std::string> scritti = scrivi ? scrivi_binari(binari) : std::vector<std::string>{};
        if (!o.profilo && celle) avvisa_profilo_estraneo(s, err);

        std::string rapporto;
        if (riuscita) {
            rapporto = riga_di_riassunto(conta(s), e.avvisi, scrivi);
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
