// A property of the builder that an input has broken: the fuzz target stops
// with a message and abort(), which libFuzzer records as a crash and the
// replay program as a failed test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void violazione(const char* condizione, const std::string& dettaglio, const char* file,
                                    int riga) {
    std::fprintf(stderr, "%s:%d: proprietà violata: %s\n  %s\n", file, riga, condizione, dettaglio.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz

// `dettaglio` (a std::string expression) is built only when the check fails.
#define VERIFICA(condizione, dettaglio) \
    ((condizione) ? static_cast<void>(0) : ::fuzz::violazione(#condizione, (dettaglio), __FILE__, __LINE__))
