// compila_scenario LINEA TRENO [-o CARTELLA] [--nome NOME] [--treno NUMERO]
//                  [--converti-utf8] [--senza-profilo] [--json] [--controlla] [--rigoroso] [--scrivi-sempre]
// compila_scenario --esporta-incorporati CARTELLA
// Compiles an author's line and train descriptions into the three binary
// scenario files, without touching the author's files.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "comune/riga_di_comando.h"
#include "compila_scenario.h"
#include "esporta_incorporati.h"
#include "platform/console.h"
#include "versione_strumenti.h"

namespace {

// VERSIONE_STRUMENTI is joined to the literal at compile time, so it has to expand to a string
// literal.
constexpr const char* versione = "compila_scenario " VERSIONE_STRUMENTI;

}  // namespace

// Parses the options, then takes either the export path or the compile path; every exit status
// goes through prima_di_chiudere. The rules CLI11 is not told about, that LINEA and TRENO are
// required without --esporta-incorporati and refused with it, are checked by hand after parsing.
int main(int argc, char** argv) {
    piattaforma::prepara_console();
    static stato_compilazione stato;  // lives until the process ends, as in the builder
    opzioni_compilazione o;
    // --senza-profilo is read into its own flag and inverted into o.profilo after parsing, since
    // the field starts true.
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
    // LINEA and TRENO are given with their descriptions so that the RequiredError thrown below by
    // hand is reported with both the name and the description.
    riga_di_comando::prepara(
        app, {{"LINEA", "il documento della linea"}, {"TRENO", "il documento del treno"}}, versione,
        "Ogni sezione, parola chiave e campo dei due documenti, le regole di posa nelle celle, ogni codice di "
        "errore con il suo rimedio e un esempio completo: docs/documenti.md (in inglese).");
    // Required unless the built-in documents are exported instead.
    auto* opz_linea = app.add_option("LINEA", o.linea, "la descrizione della linea (testo, righe CR LF)");
    auto* opz_treno = app.add_option("TRENO", o.treno, "la descrizione del treno e della corsa (testo, righe CR LF)");
    app.add_option("-o,--cartella", o.cartella,
                   "cartella in cui scrivere i tre file binari (senza: la cartella corrente; avviato con un doppio "
                   "clic o trascinando i documenti: la cartella del documento della linea)");
    app.add_option("--nome", o.nome,
                   "nome dello scenario, primo pezzo dei nomi dei file (senza: NOME da NOME_linea.txt, se il "
                   "documento si chiama così, se no Verzana_Lopri)");
    app.add_option("--treno", o.numero,
                   "numero del treno, secondo pezzo dei nomi dei file (senza: NUMERO da NOME_NUMERO-.txt, se il "
                   "documento si chiama così, se no 670)");
    app.add_flag("--converti-utf8", o.converti_utf8,
                 "un documento salvato in UTF-8 è convertito nella codifica a un byte Windows-1252 («ANSI»), se "
                 "ogni suo carattere vi trova posto");
    app.add_flag("--senza-profilo", senza_profilo, "non calcola né scrive il profilo della linea (NOME_linea.dat)");
    app.add_flag("--json", o.json,
                 "scrive l'esito come un oggetto JSON su una riga dello standard output invece che a parole");
    app.add_flag("--controlla", o.controlla,
                 "controlla e compila in memoria senza scrivere alcun file; elenca ogni avviso ed errore");
    app.add_flag("--rigoroso", o.rigoroso, "un avviso conta come un errore (stato 1, nessun file scritto)");
    app.add_flag("--scrivi-sempre", o.scrivi_sempre,
                 "scrive i file binari compilati anche dopo un errore di compilazione, come il generatore");

    std::string esporta;
    // Whether the export was asked for is told by count() on this option, not by whether the
    // string is empty.
    auto* opz_esporta = app.add_option("--esporta-incorporati", esporta,
                                       "scrive in CARTELLA linea.txt e treno.txt, le descrizioni della linea e del "
                                       "treno del generatore, da modificare e compilare; non compila nulla")
                            ->type_name("CARTELLA");

    try {
        app.parse(argc, argv);
        // Positionals given together with the export are reported as unexpected arguments; their
        // two values are handed to the error so the message can name them.
        if (opz_esporta->count() && (opz_linea->count() || opz_treno->count()))
            throw CLI::ExtrasError("--esporta-incorporati", std::vector<std::string>{o.treno, o.linea});
        // The positionals were declared without ->required(), so their absence is turned into the
        // same error CLI11 would raise, and the missing one is named.
        if (!opz_esporta->count() && !opz_linea->count()) throw CLI::RequiredError("LINEA");
        if (!opz_esporta->count() && !opz_treno->count()) throw CLI::RequiredError("TRENO");
    } catch (const CLI::ParseError& e) {
        // The failure message installed by prepara is printed here; any status other than 0
        // becomes uscita_uso.
        int stato_cli = app.exit(e);
        return piattaforma::prima_di_chiudere(stato_cli == 0 ? uscita_compilato : uscita_uso);
    }
    // The export returns before o.profilo and o.accanto_ai_documenti are set, and the compile
    // options parsed alongside it are not used.
    if (opz_esporta->count()) return piattaforma::prima_di_chiudere(esporta_incorporati(esporta, std::cout, std::cerr));
    o.profilo = !senza_profilo;
    // Ties the default output folder to how the program was started: with its own console, no -o
    // means beside the line document.
    o.accanto_ai_documenti = piattaforma::console_propria();
    return piattaforma::prima_di_chiudere(compila_scenario(stato, o, std::cout, std::cerr));
}
