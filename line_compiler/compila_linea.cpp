#include "compila_linea.h"

bool compila_linea(stato_compilazione&) { return true; }
