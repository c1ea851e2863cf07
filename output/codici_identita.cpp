/*
 * Defines timbra_identita with an empty body, leaving the state unchanged.
 */
#include "codici_identita.h"

void timbra_identita(stato_compilazione&) {}
