/*
 * Defines memorizza_dati to do nothing: it neither reads nor changes the compilation state.
 */
#include "memorizza_dati.h"

void memorizza_dati(stato_compilazione&) {}
