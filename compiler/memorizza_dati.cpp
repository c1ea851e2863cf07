#include "compiler/memorizza_dati.h"

#include <exception>
#include <string>

#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "line_compiler/compila_linea.h"
#include "platform/sistema_file.h"
#include "train_compiler/compila_treno.h"

namespace {

// A document that cannot be deleted stays; the code still says what happened,
// and the other document is still deleted.
void cancella_se_possibile(stato_compilazione& s, const std::string& percorso) {
    try {
        s.file->cancella(percorso);
    } catch (const std::exception&) {
    }
}

// The failure handler: every file is closed already (documents are read whole),
// so it deletes the two documents where they still exist and records code 25.
void gestisci_guasto(stato_compilazione& s, const char* motivo) {
    cancella_se_possibile(s, percorso_linea_txt(s));
    cancella_se_possibile(s, percorso_treno_txt(s));
    segna_errore(s, codice::guasto);
    s.motivo_guasto = motivo;
}

}  // namespace

void memorizza_dati(stato_compilazione& s) {
    s.motivo_guasto.clear();
    try {
        if (compila_linea(s)) compila_treno(s);
    } catch (const std::exception& e) {
        gestisci_guasto(s, e.what());
    }
}
