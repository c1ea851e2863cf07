// The tool's file system keeps the compiler's hands off everything but the
// three binary files: deletions of the documents stay in memory, and any
// other name is refused without touching the disk.
#include <gtest/gtest.h>

#include "file_di_compilazione.h"

namespace {

class file_di_compilazione_prova : public ::testing::Test {
protected:
    void SetUp() override {
        // On the "disk": the author's document under the name the compiler
        // reads, and a stale binary file.
        disco.file["out/S_linea.txt"] = "sul disco";
        disco.file["out/S_1.sim"] = "vecchio";
        file.presenta_documento("out/S_linea.txt", "in memoria");
        file.consenti_uscita("out/S_1.sim");
    }

    piattaforma::file_in_memoria disco;
    file_di_compilazione file{disco};
};

TEST_F(file_di_compilazione_prova, il_compilatore_legge_e_cancella_solo_la_copia_in_memoria) {
    EXPECT_TRUE(file.esiste("out/S_linea.txt"));
    EXPECT_EQ(file.leggi("out/S_linea.txt"), "in memoria");
    file.cancella("out/S_linea.txt");
    EXPECT_FALSE(file.esiste("out/S_linea.txt"));
    EXPECT_THROW(file.leggi("out/S_linea.txt"), piattaforma::errore_file);
    file.cancella("out/S_linea.txt");  // already gone: no failure
    EXPECT_EQ(disco.file.at("out/S_linea.txt"), "sul disco");
}

TEST_F(file_di_compilazione_prova, le_uscite_vanno_sul_disco_nell_ordine_solito) {
    piattaforma::sostituisci_file(file, "out/S_1.sim", "nuovo");
    EXPECT_EQ(disco.file.at("out/S_1.sim"), "nuovo");
    EXPECT_EQ(file.file_scritti(), std::vector<std::string>{"out/S_1.sim"});
}

TEST_F(file_di_compilazione_prova, ogni_altro_nome_e_rifiutato_senza_toccare_il_disco) {
    disco.file["out/altro.txt"] = "dell'autore";
    const auto prima = disco.file;
    EXPECT_FALSE(file.esiste("out/altro.txt"));
    EXPECT_THROW(file.leggi("out/altro.txt"), piattaforma::errore_file);
    EXPECT_THROW(file.cancella("out/altro.txt"), piattaforma::errore_file);
    EXPECT_THROW(file.crea_se_manca("out/nuovo.dat"), piattaforma::errore_file);
    EXPECT_THROW(file.scrivi_nuovo("out/nuovo.dat", "x"), piattaforma::errore_file);
    EXPECT_THROW(file.scrivi_nuovo("out/S_linea.txt", "x"), piattaforma::errore_file);
    // A set with one stranger in it is refused whole: not even the allowed file is written.
    EXPECT_THROW(file.sostituisci_insieme({piattaforma::file_con("out/S_1.sim", "nuovo"),
                                           piattaforma::file_con("out/nuovo.dat", "x")}),
                 piattaforma::errore_file);
    EXPECT_THROW(file.verifica_posto("out/nuovo.dat"), piattaforma::errore_file);
    EXPECT_EQ(disco.file, prima);
    EXPECT_TRUE(file.file_scritti().empty());
}

}  // namespace
