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
#include "platform/console.h"
#include "platform/percorso.h"
#include "platform/piattaforma.h"
#include "records/nomi_file.h"
#include "ricostruzione.h"

namespace fs = std::filesystem;

namespace {

std::string tra_apici(const std::string& t) { return "'" + t + "'"; }

void controlla_identita(const std::string& valore, const char* opzione) {
    if (valore.empty()) throw errore_mostra(std::string(opzione) + " non può essere vuoto");
    if (valore.find_first_of("/\\") != std::string::npos)
        throw errore_mostra(std::string(opzione) + " " + tra_apici(valore) + " contiene un separatore di cartelle");
}

void controlla_cartella(const std::string& cartella) {
    std::error_code ec;
    const auto stato = fs::status(piattaforma::percorso_utf8(cartella), ec);
    if (!fs::exists(stato)) throw errore_mostra("la cartella " + tra_apici(cartella) + " non esiste");
    if (!fs::is_directory(stato)) throw errore_mostra(tra_apici(cartella) + " non è una cartella");
}

std::string come_testo(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// Whether a name ends with `coda`, letters compared without case.
bool finisce_con(const std::string& nome, const std::string& coda) {
    if (nome.size() < coda.size()) return false;
    for (size_t k = 0; k < coda.size(); ++k) {
        char a = nome[nome.size() - coda.size() + k];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != coda[k]) return false;
    }
    return true;
}

bool stesso_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool uguali = fs::equivalent(piattaforma::percorso_utf8(a), piattaforma::percorso_utf8(b), ec);
    return !ec && uguali;
}

/// A page or drawing must not replace a scenario file that is being shown.
void controlla_uscita(const std::string& uscita, const std::vector<std::string>& ingressi) {
    if (uscita.empty()) throw errore_mostra("il nome del file da scrivere non può essere vuoto");
    for (const std::string& f : ingressi)
        if (stesso_file(uscita, f) || uscita == f)
            throw errore_mostra(tra_apici(uscita) + " è un file dello scenario: scegli un altro nome");
    std::error_code ec;
    if (fs::is_directory(fs::status(piattaforma::percorso_utf8(uscita), ec))) throw errore_mostra(tra_apici(uscita) + " è una cartella");
}

std::vector<std::string> file_di(const nomi_scenario& n, bool profilo) {
    std::vector<std::string> f = {n.celle, n.tabella};
    if (profilo) f.push_back(n.profilo);
    return f;
}

/// The rebuilt documents into `cartella` as linea.txt and treno.txt, never
/// over a file already there; what they lack and how they differ on `out`.
int scrivi_documenti(const scenario& s, const std::string& cartella, std::ostream& out) {
    // Names stay UTF-8 strings; only the file system calls see paths.
    const std::string base = cartella.empty() || cartella.back() == '/' || cartella.back() == piattaforma::separatore[0]
                                 ? cartella
                                 : cartella + piattaforma::separatore;
    const std::string linea = base + "linea.txt", treno = base + "treno.txt";
    for (const std::string& f : {linea, treno}) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(piattaforma::percorso_utf8(f), ec)))
            throw errore_mostra(tra_apici(f) + " esiste già: scegli una cartella senza linea.txt né treno.txt");
    }
    const documenti_ricostruiti d = ricostruisci_documenti(s);
    scrivi_intero(linea, d.linea);
    try {
        scrivi_intero(treno, d.treno);
    } catch (...) {
        std::error_code ec;
        fs::remove(piattaforma::percorso_utf8(linea), ec);
        throw;
    }
    out << "scritti " << linea << " e " << treno << "\n";
    for (const std::string& m : d.mancanze) out << "manca: " << m << "\n";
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
    if (d.differenze_totali > static_cast<int64_t>(d.differenze.size()))
        out << "  e altre " << d.differenze_totali - static_cast<int64_t>(d.differenze.size()) << "\n";
    out << "nessun documento ridà i file quando c'è: " << casi_senza_ritorno << "\n";
    return uscita_differenze;
}

}  // namespace

