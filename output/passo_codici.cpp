/*
 * Defines posiziona_codici with an empty body, leaving the state unchanged.
 */
#include "passo_codici.h"

void posiziona_codici(stato_compilazione&) {}
