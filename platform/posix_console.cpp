#include <csignal>

#include "console.h"

namespace piattaforma {

// Here messages always go to standard error. A reader that closes its end of
// a pipe early makes the next write fail (EPIPE), which the tool reports as
// an undelivered output, instead of ending it on SIGPIPE.
void prepara_console() { std::signal(SIGPIPE, SIG_IGN); }

bool messaggi_sulla_console() { return true; }

}  // namespace piattaforma
