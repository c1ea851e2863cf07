#include "compila_treno.h"

void compila_treno(stato_compilazione&) {}
