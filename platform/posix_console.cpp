#include "console.h"

namespace piattaforma {

// Here messages always go to standard error.
void prepara_console() {}

bool messaggi_sulla_console() { return true; }

}  // namespace piattaforma
