// compila_scenario LINEA TRENO [-o CARTELLA] [--nome NOME] [--treno NUMERO]
//                  [--senza-profilo] [--json] [--controlla] [--rigoroso] [--scrivi-sempre]
// Compiles an author's line and train descriptions into the three binary
// scenario files, without touching the author's files.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "comune/riga_di_comando.h"
#include "compila_scenario.h"
#include "platform/console.h"

namespace {

constexpr const char* versione = "compila_scenario 1.1";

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
        "Ogni avviso ed errore dei due documenti è una riga dello standard error: FILE:RIGA:COLONNA: ...\n"
        "Stato di uscita: 0 compilato senza errori (gli avvisi non contano, salvo con --rigoroso); 1 errore "
        "nei documenti o di compilazione, compresi 1250 e 1251: nessun file scritto (salvo con --scrivi-sempre) "
        "e i file di prima restano; 2 errore di uso, documento illeggibile o file di uscita non scrivibile.",
        "compila_scenario"};
    riga_di_comando::prepara(
        app, {{"LINEA", "il documento della linea"}, {"TRENO", "il documento del treno"}}, versione,
        "Ogni sezione, parola chiave e campo dei due documenti, le regole di posa nelle celle, ogni codice di "
        "errore con il suo rimedio e un esempio completo: docs/documenti.md (in inglese).");
    app.add_option("LINEA", o.linea, "la descrizione della linea (testo, righe CR LF)")->required();
    app.add_option("TRENO", o.treno, "la descrizione del treno e della corsa (testo, righe CR LF)")->required();
    app.add_option("-o,--cartella", o.cartella, "cartella in cui scrivere i tre file binari")->capture_default_str();
    app.add_option("--nome", o.nome, "nome dello scenario, primo pezzo dei nomi dei file")->capture_default_str();
    app.add_option("--treno", o.numero, "numero del treno, secondo pezzo dei nomi dei file")->capture_default_str();
    app.add_flag("--senza-profilo", senza_profilo, "non calcola né scrive il profilo della linea (NOME_linea.dat)");
    app.add_flag("--json", o.json,
                 "scrive l'esito come un oggetto JSON su una riga dello standard output invece che a parole");
    app.add_flag("--controlla", o.controlla,
                 "controlla e compila in memoria senza scrivere alcun file; elenca ogni avviso ed errore");
    app.add_flag("--rigoroso", o.rigoroso, "un avviso conta come un errore (stato 1, nessun file scritto)");
    app.add_flag("--scrivi-sempre", o.scrivi_sempre,
                 "scrive i file binari compilati anche dopo un errore di compilazione, come il generatore");

    if (const int fine = riga_di_comando::analizza(app, argc, argv, uscita_uso); fine >= 0)
        return fine == 0 ? uscita_compilato : fine;
    o.profilo = !senza_profilo;
    return compila_scenario(stato, o, std::cout, std::cerr);
}
