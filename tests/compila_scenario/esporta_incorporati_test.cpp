// compila_scenario --esporta-incorporati: the builder's own documents, byte
// for byte, which compile to the builder's own three files; never over an
// author's file; alone on the command line.
#include <gtest/gtest.h>

#include "strumento_prova.h"

namespace strumento {
namespace {

// Exercises the builder's --esporta-incorporati option, which writes its built-in line and train
// documents into a given directory. The first test exports into an empty directory, checks that
// the two files match documenti_incorporati() byte for byte, then compiles them and compares every
// file named in binari_con_profilo with binari_del_generatore(). The other two tests check that
// refused runs exit with status 2, name the reason on standard error and leave the directory as it
// was. Each test makes its own temporary directories, so no run sees another test's files.
TEST(esporta_incorporati, documenti_del_generatore_che_ridanno_i_suoi_file) {
    prova::cartella_temporanea cartella, uscita;
    auto esito = compila("--esporta-incorporati " + q(cartella.percorso()), cartella.percorso());
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(prova::nomi_in(cartella.percorso()), (std::set<std::string>{"linea.txt", "treno.txt"}));
    const coppia_documenti incorporati = documenti_incorporati();
    EXPECT_EQ(prova::leggi_file(cartella / "linea.txt"), incorporati.linea);
    EXPECT_EQ(prova::leggi_file(cartella / "treno.txt"), incorporati.treno);

    esito = compila(q(cartella / "linea.txt") + " " + q(cartella / "treno.txt") + " -o " + q(uscita.percorso()),
                    cartella.percorso());
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    std::map<std::string, std::string> compilati;
    for (const std::string& nome : binari_con_profilo) compilati[nome] = prova::leggi_file(uscita / nome);
    EXPECT_EQ(compilati, binari_del_generatore());
}

TEST(esporta_incorporati, mai_sopra_un_documento_dell_autore) {
    prova::cartella_temporanea cartella;
    prova::scrivi_file(cartella / "treno.txt", "il mio treno");
    const auto esito = compila("--esporta-incorporati " + q(cartella.percorso()), cartella.percorso());
    EXPECT_EQ(esito.stato, 2);
    EXPECT_NE(esito.errori.find("treno.txt' esiste già"), std::string::npos) << esito.errori;
    EXPECT_EQ(prova::nomi_in(cartella.percorso()), (std::set<std::string>{"treno.txt"}));
    EXPECT_EQ(prova::leggi_file(cartella / "treno.txt"), "il mio treno");
}

TEST(esporta_incorporati, errori_di_uso) {
    prova::cartella_temporanea cartella;
    struct caso {
        std::string argomenti, messaggio;
    } casi[] = {
        {"--esporta-incorporati " + q(cartella / "manca"), "non esiste"},
        {"--esporta-incorporati " + q(cartella.percorso()) + " linea.txt treno.txt",
         "argomenti non previsti: linea.txt treno.txt"},
        {"--esporta-incorporati", "vuole un valore"},
        {"", "manca il documento della linea (LINEA)"},
        {"linea.txt", "manca il documento del treno (TRENO)"},
    };
    // Each case is a usage error: a missing directory, extra arguments after the option, the
    // option with no value, and a plain build that lacks one or both documents.
    for (const caso& c : casi) {
        const auto esito = compila(c.argomenti, cartella.percorso());
        EXPECT_EQ(esito.stato, 2) << c.argomenti;
        EXPECT_NE(esito.errori.find(c.messaggio), std::string::npos) << c.argomenti << ": " << esito.errori;
    }
    // None of the five runs, all started with cartella as working directory, may leave a file in
    // it.
    EXPECT_TRUE(prova::nomi_in(cartella.percorso()).empty());
}

}  // namespace
}  // namespace strumento
