#include "mostra_scenario.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "confronto.h"
#include "descrizione.h"
#include "disegno.h"
#include "elenco.h"
#include "file_scenario.h"
#include "platform/giornale.h"
#include "platform/percorso.h"
#include "platform/sistema_file.h"

namespace fs = std::filesystem;

namespace {

std::string tra_apici(const std::string& t) { return "'" + t + "'"; }

void controlla_identita(const std::string& valore, const char* opzione) {
    if (valore.empty()) throw errore_mostra(std::string(opzione) + " non puo' essere vuoto");
    if (valore.find_first_of("/\\") != std::string::npos)
        throw errore_mostra(std::string(opzione) + " " + tra_apici(valore) + " contiene un separatore di cartelle");
}

void controlla_cartella(const std::string& cartella) {
    std::error_code ec;
    const auto stato = fs::status(piattaforma::percorso_utf8(cartella), ec);
    if (!fs::exists(stato)) throw errore_mostra("la cartella " + tra_apici(cartella) + " non esiste");
    if (!fs::is_directory(stato)) throw errore_mostra(tra_apici(cartella) + " non e' una cartella");
}

bool stesso_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool uguali = fs::equivalent(piattaforma::percorso_utf8(a), piattaforma::percorso_utf8(b), ec);
    return !ec && uguali;
}

/// A page or drawing must not replace a scenario file that is being shown.
void controlla_uscita(const std::string& uscita, const std::vector<std::string>& ingressi) {
    if (uscita.empty()) throw errore_mostra("il nome del file da scrivere non puo' essere vuoto");
    for (const std::string& f : ingressi)
        if (stesso_file(uscita, f) || uscita == f)
            throw errore_mostra(tra_apici(uscita) + " e' un file dello scenario: scegli un altro nome");
    std::error_code ec;
    if (fs::is_directory(fs::status(piattaforma::percorso_utf8(uscita), ec))) throw errore_mostra(tra_apici(uscita) + " e' una cartella");
}

/// The folder's lock, held until the end: no build puts its files in place
/// while they are read. A build that died while placing them is finished
/// first; one that cannot be finished here is reported, never shown.
void blocca(const std::string& cartella, std::ostream& err) {
    try {
        const std::string ripresa = piattaforma::disco().blocca_cartella(cartella);
        if (!ripresa.empty()) err << "mostra_scenario: " << ripresa << "\n";
    } catch (const piattaforma::errore_file& e) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(piattaforma::percorso_utf8(cartella) / std::string(piattaforma::nome_giornale), ec)))
            throw errore_mostra("la cartella " + tra_apici(cartella) +
                                " contiene una costruzione interrotta che da qui non si può completare, e i suoi "
                                "file sarebbero mescolati: " + e.what() +
                                ". Ripeti la costruzione, o apri la cartella con un utente che vi può scrivere");
        throw errore_mostra(e.what());
    }
}

std::vector<std::string> file_di(const nomi_scenario& n, bool profilo) {
    std::vector<std::string> f = {n.celle, n.tabella};
    if (profilo) f.push_back(n.profilo);
    return f;
}

}  // namespace

int mostra_scenario(const opzioni_mostra& o, std::ostream& out, std::ostream& err) {
    try {
        controlla_identita(o.nome, "--nome");
        controlla_identita(o.numero, "--treno");
        controlla_cartella(o.cartella);
        if (o.confronta) controlla_cartella(*o.confronta);
        blocca(o.cartella, err);
        if (o.confronta) blocca(*o.confronta, err);
        if (o.confronta && (o.html || o.svg)) throw errore_mostra("--confronta non si usa con --html o --svg");
        if (o.html && o.svg && *o.html == *o.svg) throw errore_mostra("--html e --svg nominano lo stesso file");

        const nomi_scenario nomi = nomi_in_cartella(o.cartella, o.nome, o.numero);
        for (const auto& uscita : {o.html, o.svg})
            if (uscita) controlla_uscita(*uscita, file_di(nomi, true));

        const scenario s = leggi_scenario(nomi, o.profilo);
        descrizione_scenario d = descrivi(s);
        d.id.nome_chiesto = o.nome;
        d.id.numero_chiesto = o.numero;

        if (o.confronta) {
            const scenario altro_s = leggi_scenario(nomi_in_cartella(*o.confronta, o.nome, o.numero), o.profilo);
            descrizione_scenario altro = descrivi(altro_s);
            const confronto c = confronta(d, s, altro, altro_s);
            if (o.json)
                out << confronto_json(c).dump() << "\n";
            else
                out << confronto_testo(c);
            return c.uguali() ? uscita_mostrato : uscita_differenze;
        }

        if (o.html) {
            const std::string pagina = pagina_html(d, s);
            scrivi_intero(*o.html, pagina);
            if (!o.json) out << "scritta la pagina " << *o.html << " (" << pagina.size() << " byte)\n";
        }
        if (o.svg) {
            const std::string disegno = disegno_svg(d, s);
            scrivi_intero(*o.svg, disegno);
            if (!o.json) out << "scritto il disegno " << *o.svg << " (" << disegno.size() << " byte)\n";
        }
        if (o.json)
            out << elenco_json(d).dump() << "\n";
        else if (!o.html && !o.svg)
            out << elenco_testo(d);
        return uscita_mostrato;
    } catch (const file_illeggibile& e) {
        err << "mostra_scenario: " << e.what() << "\n";
    } catch (const errore_mostra& e) {
        err << "mostra_scenario: " << e.what() << "\n";
    }
    return uscita_errore;
}
