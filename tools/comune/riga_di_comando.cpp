/*
 * Puts the authors' tools' command line into Italian on top of CLI11. prepara renames the help's
 * headings, installs the help, version and footer texts, and sets a failure callback that turns
 * each parse error into an Italian line through in_italiano. in_italiano recognises the error by
 * its dynamic type, tried in a fixed order, and keeps the library's English text only for kinds it
 * does not know. analizza wraps parsing so a caller gets one number: -1 to go on, or an exit
 * status.
 */
#include "riga_di_comando.h"

#include <memory>

namespace riga_di_comando {

namespace {

// What follows the library's own words ("...: x y"): the names or values it quotes.
std::string dettaglio(const std::string& testo) {
    // Takes what follows the last ": ", so "a: b: c" gives "c"; with no ": " at all the detail is
    // empty.
    const size_t due_punti = testo.rfind(": ");
    return due_punti == std::string::npos ? "" : testo.substr(due_punti + 2);
}

template <typename T>
bool e_un(const CLI::Error& e) {
    return dynamic_cast<const T*>(&e) != nullptr;
}

}  // namespace

std::string in_italiano(const CLI::Error& e, const std::vector<obbligatorio>& obbligatori) {
    const std::string testo = e.what();
    if (e_un<CLI::RequiredError>(e)) {
        for (const obbligatorio& o : obbligatori)
            if (testo.find(o.nome) != std::string::npos) return "manca " + o.descrizione + " (" + o.nome + ")";
        return "manca un argomento obbligatorio";
    }
    if (e_un<CLI::ExtrasError>(e)) return "argomenti non previsti: " + dettaglio(testo);
    // The option's name is the text before the first ": "; with none, find returns npos and the
    // whole text is kept.
    if (e_un<CLI::ArgumentMismatch>(e)) return "l'opzione " + testo.substr(0, testo.find(": ")) + " vuole un valore";
    if (e_un<CLI::ConversionError>(e) || e_un<CLI::ValidationError>(e)) return "valore non valido: " + dettaglio(testo);
    if (e_un<CLI::OptionNotFound>(e)) return "opzione sconosciuta: " + dettaglio(testo);
    if (e_un<CLI::ExcludesError>(e)) return "opzioni che non vanno insieme: " + dettaglio(testo);
    // Any other error kind keeps the library's own text inside the parentheses.
    return "riga di comando non valida (" + testo + ")";
}

void prepara(CLI::App& app, std::vector<obbligatorio> obbligatori, const std::string& versione,
             const std::string& piede) {
    app.option_defaults()->group("Opzioni");
    app.set_help_flag("-h,--help", "mostra questo aiuto ed esce");
    // With an empty versione no version flag is added, so --versione becomes an unknown option.
    if (!versione.empty()) app.set_version_flag("--versione,--version", versione, "mostra la versione ed esce");
    auto formato = app.get_formatter();
    formato->label("Usage", "Uso");
    formato->label("OPTIONS", "OPZIONI");
    formato->label("POSITIONALS", "ARGOMENTI");
    formato->label("REQUIRED", "OBBLIGATORIO");
    formato->label("TEXT", "TESTO");
    formato->label("Options", "Opzioni");
    formato->label("Positionals", "Argomenti");
    formato->label("SUBCOMMAND", "SOTTOCOMANDO");
    formato->label("SUBCOMMANDS", "SOTTOCOMANDI");
    formato->label("Excludes", "Esclude");
    formato->label("Needs", "Richiede");
    if (!piede.empty()) app.footer(piede);
    // The list is moved into shared storage held by the callback, so it lives as long as the app's
    // callback rather than as long as the caller's argument.
    auto nomi = std::make_shared<std::vector<obbligatorio>>(std::move(obbligatori));
    app.failure_message([nomi](const CLI::App* a, const CLI::Error& e) {
        std::string testo = in_italiano(e, *nomi);
        // The library names the unexpected arguments last to first; they are
        // told in the order given.
        if (e_un<CLI::ExtrasError>(e) && !a->remaining().empty()) {
            testo = "argomenti non previsti:";
            for (const std::string& r : a->remaining()) testo += " " + r;
        }
        // The result reads "NAME: text" followed by a second line pointing to NAME --help.
        return std::string(a->get_name()) + ": " + testo + "\nPer l'aiuto: " + a->get_name() + " --help\n";
    });
}

int analizza(CLI::App& app, int argc, char** argv, int stato_uso) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11's exit prints the help, the version or the failure message above and returns 0 for
        // help and version, so only real usage errors become stato_uso.
        const int stato = app.exit(e);
        return stato == 0 ? 0 : stato_uso;
    }
    // -1 is outside the range of exit statuses the tools return, so callers can test for it to go
    // on.
    return -1;
}

}  // namespace riga_di_comando