void da_un_file(opzioni_mostra& o) {
    std::error_code ec;
    const fs::path percorso = piattaforma::percorso_utf8(o.cartella);
    if (!fs::is_regular_file(percorso, ec)) return;
    const std::string nome = come_testo(percorso.filename());
    std::string cartella = come_testo(percorso.parent_path());
    if (cartella.empty()) cartella = ".";
    const auto non_dello_scenario = [&] {
        return errore_mostra(tra_apici(o.cartella) + " non è un file di uno scenario: dai la cartella dello "
                             "scenario o uno dei suoi file (NOME_NUMERO.sim, NOME_NUMERO.dat, NOME_linea.dat)");
    };
    if (finisce_con(nome, "_linea.dat")) {
        // The line's profile: the train is the one table of that scenario beside it.
        const std::string scenario = nome.substr(0, nome.size() - std::string("_linea.dat").size());
        std::vector<std::string> numeri;
        for (const auto& voce : fs::directory_iterator(piattaforma::percorso_utf8(cartella), ec)) {
            const std::string altro = come_testo(voce.path().filename());
            if (altro.size() > scenario.size() + 5 && altro.compare(0, scenario.size() + 1, scenario + "_") == 0 &&
                finisce_con(altro, ".sim"))
                numeri.push_back(altro.substr(scenario.size() + 1, altro.size() - scenario.size() - 5));
        }
        if (numeri.size() != 1)
            throw errore_mostra(tra_apici(o.cartella) + " è il profilo della linea di " + tra_apici(scenario) + ", ma " +
                                (numeri.empty() ? std::string("accanto non c'è alcun ") + scenario + "_NUMERO.sim"
                                                : "accanto ci sono più treni: dai il loro file .sim") );
        o.nome = scenario;
        o.numero = numeri.front();
    } else if (finisce_con(nome, ".sim") || finisce_con(nome, ".dat")) {
        const std::string base = nome.substr(0, nome.size() - 4);
        const size_t trattino = base.rfind('_');
        if (trattino == std::string::npos || trattino == 0 || trattino + 1 == base.size()) throw non_dello_scenario();
        o.nome = base.substr(0, trattino);
        o.numero = base.substr(trattino + 1);
    } else {
        throw non_dello_scenario();
    }
    o.cartella = cartella;
}

int mostra_scenario(const opzioni_mostra& data, std::ostream& out, std::ostream& err) {
    try {
        opzioni_mostra o = data;
        da_un_file(o);
        // From the desktop, with nothing else asked: the page beside the files, shown in the browser.
        bool apri = false;
        if (o.dal_desktop && !o.html && !o.svg && !o.json && !o.confronta && !o.documenti) {
            stato_compilazione nomi;
            nomi.cartella = o.cartella;
            nomi.nome_scenario = o.nome;
            nomi.numero_treno = o.numero;
            const std::string tabella = percorso_tabella(nomi);  // NOME_NUMERO.sim: the page is NOME_NUMERO.html
            o.html = tabella.substr(0, tabella.size() - 4) + ".html";
            apri = true;
        }
        controlla_identita(o.nome, "--nome");
        controlla_identita(o.numero, "--treno");
        controlla_cartella(o.cartella);
        if (o.confronta) controlla_cartella(*o.confronta);
        if (o.confronta && (o.html || o.svg)) throw errore_mostra("--confronta non si usa con --html o --svg");
        if (o.html && o.svg && *o.html == *o.svg) throw errore_mostra("--html e --svg nominano lo stesso file");

        const nomi_scenario nomi = nomi_in_cartella(o.cartella, o.nome, o.numero);
        for (const auto& uscita : {o.html, o.svg})
            if (uscita) controlla_uscita(*uscita, file_di(nomi, true));

        if (o.documenti && (o.confronta || o.html || o.svg || o.json))
            throw errore_mostra("--documenti non si usa con --confronta, --html, --svg o --json");
        if (o.documenti) controlla_cartella(*o.documenti);

        const scenario s = leggi_scenario(nomi, o.profilo);
        if (o.documenti) return scrivi_documenti(s, *o.documenti, out);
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
            if (apri && !piattaforma::apri_con_il_predefinito(*o.html))
                out << "non è stato possibile aprirla nel browser: aprila con un doppio clic\n";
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
