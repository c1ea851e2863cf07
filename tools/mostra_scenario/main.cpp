// mostra_scenario CARTELLA [--nome NOME] [--treno NUMERO] [--senza-profilo]
//                 [--json] [--html FILE] [--svg FILE] [--confronta ALTRA_CARTELLA]
// Shows a built scenario from its three binary files.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "mostra_scenario.h"
#include "platform/console.h"
#include "versione_strumenti.h"

namespace {

std::string messaggio_di_uso(const CLI::App* app, const CLI::Error& e) {
    return std::string(app->get_name()) + ": " + e.what() + "\nPer l'aiuto: " + app->get_name() + " --help\n";
}

}  // namespace

int main(int argc, char** argv) {
    piattaforma::prepara_console();
    opzioni_mostra o;
    bool senza_profilo = false;
    std::string html, svg, confronta, documenti;

    CLI::App app{
        "Mostra uno scenario costruito leggendo i suoi tre file binari (NOME_NUMERO.dat, NOME_NUMERO.sim, "
        "NOME_linea.dat): un elenco per posizione, oppure JSON, una pagina HTML o un disegno SVG, oppure che "
        "cosa è cambiato rispetto a un'altra costruzione della stessa linea. Non scrive nulla oltre la pagina "
        "o il disegno chiesti.\n"
        "Stato di uscita: 0 mostrato (o nessuna differenza); 1 --confronta ha trovato differenze, o --documenti non ha potuto ridare i file; 2 errore di "
        "uso, file mancante, troncato, troppo grande, estraneo o di un altro scenario, file non scrivibile.",
        "mostra_scenario"};
    app.set_help_flag("-h,--help", "mostra questo aiuto ed esce");
    app.set_version_flag("--versione,--version", "mostra_scenario " VERSIONE_STRUMENTI, "mostra la versione ed esce");
    app.failure_message(messaggio_di_uso);
    app.add_option("CARTELLA", o.cartella,
                   "la cartella che contiene i file dello scenario, o uno dei suoi file (NOME_NUMERO.sim, "
                   "NOME_NUMERO.dat, NOME_linea.dat): la cartella e i nomi vengono da quello")
        ->required();
    app.add_option("--nome", o.nome, "nome dello scenario, primo pezzo dei nomi dei file")->capture_default_str();
    app.add_option("--treno", o.numero, "numero del treno, secondo pezzo dei nomi dei file")->capture_default_str();
    app.add_flag("--senza-profilo", senza_profilo, "non legge il profilo della linea (NOME_linea.dat): niente pianta");
    app.add_flag("--json", o.json, "scrive l'elenco (o il confronto) come un documento JSON");
    auto* opz_html = app.add_option("--html", html, "scrive una pagina HTML autonoma con pianta, profilo ed elenco");
    auto* opz_svg = app.add_option("--svg", svg, "scrive il solo disegno SVG");
    auto* opz_confronta =
        app.add_option("--confronta", confronta, "mostra che cosa cambia da CARTELLA ad ALTRA_CARTELLA");

    auto* opz_documenti = app.add_option(
        "--documenti", documenti,
        "scrive in USCITA linea.txt e treno.txt, i documenti che compilati ridanno questi file; "
        "stato 1 se nessun documento può ridarli");
    opz_documenti->type_name("USCITA");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int stato = app.exit(e);
        return piattaforma::prima_di_chiudere(stato == 0 ? uscita_mostrato : uscita_errore);
    }
    o.profilo = !senza_profilo;
    if (opz_html->count()) o.html = html;
    if (opz_svg->count()) o.svg = svg;
    if (opz_confronta->count()) o.confronta = confronta;
    if (opz_documenti->count()) o.documenti = documenti;
    o.dal_desktop = piattaforma::console_propria();
    return piattaforma::prima_di_chiudere(mostra_scenario(o, std::cout, std::cerr));
}
