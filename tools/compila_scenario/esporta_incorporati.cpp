/*
 * Runs the builder's own line and train writers into a folder kept in memory and writes the two
 * texts they produce as linea.txt and treno.txt in a folder the author names. testi_incorporati
 * fills a stato_compilazione with the fixed scenario name and train number and points its files at
 * the in-memory folder, so reading back by the same paths yields the writers' exact bytes.
 * esporta_incorporati refuses a missing folder or any existing target, then writes both files in
 * one set call. Usage and file errors become one message on err and status 2.
 */
#include "esporta_incorporati.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "compila_scenario.h"
#include "documents/documenti.h"
#include "driver/genera_scenario.h"
#include "platform/percorso.h"
#include "platform/piattaforma.h"
#include "platform/sistema_file.h"
#include "records/nomi_file.h"

namespace fs = std::filesystem;

documenti_incorporati testi_incorporati() {
    // The writers write into a folder kept in memory, as the builder does
    // before it compiles them.
    piattaforma::file_in_memoria memoria;
    stato_compilazione s;
    // This folder name only shapes the paths inside the in-memory file set; nothing is written
    // under it on disk.
    s.cartella = "incorporati";
    s.nome_scenario = nome_scenario_fisso;
    s.numero_treno = numero_treno_fisso;
    s.file = &memoria;
    dati_linea(s);
    dati_treno(s);
    // percorso_linea_txt and percorso_treno_txt derive the paths from the same fields the writers
    // used, so those fields must not change between writing and reading back.
    return {memoria.leggi(percorso_linea_txt(s)), memoria.leggi(percorso_treno_txt(s))};
}

int esporta_incorporati(const std::string& cartella, std::ostream& out, std::ostream& err) {
    try {
        std::error_code ec;
        // An empty cartella fails this test, so the back() calls below never run on an empty
        // string.
        if (!fs::is_directory(piattaforma::percorso_utf8(cartella), ec))
            throw errore_di_uso("la cartella '" + cartella + "' non esiste");
        // Names stay UTF-8 strings; only the file system calls see paths.
        const std::string base = cartella.back() == '/' || cartella.back() == piattaforma::separatore[0]
                                     ? cartella
                                     : cartella + piattaforma::separatore;
        const std::string linea = base + documento_linea_esportato, treno = base + documento_treno_esportato;
        for (const std::string& f : {linea, treno})
            if (fs::exists(fs::symlink_status(piattaforma::percorso_utf8(f), ec)))
                throw errore_di_uso("'" + f + "' esiste già: i documenti di un autore non vengono mai sostituiti");
        const documenti_incorporati d = testi_incorporati();
        // Both documents go through one set write, so the export never leaves just one of the two
        // in place.
        piattaforma::disco().sostituisci_insieme({piattaforma::file_con(linea, d.linea), piattaforma::file_con(treno, d.treno)});
        out << "scritti " << linea << " e " << treno
            << ": la linea Roma Termini - Terni e il treno 670 del generatore, pronti da modificare\n";
        return uscita_compilato;
    } catch (const errore_di_uso& e) {
        err << "compila_scenario: " << e.what() << "\n";
    } catch (const piattaforma::errore_file& e) {
        err << "compila_scenario: " << e.what() << "\n";
    }
    // Reached only from the two handlers; success returns uscita_compilato inside the try.
    return uscita_uso;
}
