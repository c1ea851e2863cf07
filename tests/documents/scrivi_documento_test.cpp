// The writing procedure shared by the five documents: the table, the end
// marker, the CR LF lines and the replacement of the file.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "documents/documenti.h"
#include "documents/scrivi_documento.h"
#include "prova_documenti.h"

namespace {

using prova::documenti_in_memoria;

// Every document in this file is written to this one path and read back whole through contenuto,
// so each check sees exactly the bytes of one scrivi_documento call.
const std::string percorso = "/scenario/prova.txt";

// tabella_con_righe copies the lines into a table of 1001 entries, 0 to 1000, and puts the end
// marker right after the last line. An empty line such as entry 1 stays an ordinary line and does
// not end the table.
TEST(tabella_con_righe, mette_la_fine_subito_dopo_l_ultima_riga) {
    const std::string_view righe[] = {"uno", "", "tre"};
    tabella_documento t = tabella_con_righe(righe);
    ASSERT_EQ(t.size(), 1001u);
    EXPECT_EQ(t[0], "uno");
    EXPECT_EQ(t[1], "");
    EXPECT_EQ(t[2], "tre");
    EXPECT_EQ(t[3], "riferimento fine del file");
    // ASSERT stops at the first entry past the marker that is not empty, so a bad fill is reported
    // by one index and not by up to 997 failures.
    for (size_t n = 4; n < t.size(); ++n) ASSERT_EQ(t[n], "") << "voce " << n;
}

// 1000 lines fill entries 0 to 999, so the marker lands in entry 1000, the last one. With 1001
// lines there is no entry left for the marker, and length_error is thrown instead of returning a
// table with no end.
TEST(tabella_con_righe, la_fine_puo_stare_al_piu_nella_voce_1000) {
    std::vector<std::string_view> mille(1000, "x");
    EXPECT_EQ(tabella_con_righe(mille)[1000], "riferimento fine del file");
    std::vector<std::string_view> troppe(1001, "x");
    EXPECT_THROW(tabella_con_righe(troppe), std::length_error);
}

// Each entry before the marker is written byte for byte and followed by CR LF. Blanks at either
// end are kept, byte 0xB0 passes through unchanged, and an empty entry becomes a bare CR LF.
TEST_F(documenti_in_memoria, ogni_voce_fino_alla_fine_diventa_una_riga_con_cr_lf) {
    tabella_documento t = tabella_vuota();
    t[0] = "a, 1";
    t[1] = "";
    t[2] = "  blank in testa e in coda  ";
    t[3] = "grado \xB0";
    t[4] = "riferimento fine del file";
    t[5] = "dopo la fine";  // entries after the marker are never read
    scrivi_documento(s, t, percorso);
    EXPECT_EQ(contenuto(percorso), "a, 1\r\n\r\n  blank in testa e in coda  \r\ngrado \xB0\r\n");
    // indice is left at the marker's index. Here that is 4, which is also the number of lines
    // written.
    EXPECT_EQ(s.indice, 4);
}

// The file is still created, with no bytes. indice goes from 77 to 0, which shows the procedure
// sets it and does not continue from the old value.
TEST_F(documenti_in_memoria, fine_nella_voce_0_lascia_un_file_vuoto) {
    tabella_documento t = tabella_vuota();
    t[0] = "riferimento fine del file";
    t[1] = "mai scritta";
    s.indice = 77;  // whatever another procedure left there
    scrivi_documento(s, t, percorso);
    ASSERT_TRUE(disco_finto.esiste(percorso));
    EXPECT_EQ(contenuto(percorso), "");
    EXPECT_EQ(s.indice, 0);
}

// The marker is found only by exact equality. Each near miss is written as an ordinary line plus
// CR LF; the one with a trailing CR becomes "...\r\r\n". The real marker in entry 1 then stops the
// write with indice 1.
TEST_F(documenti_in_memoria, la_fine_si_riconosce_solo_per_intero_e_con_le_stesse_maiuscole) {
    const std::string quasi[] = {
        "Riferimento fine del file", "riferimento fine del file ", " riferimento fine del file",
        "riferimento fine del fil",  "riferimento fine del file\r", "RIFERIMENTO FINE DEL FILE",
    };
    for (const std::string& voce : quasi) {
        SCOPED_TRACE(voce);
        tabella_documento t = tabella_vuota();
        t[0] = voce;
        t[1] = "riferimento fine del file";
        scrivi_documento(s, t, percorso);
        EXPECT_EQ(contenuto(percorso), voce + "\r\n");
        EXPECT_EQ(s.indice, 1);
    }
}

// With no marker, entries 0 to 1000 are written: 1001 lines of "x\r\n", 3 bytes each, 3003 bytes
// in all, and indice ends at 1001.
TEST_F(documenti_in_memoria, senza_fine_si_ferma_dopo_la_voce_1000) {
    tabella_documento t(1001, "x");
    scrivi_documento(s, t, percorso);
    EXPECT_EQ(contenuto(percorso).size(), 1001u * 3);
    EXPECT_EQ(s.indice, 1001);

    // A longer table is still read no further than entry 1000.
    tabella_documento lunga(1500, "y");
    scrivi_documento(s, lunga, percorso);
    EXPECT_EQ(contenuto(percorso).size(), 1001u * 3);
}

// A table shorter than 1001 entries with no marker ends at its own last entry. Two lines are
// written and indice is 2.
TEST_F(documenti_in_memoria, una_tabella_corta_senza_fine_non_si_legge_oltre_l_ultima_voce) {
    tabella_documento corta = {"a", "b"};
    scrivi_documento(s, corta, percorso);
    EXPECT_EQ(contenuto(percorso), "a\r\nb\r\n");
    EXPECT_EQ(s.indice, 2);
}

TEST_F(documenti_in_memoria, senza_accesso_ai_file_non_scrive_e_lo_dice) {
    s.file = nullptr;
    EXPECT_THROW(scrivi_documento(s, tabella_con_righe({}), percorso), std::logic_error);
}

// A folder where nothing can be deleted.
class file_non_cancellabili : public piattaforma::file_in_memoria {
public:
    // Every delete fails, so any replacement of an existing file that has to remove the old one
    // ends in errore_file.
    void cancella(const std::string& p) override {
        throw piattaforma::errore_file("cancellare", p, "permesso negato");
    }
};

// The line document's path already holds "vecchio". The errore_file from the delete reaches the
// test through dati_linea, and the old content is still there afterwards.
TEST_F(documenti_in_memoria, un_errore_di_file_arriva_al_chiamante_e_il_file_resta_com_era) {
    file_non_cancellabili bloccati;
    bloccati.file["/scenario/" + prova::file_linea_txt] = "vecchio";
    s.file = &bloccati;
    EXPECT_THROW(dati_linea(s), piattaforma::errore_file);
    EXPECT_EQ(bloccati.file["/scenario/" + prova::file_linea_txt], "vecchio");
}

}  // namespace
