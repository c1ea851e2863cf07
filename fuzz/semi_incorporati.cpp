// Writes the built-in line and train documents as seed inputs of the fuzz
// targets, into the folder given (its subfolders catena/ and lettore_campi/
// must exist): the fuzz step runs it before each run so that fuzzing always
// starts from the documents the program writes today.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/documenti_in_ingresso.h"

namespace {

bool scrivi(const std::filesystem::path& percorso, const std::string& dati) {
    std::ofstream out(percorso, std::ios::binary | std::ios::trunc);
    out.write(dati.data(), static_cast<std::streamsize>(dati.size()));
    if (!out) std::fprintf(stderr, "impossibile scrivere '%s'\n", percorso.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s cartella_del_corpus\n", argv[0]);
        return 2;
    }
    const std::filesystem::path cartella = argv[1];
    const fuzz::documenti_in_ingresso incorporati = fuzz::documenti_incorporati();
    const std::string& linea = incorporati.linea;
    const std::string& treno = *incorporati.treno;

    // The whole chain takes line document, NUL, train document (and a second
    // NUL for a build without the line profile); the field reader takes a
    // document alone (no NUL: text and number fields in turn).
    bool riuscito = scrivi(cartella / "catena" / "documenti_incorporati", linea + '\0' + treno) &&
                    scrivi(cartella / "catena" / "documenti_incorporati_senza_profilo", linea + '\0' + treno + '\0') &&
                    scrivi(cartella / "lettore_campi" / "linea_incorporata", linea) &&
                    scrivi(cartella / "lettore_campi" / "treno_incorporato", treno);
    return riuscito ? 0 : 1;
}
