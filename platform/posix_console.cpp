#include "console.h"

namespace piattaforma {

void prepara_console() {}

}  // namespace piattaforma
