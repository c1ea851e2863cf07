// Fuzz target: the field reader alone.
//
// Input: the reads to make, a NUL byte, then the document. Each byte before
// the NUL chooses one read (its value modulo 4: text, 32-bit number, 16-bit
// number, 8-bit number), taken in turn and again from the first when they run
// out. An input without NUL is all document, read as text and number fields
// in turn.
//
// Properties: every read that is not at the end takes at least one byte, so
// the document ends within as many reads as it has bytes; the line of the
// last field never goes back nor beyond the document's lines; a document at
// its end before any read gives one empty field; once at the end after a
// read, every kind of read is a guasto_esecuzione and the reader stays at
// the end. A number too wide for its field is a guasto_esecuzione too, and ends
// the reading as it ends the compiler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/records.h"
#include "fuzz/verifica.h"
#include "reader/lettore_campi.h"

namespace {

enum class lettura { testo, numero, numero_16, numero_8 };

lettura scelta(std::string_view letture, size_t n) {
    if (letture.empty()) return n % 2 == 0 ? lettura::testo : lettura::numero;
    return static_cast<lettura>(static_cast<unsigned char>(letture[n % letture.size()]) % 4);
}

void leggi(lettore_campi& lettore, lettura l) {
    switch (l) {
    case lettura::testo: lettore.leggi_testo(); break;
    case lettura::numero: lettore.leggi_numero(); break;
    case lettura::numero_16: lettore.leggi_numero_16(); break;
    case lettura::numero_8: lettore.leggi_numero_8(); break;
    }
}

// CR LF, a lone CR and a lone LF each end one line.
int32_t righe_del_documento(std::string_view documento) {
    int32_t righe = 1;
    for (size_t i = 0; i < documento.size(); ++i) {
        if (documento[i] == '\n') ++righe;
        if (documento[i] == '\r' && (i + 1 == documento.size() || documento[i + 1] != '\n')) ++righe;
    }
    return righe;
}

void verifica_fine(lettore_campi& lettore, std::string_view letture) {
    // A document that is at its end before any read still gives one empty field.
    if (lettore.riga() == 0) {
        bool vuoto = false;
        try {
            if (scelta(letture, 0) == lettura::testo) vuoto = lettore.leggi_testo().empty();
            else vuoto = lettore.leggi_numero() == 0;
        } catch (const guasto_esecuzione& e) {
            VERIFICA(false, std::string("prima lettura di un documento vuoto: ") + e.what());
        }
        VERIFICA(vuoto, std::string("il primo campo di un documento vuoto non è vuoto"));
    }
    for (lettura l : {lettura::testo, lettura::numero, lettura::numero_16, lettura::numero_8}) {
        bool guasto = false;
        try {
            leggi(lettore, l);
        } catch (const guasto_esecuzione&) {
            guasto = true;
        }
        VERIFICA(guasto, "lettura di tipo " + std::to_string(static_cast<int>(l)) + " alla fine senza guasto");
        VERIFICA(lettore.alla_fine(), std::string("il lettore non è più alla fine dopo una lettura fallita"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string_view ingresso(reinterpret_cast<const char*>(dati), dimensione);
    const size_t nul = ingresso.find('\0');
    const std::string_view letture = nul == std::string_view::npos ? std::string_view{} : ingresso.substr(0, nul);
    const std::string_view documento = nul == std::string_view::npos ? ingresso : ingresso.substr(nul + 1);

    lettore_campi lettore{std::string(documento)};
    VERIFICA(lettore.riga() == 0, "riga " + std::to_string(lettore.riga()) + " prima di ogni lettura");
    const int32_t righe = righe_del_documento(documento);
    int32_t riga_precedente = 0;
    size_t fatte = 0;
    while (!lettore.alla_fine()) {
        VERIFICA(fatte < documento.size(),
                 std::to_string(fatte) + " letture su " + std::to_string(documento.size()) + " byte senza finire");
        try {
            leggi(lettore, scelta(letture, fatte));
        } catch (const guasto_esecuzione&) {
            return 0;  // a number too wide for its field: the compiler stops here
        }
        ++fatte;
        VERIFICA(lettore.riga() >= riga_precedente && lettore.riga() >= 1 && lettore.riga() <= righe,
                 "riga " + std::to_string(lettore.riga()) + " dopo la riga " + std::to_string(riga_precedente) +
                     " in un documento di " + std::to_string(righe) + " righe");
        riga_precedente = lettore.riga();
    }
    verifica_fine(lettore, letture);
    return 0;
}
