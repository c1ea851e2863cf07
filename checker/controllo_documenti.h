// The strict check of an author's two documents. It reads them with the
// compiler's own field reader, walking the fields exactly as the compiler
// does, and says what each line will turn into: words that are not
// keywords, records that take the next line's words, numbers that read as 0
// or that the stored field cannot hold, positions the cells will move or
// refuse, and the errors the compiler will stop on, at the line it names
// (fuzz/confronto_controllo.h states that promise; the fuzz target
// `controllo` and fuzz/sonda_controllo.sh hold it); and, as errors of its
// own, the routes the compiler builds without a word but wrong (a slowdown
// without its end, an item lost under a stopping cell, a value kept to its
// low bits, the code placement pass in the identity cell). It never
// changes what is compiled: it runs the pass only over its own copy of the
// cells.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class documento_controllato { linea, treno };

enum class gravita { avviso, errore };

/// One finding. `codice` is a build error code in digits ("8") for what the
/// compiler will refuse, otherwise a short stable name ("parola_sconosciuta").
struct diagnostica {
    documento_controllato documento = documento_controllato::linea;
    int32_t riga = 0;     // from 1; 0: the whole document
    int32_t colonna = 0;  // byte column from 1; 0: the whole line or document
    gravita livello = gravita::avviso;
    std::string codice;
    std::string messaggio;
    // The finding follows from a root cause its message names (a line length
    // that is not a number): the build error it matches takes these words.
    bool per_una_causa = false;
    // A build error the compiler meets only after the document's last line,
    // in the steps that close its reading, where it names no line: `riga`
    // is the line that causes it.
    bool alla_chiusura = false;

    bool operator==(const diagnostica&) const = default;
};

/// Every finding in both documents, line document first, each in document
/// order. `profilo`: the build makes the track plan (curve lines are read).
std::vector<diagnostica> controlla_documenti(const std::string& linea, const std::string& treno, bool profilo);

/// The build code of a finding, or 0 for a named one.
int32_t codice_numerico(const diagnostica& d);

/// A finding the check reports by name, and how grave it is.
struct nome_diagnostica {
    const char* codice;
    gravita livello;
};

/// Every named finding the check can report (the build codes aside), for
/// the authors' reference and the tools that explain them.
std::span<const nome_diagnostica> diagnostiche_con_nome();
