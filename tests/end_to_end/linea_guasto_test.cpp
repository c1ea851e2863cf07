// The compiler's one failure handler seen from the line half: a run-time
// failure while the line document is read becomes code 25, both documents
// are deleted, and what the line half wrote before the failure stays.
#include <gtest/gtest.h>

#include <string>

#include "records/codici_errore.h"
#include "records/nomi_file.h"
#include "platform/sistema_file.h"
#include "compiler/memorizza_dati.h"
#include "support/prova.h"

namespace {

// posizione_errore starts at 777 so each test can show that a failure leaves the position
// untouched. The train description holds only its two sections.
class guasto_nella_linea : public ::testing::Test {
protected:
    guasto_nella_linea() {
        prova::prepara_stato(s, fs, "/programma");
        s.genera_profilo = 1;
        s.posizione_errore = 777;
        fs.file[percorso_treno_txt(s)] = "[generale]\r\n[fine]\r\n";
    }

    // Writes the line document, then compiles both descriptions with memorizza_dati.
    void compila(const std::string& linea) {
        fs.file[percorso_linea_txt(s)] = linea;
        memorizza_dati(s);
    }

    piattaforma::file_in_memoria fs;
    stato_compilazione s;
};

TEST_F(guasto_nella_linea, codice_25_e_documenti_cancellati) {
    struct caso { const char* nome; const char* linea; int32_t riga; };
    for (caso c : {caso{"senza lunghezza", "[generale]\r\nsfondo uno, 4\r\n[curve]\r\n[fine]\r\n", 3},
                   caso{"numero oltre 32 bit", "[generale]\r\nlunghezza percorso, 4294967296\r\n[fine]\r\n", 2},
                   caso{"lettura oltre la fine", "[generale]\r\nlunghezza percorso, 1000\r\n[curve]\r\npendenza, 500", 4},
                   caso{"montagna prima della cella 0",
                        "[generale]\r\nlunghezza percorso, 1000\r\n[curve]\r\nmontagna, -100, 50, 1\r\n[fine]\r\n", 4}}) {
        SCOPED_TRACE(c.nome);
        // The train document is written again on each pass because the previous case deleted it.
        fs.file[percorso_treno_txt(s)] = "[generale]\r\n[fine]\r\n";
        // The code is reset so each case has to produce its own 25.
        s.codice_errore = 0;
        compila(c.linea);
        EXPECT_EQ(s.codice_errore, codice::guasto);
        EXPECT_EQ(s.posizione_errore, 777);
        EXPECT_FALSE(fs.esiste(percorso_linea_txt(s)));
        EXPECT_FALSE(fs.esiste(percorso_treno_txt(s)));
        EXPECT_EQ(s.documento_errore, percorso_linea_txt(s));
        EXPECT_EQ(s.riga_errore, c.riga);
    }
}

// State that memorizza_dati stored before the failure is not rolled back. Entry 85's inizio_m
// comes from "sfondo uno, 4", and the cell fields checked below remain set.
TEST_F(guasto_nella_linea, quanto_scritto_prima_resta) {
    compila("[generale]\r\nlunghezza percorso, 1000\r\nsfondo uno, 4\r\n[curve]\r\n"
            "pendenza, 500, -4\r\nindicatori_vmax, 1350, 0, 1639, 0, 0, 0, 0, 0, 0\r\n[fine]\r\n");
    EXPECT_EQ(s.codice_errore, codice::guasto);
    EXPECT_EQ(s.tabella_stazioni[85].inizio_m, 4);
    EXPECT_EQ(s.celle.at(9).codice_pendenza, 100);  // cells before the gradient's cell were written
    EXPECT_EQ(s.celle.at(28).tipo_cella, cella_cartello_v_max);
}

// Every read throws errore_file. This still ends as code 25, and both documents are deleted, even
// though neither could be read.
TEST_F(guasto_nella_linea, documento_di_linea_illeggibile) {
    struct file_muti : piattaforma::file_in_memoria {
        std::string leggi(const std::string& percorso) override {
            throw piattaforma::errore_file("leggere", percorso, "accesso negato");
        }
    } muti;
    // Copies the train document from fs, so both descriptions exist when the reads fail.
    muti.file = fs.file;
    muti.file[percorso_linea_txt(s)] = "[generale]\r\n";
    s.file = &muti;
    memorizza_dati(s);
    EXPECT_EQ(s.codice_errore, codice::guasto);
    EXPECT_TRUE(muti.file.empty());
}

}  // namespace
