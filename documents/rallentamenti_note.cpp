// The slowdown list and the notes. With this run's data both are blank, yet
// each build replaces them so that no text of an earlier scenario survives.
#include "documenti.h"
#include "records/nomi_file.h"
#include "scrivi_documento.h"

namespace {

// The slowdown list keeps 36 empty lines for the author to fill in.
constexpr int righe_rallentamenti = 36;

}  // namespace

void dati_rallentamenti(stato_compilazione& s) {
    tabella_documento tabella = tabella_vuota();
    tabella[righe_rallentamenti] = fine_del_file;
    scrivi_documento(s, tabella, percorso_rallentamenti(s));
}

void dati_note(stato_compilazione& s) {
    tabella_documento tabella = tabella_vuota();
    tabella[0] = fine_del_file;  // an empty file
    scrivi_documento(s, tabella, percorso_note(s));
}
