// compila_scenario LINEA TRENO [-o CARTELLA] [--nome NOME] [--treno NUMERO]
//                  [--senza-profilo] [--json]
// Compiles an author's line and train descriptions into the three binary
// scenario files, without touching the author's files.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "compila_scenario.h"
#include "platform/console.h"

namespace {

std::string messaggio_di_uso(const CLI::App* app, const CLI::Error& e) {
    return std::string(app->get_name()) + ": " + e.what() + "\nPer l'aiuto: " + app->get_name() + " --help\n";
}

}  // namespace

int main(int argc, char** argv) {
    piattaforma::prepara_console();
    static stato_compilazione stato;  // lives until the process ends, as in the builder
    opzioni_compilazione o;
    bool senza_profilo = false;

    CLI::App app{
        "Compila la descrizione della linea e quella del treno scritte da un autore nei tre file binari dello "
        "scenario (NOME_linea.dat, NOME_NUMERO.sim, NOME_NUMERO.dat), senza mai modificare, spostare o "
        "cancellare i documenti dell'autore.\n"
        "Stato di uscita: 0 compilato senza errori; 1 errore di compilazione (i file binari sono scritti "
        "come fa il generatore, salvo quando non e' stata creata alcuna cella e salvo gli errori 1250 e 1251); "
        "2 errore di uso, documento illeggibile o file di uscita non scrivibile.",
        "compila_scenario"};
    app.set_help_flag("-h,--help", "mostra questo aiuto ed esce");
    app.footer(
        "Ogni sezione, parola chiave e campo dei due documenti, le regole di posa nelle celle, ogni codice di "
        "errore con il suo rimedio e un esempio completo: docs/documenti.md (in inglese).");
    app.failure_message(messaggio_di_uso);
    app.add_option("LINEA", o.linea, "la descrizione della linea (testo, righe CR LF)")->required();
    app.add_option("TRENO", o.treno, "la descrizione del treno e della corsa (testo, righe CR LF)")->required();
    app.add_option("-o,--cartella", o.cartella, "cartella in cui scrivere i tre file binari")->capture_default_str();
    app.add_option("--nome", o.nome, "nome dello scenario, primo pezzo dei nomi dei file")->capture_default_str();
    app.add_option("--treno", o.numero, "numero del treno, secondo pezzo dei nomi dei file")->capture_default_str();
    app.add_flag("--senza-profilo", senza_profilo, "non calcola ne' scrive il profilo della linea (NOME_linea.dat)");
    app.add_flag("--json", o.json,
                 "scrive l'esito come un oggetto JSON su una riga dello standard output invece che a parole");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int stato_cli = app.exit(e);
        return stato_cli == 0 ? uscita_compilato : uscita_uso;
    }
    o.profilo = !senza_profilo;
    return compila_scenario(stato, o, std::cout, std::cerr);
}
