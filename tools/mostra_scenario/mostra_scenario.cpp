/*
 * Shows one built scenario. It first settles the folder, name and number from the options or from
 * a single file path, checks them, and locks the folder (and the compared one) before any file is
 * read. It then reads the scenario through leggi_scenario and takes exactly one path: rebuilding
 * the documents, comparing with another folder, or writing page, drawing, JSON or text listing.
 * Output files go through scrivi_uscite, which prepares all of them before delivering any and
 * discards them all on a failure. Every errore_mostra and file_illeggibile ends up in
 * mostra_scenario's handler and gives uscita_errore.
 */
#include "mostra_scenario.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>
#include <vector>

#include "confronto.h"
#include "descrizione.h"
#include "disegno.h"
#include "elenco.h"
#include "file_scenario.h"
#include "platform/console.h"
#include "platform/giornale.h"
#include "platform/percorso.h"
#include "tools/comune/nomi.h"
#include "platform/sistema_file.h"
#include "platform/piattaforma.h"
#include "records/nomi_file.h"
#include "ricostruzione.h"

namespace fs = std::filesystem;
using piattaforma::stampabile;

namespace {

// Only wraps the text in quotes; nothing inside it is escaped.
std::string tra_apici(const std::string& t) { return "'" + t + "'"; }

// The name and number become parts of file names, so a separator would make those names reach into
// another folder.
void controlla_identita(const std::string& valore, const char* opzione) {
    if (valore.empty()) throw errore_mostra(std::string(opzione) + " non può essere vuoto");
    if (valore.find_first_of("/\\") != std::string::npos)
        throw errore_mostra(std::string(opzione) + " " + tra_apici(valore) + " contiene un separatore di cartelle");
}

// With an error code, fs::status does not throw. A path that cannot be examined has no existing
// status and is reported as a folder that does not exist.
void controlla_cartella(const std::string& cartella) {
    std::error_code ec;
    const auto stato = fs::status(piattaforma::percorso_utf8(cartella), ec);
    if (!fs::exists(stato)) throw errore_mostra("la cartella " + tra_apici(cartella) + " non esiste");
    if (!fs::is_directory(stato)) throw errore_mostra(tra_apici(cartella) + " non è una cartella");
}

// Keeps the UTF-8 bytes of the path, so names are the same strings on every platform whatever its
// native encoding.
std::string come_testo(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

using comune::finisce_con;
using comune::stesso_file;

/// A page or drawing must not replace a scenario file that is being shown.
void controlla_uscita(const std::string& uscita, const std::vector<std::string>& ingressi) {
    if (uscita.empty()) throw errore_mostra("il nome del file da scrivere non può essere vuoto");
    // The plain string comparison also catches a name spelled exactly like a scenario file,
    // whatever stesso_file decides about it.
    for (const std::string& f : ingressi)
        if (stesso_file(uscita, f) || uscita == f)
            throw errore_mostra(tra_apici(uscita) + " è un file dello scenario: scegli un altro nome");
    std::error_code ec;
    // A missing output path is fine here, since the file is to be created; only a folder of that
    // name is refused.
    if (fs::is_directory(fs::status(piattaforma::percorso_utf8(uscita), ec))) throw errore_mostra(tra_apici(uscita) + " è una cartella");
}

/// The folder's lock, held until the end: no build puts its files in place
/// while they are read. A build that died while placing them is finished
/// first; one that cannot be finished here is reported, never shown.
void blocca(const std::string& cartella, std::ostream& err) {
    // A non-empty result is a message about an interrupted build that was completed. It goes to
    // err so that standard output keeps only the report.
    try {
        const std::string ripresa = piattaforma::disco().blocca_cartella(cartella);
        if (!ripresa.empty()) err << "mostra_scenario: " << stampabile(ripresa) << "\n";
    } catch (const piattaforma::errore_file& e) {
        std::error_code ec;
        // symlink_status counts even a dangling link as the journal being present. That tells a
        // half-placed build apart from any other lock failure, which is reported with its own
        // words.
        if (fs::exists(fs::symlink_status(piattaforma::percorso_utf8(cartella) / std::string(piattaforma::nome_giornale), ec)))
            throw errore_mostra("la cartella " + tra_apici(cartella) +
                                " contiene una costruzione interrotta che da qui non si può completare, e i suoi "
                                "file sarebbero mescolati: " + e.what() +
                                ". Ripeti la costruzione, o apri la cartella con un utente che vi può scrivere");
        throw errore_mostra(e.what());
    }
}

// Called with profilo true for output checks, so a page can never replace NOME_linea.dat even
// under --senza-profilo.
std::vector<std::string> file_di(const nomi_scenario& n, bool profilo) {
    std::vector<std::string> f = {n.celle, n.tabella};
    if (profilo) f.push_back(n.profilo);
    return f;
}

/// The name and number to show: those given, or the folder's only scenario
/// that fits the one given.
scenario_trovato scegli_scenario(const opzioni_mostra& o) {
    // With both given, the folder is not scanned. Files that do not exist are refused later, when
    // they are read.
    if (o.nome && o.numero) return {*o.nome, *o.numero};
    std::vector<scenario_trovato> adatti;
    for (const scenario_trovato& t : scenari_in_cartella(o.cartella))
        if ((!o.nome || t.nome == *o.nome) && (!o.numero || t.numero == *o.numero)) adatti.push_back(t);
    if (adatti.size() == 1) return adatti.front();
    std::string filtro;
    if (o.nome) filtro = " con --nome " + tra_apici(*o.nome);
    // Both filters are never set together, because both given returned above. At most one of these
    // two assignments runs.
    if (o.numero) filtro = " con --treno " + tra_apici(*o.numero);
    if (adatti.empty())
        throw errore_mostra("nessuno scenario" + filtro + " nella cartella " + tra_apici(o.cartella) +
                            " (nessun file NOME_NUMERO.sim o NOME_NUMERO.dat)");
    std::string elenco;
    // For example, A_1.sim and A_2.sim with --nome A give "contiene 2 scenari con --nome 'A'"
    // followed by one line per candidate.
    for (const scenario_trovato& t : adatti) elenco += "\n  --nome " + tra_apici(t.nome) + " --treno " + tra_apici(t.numero);
    throw errore_mostra("la cartella " + tra_apici(o.cartella) + " contiene " + std::to_string(adatti.size()) +
                        " scenari" + filtro + "; scegline uno con --nome e --treno:" + elenco);
}

/// A report that never reached its reader (a full disk, a closed pipe or
/// standard output) is no success.
void consegnato(std::ostream& out) {
    // A failed flush leaves the stream failed. Throwing turns what would look like success into
    // uscita_errore.
    if (!out.flush()) throw errore_mostra("impossibile scrivere sullo standard output: il rapporto non è arrivato");
}

// A text as JSON wants it: valid UTF-8. Names and paths are bytes; those that
// are not UTF-8 are single-byte text, read as Latin-1 as the listing does.
bool utf8_valido(std::string_view t) {
    // ASCII bytes pass one at a time. Any other byte must start a complete, shortest-form
    // sequence.
    for (size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead byte: the number of bytes that follow, and the smallest point.
        size_t seguito = 0;
        uint32_t minimo = 0;
        // A continuation byte (0x80–0xBF) or 0xF8 and above as the lead byte falls to the final
        // branch and is refused.
        if ((c & 0xE0) == 0xC0) seguito = 1, minimo = 0x80;
        else if ((c & 0xF0) == 0xE0) seguito = 2, minimo = 0x800;
        else if ((c & 0xF8) == 0xF0) seguito = 3, minimo = 0x10000;
        else return false;
        // The sequence needs the bytes up to index i+seguito. A lone 0xC3 at the end gives 0+1 >=
        // 1, so the text is refused.
        if (i + seguito >= t.size()) return false;  // cut short
        // These are the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 bytes
        // following.
        uint32_t punto = c & (0x3F >> seguito);
        for (size_t k = 1; k <= seguito; ++k) {
            const auto d = static_cast<unsigned char>(t[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            punto = punto << 6 | (d & 0x3F);
        }
        // This refuses overlong forms (C0 80 decodes to 0, below 0x80), points beyond 0x10FFFF,
        // and surrogates (ED A0 80 decodes to 0xD800).
        if (punto < minimo || punto > 0x10FFFF || (punto >= 0xD800 && punto <= 0xDFFF)) return false;
        i += seguito + 1;
    }
    return true;
}

// Walks arrays and objects recursively. Only the string values are replaced, one by one; object
// keys are left as they are.
void in_utf8_valido(json& j) {
    if (j.is_string()) {
        const std::string& t = j.get_ref<const std::string&>();
        // Only invalid text is converted, so valid UTF-8 keeps its exact bytes.
        if (!utf8_valido(t)) j = in_utf8(t);
    } else if (j.is_structured()) {
        for (auto& v : j) in_utf8_valido(v);
    }
}

// Takes its argument by value, so the caller's document is not changed. The conversion must come
// before dump(), which throws on invalid UTF-8 by default.
std::string testo_json(json j) {
    in_utf8_valido(j);
    return j.dump();
}

/// The rebuilt documents into `cartella` as linea.txt and treno.txt, never
/// over a file already there; what they lack and how they differ on `out`.
int scrivi_documenti(const scenario& s, const std::string& cartella, std::ostream& out) {
    // Names stay UTF-8 strings; only the file system calls see paths.
    const std::string base = cartella.empty() || cartella.back() == '/' || cartella.back() == piattaforma::separatore[0]
                                 ? cartella
                                 : cartella + piattaforma::separatore;
    // A separator is added only when the folder does not already end with one.
    const std::string linea = base + "linea.txt", treno = base + "treno.txt";
    for (const std::string& f : {linea, treno}) {
        std::error_code ec;
        // Uses symlink_status, so even a dangling link counts as present. Neither file is ever
        // written over.
        if (fs::exists(fs::symlink_status(piattaforma::percorso_utf8(f), ec)))
            throw errore_mostra(tra_apici(f) + " esiste già: scegli una cartella senza linea.txt né treno.txt");
    }
    const documenti_ricostruiti d = ricostruisci_documenti(s);
    // Both documents together, or neither.
    scrivi_uscite({{linea, d.linea}, {treno, d.treno}}, out);
    out << "scritti " << linea << " e " << treno << "\n";
    for (const std::string& m : d.mancanze) out << "manca: " << m << "\n";
    // Documents that compile to the same bytes give exit status 0; the --senza-profilo hint
    // appears only when the profile was not read.
    if (d.identici()) {
        out << "compilati con compila_scenario --nome " << tra_apici(d.nome) << " --treno " << tra_apici(d.numero)
            << (s.profilo ? "" : " --senza-profilo") << " danno gli stessi file, byte per byte\n";
        return uscita_mostrato;
    }
    out << "i file contengono ciò che nessun documento può dare: questi sono i documenti più vicini, che "
           "compilati danno "
        << d.differenze_totali << (d.differenze_totali == 1 ? " differenza" : " differenze") << ":\n";
    for (const differenza_documenti& x : d.differenze)
        out << "  " << (x.file.empty() ? "" : x.file + " ") << x.dove << " " << x.campo << ": costruito "
            << x.valore_file << ", dai documenti " << x.valore_documenti << "\n";
    // Only part of the differences may be listed. For example, 12 in all with 10 listed adds "e
    // altre 2".
    if (d.differenze_totali > static_cast<int64_t>(d.differenze.size()))
        out << "  e altre " << d.differenze_totali - static_cast<int64_t>(d.differenze.size()) << "\n";
    out << "nessun documento ridà i file quando c'è: " << casi_senza_ritorno << "\n";
    // Gives status 1: the documents were written but cannot rebuild the files.
    return uscita_differenze;
}

}  // namespace

std::vector<scenario_trovato> scenari_in_cartella(const std::string& cartella) {
    std::vector<scenario_trovato> out;
    std::error_code ec;
    // A folder that cannot be listed yields no scenarios. An error partway through ends the
    // listing with what was found so far.
    for (fs::directory_iterator it(piattaforma::percorso_utf8(cartella), ec), fine; !ec && it != fine;
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != suffisso_tabella && p.extension() != suffisso_celle) continue;
        const std::u8string u8 = p.stem().u8string();
        const std::string radice(u8.begin(), u8.end());
        // Splits at the last underscore, so names may hold underscores: Roma_Nord_42.sim gives
        // nome Roma_Nord and numero 42.
        const size_t tratto = radice.rfind('_');
        // A stem with no underscore, or one at either end, would leave an empty name or number.
        if (tratto == std::string::npos || tratto == 0 || tratto + 1 == radice.size()) continue;
        const scenario_trovato t{radice.substr(0, tratto), radice.substr(tratto + 1)};
        // NOME_linea.dat is the line profile, not a scenario. A NOME_linea.sim table is still
        // counted.
        if (p.extension() == suffisso_celle && t.numero == "linea") continue;  // a line profile
        out.push_back(t);
    }
    // Sorted as strings, so numero "10" comes before "9". Sorting also puts the .sim and .dat of
    // one scenario next to each other for unique().
    std::sort(out.begin(), out.end(), [](const scenario_trovato& a, const scenario_trovato& b) {
        return a.nome != b.nome ? a.nome < b.nome : a.numero < b.numero;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Works in two phases: first every file is prepared, then all are delivered in order. "-" stands
// for standard output, written to out during the second phase.
bool scrivi_uscite(const std::vector<std::pair<std::string, std::string>>& uscite, std::ostream& out) {
    std::vector<uscita_pronta> pronte;
    try {
        for (const auto& [percorso, dati] : uscite) {
            if (percorso == "-") {
                uscita_pronta u;
                u.standard_output = true;
                pronte.push_back(u);
            } else {
                pronte.push_back(prepara_uscita(percorso, dati));
            }
        }
        for (size_t i = 0; i < pronte.size(); ++i) {
            if (pronte[i].standard_output) out << uscite[i].second;
            else consegna_uscita(pronte[i]);
        }
    } catch (...) {
        // Any failure in either phase discards every prepared output before rethrowing. The caller
        // sees the exception and not a partial result.
        for (uscita_pronta& u : pronte) scarta_uscita(u);
        throw;
    }
    // Tells the caller that something went to standard output, so it does not mix "written" lines
    // into that data.
    for (const uscita_pronta& u : pronte)
        if (u.standard_output) return true;
    return false;
}

void da_un_file(opzioni_mostra& o) {
    std::error_code ec;
    const fs::path percorso = piattaforma::percorso_utf8(o.cartella);
    // A missing path or a folder leaves the options unchanged. Only a regular file is turned into
    // folder, name and number, overriding any --nome or --treno.
    if (!fs::is_regular_file(percorso, ec)) return;
    const std::string nome = come_testo(percorso.filename());
    std::string cartella = come_testo(percorso.parent_path());
    // A bare file name has an empty parent, which is taken as the current folder.
    if (cartella.empty()) cartella = ".";
    const auto non_dello_scenario = [&] {
        return errore_mostra(tra_apici(o.cartella) + " non è un file di uno scenario: dai la cartella dello "
                             "scenario o uno dei suoi file (NOME_NUMERO.sim, NOME_NUMERO.dat, NOME_linea.dat)");
    };
    const std::string profilo(suffisso_profilo_linea), tabella(suffisso_tabella), celle(suffisso_celle);
    // Checked before the other two, because NOME_linea.dat also ends with the cells suffix.
    if (finisce_con(nome, profilo)) {
        // The line's profile: the train is the one table of that scenario beside it.
        const std::string scenario = nome.substr(0, nome.size() - profilo.size());
        std::vector<std::string> numeri;
        for (const auto& voce : fs::directory_iterator(piattaforma::percorso_utf8(cartella), ec)) {
            const std::string altro = come_testo(voce.path().filename());
            // For example, scenario Roma and file Roma_42.sim give fuori 5+4 = 9. The size 11 is
            // greater than 9, and the number is substr(5, 2) = "42". The strict > keeps the number
            // non-empty.
            const size_t fuori = scenario.size() + 1 + tabella.size();  // "NOME_" and ".sim" around the number
            if (altro.size() > fuori && altro.compare(0, scenario.size() + 1, scenario + "_") == 0 &&
                finisce_con(altro, tabella))
                numeri.push_back(altro.substr(scenario.size() + 1, altro.size() - fuori));
        }
        // The train must be unambiguous: no table beside the profile, or more than one, is
        // refused.
        if (numeri.size() != 1)
            throw errore_mostra(tra_apici(o.cartella) + " è il profilo della linea di " + tra_apici(scenario) + ", ma " +
                                (numeri.empty() ? std::string("accanto non c'è alcun ") + scenario + "_NUMERO.sim"
                                                : "accanto ci sono più treni: dai il loro file .sim") );
        o.nome = scenario;
        o.numero = numeri.front();
    } else if (finisce_con(nome, tabella) || finisce_con(nome, celle)) {
        // The two suffixes have equal length, so one cut serves both.
        static_assert(suffisso_tabella.size() == suffisso_celle.size());
        const std::string base = nome.substr(0, nome.size() - tabella.size());
        // Uses the same last-underscore split and the same refusals as scenari_in_cartella.
        const size_t trattino = base.rfind('_');
        if (trattino == std::string::npos || trattino == 0 || trattino + 1 == base.size()) throw non_dello_scenario();
        o.nome = base.substr(0, trattino);
        o.numero = base.substr(trattino + 1);
    } else {
        throw non_dello_scenario();
    }
    // Changed last, so every message above quotes the path exactly as it was given.
    o.cartella = cartella;
}

int mostra_scenario(const opzioni_mostra& data, std::ostream& out, std::ostream& err) {
    try {
        // Works on a copy, so the caller's options stay as given.
        opzioni_mostra o = data;
        da_un_file(o);
        // Runs after da_un_file, so names derived from a file path are checked as well.
        if (o.nome) controlla_identita(*o.nome, "--nome");
        if (o.numero) controlla_identita(*o.numero, "--treno");
        controlla_cartella(o.cartella);
        if (o.confronta) controlla_cartella(*o.confronta);
        // The lock comes before any scenario file is read and is held until the process ends.
        blocca(o.cartella, err);
        // The same folder twice is locked once: a second lock on it would wait
        // for the first.
        std::error_code stesso_ec;
        if (o.confronta && !fs::equivalent(piattaforma::percorso_utf8(o.cartella),
                                           piattaforma::percorso_utf8(*o.confronta), stesso_ec))
            blocca(*o.confronta, err);
        // Conflicting options are refused only after the folders are checked and locked.
        if (o.confronta && (o.html || o.svg)) throw errore_mostra("--confronta non si usa con --html o --svg");
        if (o.html && o.svg && *o.html == *o.svg) throw errore_mostra("--html e --svg nominano lo stesso file");

        const scenario_trovato scelto = scegli_scenario(o);
        // From the desktop, with nothing else asked: the page beside the
        // files, shown in the browser.
        bool apri = false;
        if (o.dal_desktop && !o.html && !o.svg && !o.json && !o.confronta && !o.documenti) {
            stato_compilazione n;
            n.cartella = o.cartella;
            n.nome_scenario = scelto.nome;
            n.numero_treno = scelto.numero;
            const std::string tabella = percorso_tabella(n);  // NOME_NUMERO.sim: the page is NOME_NUMERO.html
            // Drops the four characters of ".sim": …/Roma_42.sim becomes …/Roma_42.html, beside
            // the files.
            o.html = tabella.substr(0, tabella.size() - 4) + ".html";
            apri = true;
        }
        const nomi_scenario nomi = nomi_in_cartella(o.cartella, scelto.nome, scelto.numero);
        // Outputs are checked against all three scenario files before anything is read or written.
        for (const auto& uscita : {o.html, o.svg})
            if (uscita) controlla_uscita(*uscita, file_di(nomi, true));

        if (o.documenti && (o.confronta || o.html || o.svg || o.json))
            throw errore_mostra("--documenti non si usa con --confronta, --html, --svg o --json");
        if (o.documenti) controlla_cartella(*o.documenti);

        // What is shown comes from a description, whose one reading of the
        // profile is also its check (descrivi() reads it before anything else
        // does); the rebuilt documents read it after a check of its own.
        const controllo_profilo controllo =
            o.documenti ? controllo_profilo::alla_lettura_del_file : controllo_profilo::alla_prima_lettura;
        const scenario s = leggi_scenario(nomi, o.profilo, controllo);
        if (o.documenti) {
            // Its lines quote the files' texts: shown printable, and delivered.
            std::ostringstream righe;
            // Collected first, so that all of the text passes through stampabile before it reaches
            // out.
            const int stato = scrivi_documenti(s, *o.documenti, righe);
            out << stampabile(righe.str());
            consegnato(out);
            return stato;
        }
        descrizione_scenario d = descrivi(s);
        d.id.nome_chiesto = scelto.nome;
        d.id.numero_chiesto = scelto.numero;

        if (o.confronta) {
            // The other folder is read with the same name, number, profile choice and check mode,
            // so both sides are compared alike.
            const scenario altro_s = leggi_scenario(nomi_in_cartella(*o.confronta, scelto.nome, scelto.numero), o.profilo, controllo);
            descrizione_scenario altro = descrivi(altro_s);
            const confronto c = confronta(d, s, altro, altro_s);
            if (o.json)
                out << testo_json(confronto_json(c)) << "\n";
            else
                out << stampabile(confronto_testo(c));
            consegnato(out);
            // Equal scenarios give 0 and any difference gives 1, as the help text states.
            return c.uguali() ? uscita_mostrato : uscita_differenze;
        }

        std::vector<std::pair<std::string, std::string>> uscite;
        if (o.html) uscite.emplace_back(*o.html, pagina_html(d, s));
        if (o.svg) uscite.emplace_back(*o.svg, disegno_svg(d, s));
        // The lines that say what was written go where no page went.
        const bool su_standard_output = scrivi_uscite(uscite, out);
        // No "written" lines with --json, so the output stays a single JSON document.
        if (!o.json && !su_standard_output)
            for (const auto& [percorso, dati] : uscite)
                out << stampabile((percorso == o.html ? "scritta la pagina " : "scritto il disegno ") + percorso +
                                  " (" + std::to_string(dati.size()) + " byte)")
                    << "\n";
        // Failing to open the browser only adds a note; the page is written and the status is
        // still 0.
        if (apri && !piattaforma::apri_con_il_predefinito(*o.html))
            out << "non è stato possibile aprirla nel browser: aprila con un doppio clic\n";
        // The JSON listing comes even alongside a page or drawing. The text listing appears only
        // when neither was asked.
        if (o.json)
            out << testo_json(elenco_json(d)) << "\n";
        else if (!o.html && !o.svg)
            out << stampabile(elenco_testo(d));
        consegnato(out);
        return uscita_mostrato;
    } catch (const file_illeggibile& e) {
        err << "mostra_scenario: " << stampabile(e.what()) << "\n";
    } catch (const errore_mostra& e) {
        err << "mostra_scenario: " << stampabile(e.what()) << "\n";
    }
    return uscita_errore;
}
