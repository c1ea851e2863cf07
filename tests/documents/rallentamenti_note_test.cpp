// The slowdown list and the notes: blank with this run's data, yet written
// afresh at every build.
#include <string>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "prova_documenti.h"

namespace {

using prova::documenti_in_memoria;

// Concatenates `pezzo` `volte` times; zero or fewer gives an empty string.
std::string ripeti(const std::string& pezzo, int volte) {
    std::string testo;
    for (int i = 0; i < volte; ++i) testo += pezzo;
    return testo;
}

TEST_F(documenti_in_memoria, rallentamenti_36_righe_vuote_in_72_byte) {
    // An old file holding a slowdown row must be replaced whole, not kept or appended to.
    disco_finto.file[percorso_rallentamenti(s)] = "rallentamento, 5000, 6000, 30\r\n";
    dati_rallentamenti(s);
    // 36 empty CR LF lines, 72 bytes, and `indice` ends at the line count.
    EXPECT_EQ(contenuto(percorso_rallentamenti(s)), ripeti("\r\n", 36));
    EXPECT_EQ(s.indice, 36);
}

TEST_F(documenti_in_memoria, note_presenti_e_vuote) {
    // Old notes from elsewhere must leave a file that exists but is empty.
    disco_finto.file[percorso_note(s)] = "note di un altro scenario\r\n";
    dati_note(s);
    ASSERT_TRUE(disco_finto.esiste(percorso_note(s)));
    EXPECT_EQ(contenuto(percorso_note(s)), "");
    EXPECT_EQ(s.indice, 0);
}

TEST_F(documenti_in_memoria, note_create_anche_se_mancano) {
    ASSERT_FALSE(disco_finto.esiste(percorso_note(s)));
    dati_note(s);
    EXPECT_TRUE(disco_finto.esiste(percorso_note(s)));
}

}  // namespace
