// mostra_scenario CARTELLA [--nome NOME] [--treno NUMERO] [--senza-profilo]
//                 [--json] [--html FILE] [--svg FILE] [--confronta ALTRA_CARTELLA]
// Shows a built scenario from its three binary files.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "comune/riga_di_comando.h"
#include "mostra_scenario.h"
#include "platform/console.h"
#include "versione_strumenti.h"

// Collects the command line into opzioni_mostra and hands all the work to mostra_scenario(). Every
// exit, whether early or final, goes through piattaforma::prima_di_chiudere with its status.
int main(int argc, char** argv) {
    piattaforma::prepara_console();
    // Options that are not given stay empty. mostra_scenario() uses that to tell "not asked" apart
    // from "asked with an empty value".
    opzioni_mostra o;
    bool senza_profilo = false;
    std::string nome, numero, html, svg, confronta, documenti;

    // The help text states the exit statuses: 0 shown or no difference, 1 differences or documents
    // that cannot rebuild the files, 2 every error. The code below must keep to these.
    CLI::App app{
        "Mostra uno scenario costruito leggendo i suoi tre file binari (NOME_NUMERO.dat, NOME_NUMERO.sim, "
        "NOME_linea.dat): un elenco per posizione, oppure JSON, una pagina HTML o un disegno SVG, oppure che "
        "cosa è cambiato rispetto a un'altra costruzione della stessa linea. Non scrive nulla oltre la pagina "
        "o il disegno chiesti.\n"
        "Stato di uscita: 0 mostrato (o nessuna differenza); 1 --confronta ha trovato differenze, o --documenti non ha potuto ridare i file; 2 errore di "
        "uso, file mancante, troncato, troppo grande, estraneo o di un altro scenario, file non scrivibile.",
        "mostra_scenario"};
    riga_di_comando::prepara(app, {{"CARTELLA", "la cartella dello scenario"}}, "mostra_scenario " VERSIONE_STRUMENTI,
                             "Che cosa significa ogni campo dell'elenco, del JSON, della pagina e del confronto: docs/mostra_scenario.md (in inglese).");
    // Either a folder or one of the scenario's files. For a file, da_un_file() later derives the
    // folder, name and number from it.
    app.add_option("CARTELLA", o.cartella,
                   "la cartella che contiene i file dello scenario, o uno dei suoi file (NOME_NUMERO.sim, "
                   "NOME_NUMERO.dat, NOME_linea.dat): la cartella e i nomi vengono da quello")
        ->required()
        ->type_name("");
    auto* opz_nome = app.add_option(
        "--nome", nome, "nome dello scenario, primo pezzo dei nomi dei file (senza: l'unico nella cartella)")
        ->type_name("NOME");
    auto* opz_numero = app.add_option(
        "--treno", numero, "numero del treno, secondo pezzo dei nomi dei file (senza: l'unico nella cartella)")
        ->type_name("NUMERO");
    app.add_flag("--senza-profilo", senza_profilo, "non legge il profilo della linea (NOME_linea.dat): niente pianta");
    app.add_flag("--json", o.json, "scrive l'elenco (o il confronto) come un documento JSON");
    auto* opz_html = app.add_option("--html", html, "scrive una pagina HTML autonoma con pianta, profilo ed elenco")
                        ->type_name("FILE");
    auto* opz_svg = app.add_option("--svg", svg, "scrive il solo disegno SVG")->type_name("FILE");
    auto* opz_confronta =
        app.add_option("--confronta", confronta, "mostra che cosa cambia da CARTELLA ad ALTRA_CARTELLA")
            ->type_name("ALTRA_CARTELLA");

    auto* opz_documenti = app.add_option(
        "--documenti", documenti,
        "scrive in USCITA linea.txt e treno.txt, i documenti che compilati ridanno questi file; "
        "stato 1 se nessun documento può ridarli");
    opz_documenti->type_name("USCITA");

    // A non-negative result is the status to end with at once, without showing anything.
    // uscita_errore is the status handed over for faults in the command line.
    if (const int fine = riga_di_comando::analizza(app, argc, argv, uscita_errore); fine >= 0)
        return piattaforma::prima_di_chiudere(fine);
    // Set only when the option appears. An explicit empty value, as in --nome '', still reaches
    // controlla_identita and is refused as empty, instead of falling back to the folder's only
    // scenario.
    if (opz_nome->count()) o.nome = nome;
    if (opz_numero->count()) o.numero = numero;
    // Reading the profile is the default, and --senza-profilo turns it off.
    o.profilo = !senza_profilo;
    if (opz_html->count()) o.html = html;
    if (opz_svg->count()) o.svg = svg;
    if (opz_confronta->count()) o.confronta = confronta;
    if (opz_documenti->count()) o.documenti = documenti;
    // When the program owns its console (started from the desktop), mostra_scenario() writes an
    // HTML page and opens it if nothing else was asked.
    o.dal_desktop = piattaforma::console_propria();
    return piattaforma::prima_di_chiudere(mostra_scenario(o, std::cout, std::cerr));
}
