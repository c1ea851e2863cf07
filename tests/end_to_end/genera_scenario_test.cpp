// The built builder, run as a user runs it: a copy in a fresh folder.
#include <gtest/gtest.h>

#include <map>

#include "support/prova.h"

namespace {

using prova::cartella_temporanea;
using prova::esegui;
using prova::leggi_file;
namespace fs = std::filesystem;

// A successful build leaves only the copied program and the six output files in its folder. The
// two description documents are not in the set, so neither is left behind.
const std::set<std::string> file_di_una_build = {
    "genera_scenario",
    prova::file_scheda,
    prova::file_rallentamenti,
    prova::file_note,
    prova::file_profilo,
    prova::file_tabella,
    prova::file_celle,
};

const std::string file_binari[] = {prova::file_profilo, prova::file_tabella, prova::file_celle};

// Each test gets two fresh folders. The program is copied into cartella, and the run starts in
// altrove, so the output's place can be told apart from the current directory.
class build_in_cartella_nuova : public ::testing::Test {
protected:
    void SetUp() override { programma = prova::copia_programma(cartella.percorso(), GENERA_SCENARIO_EXE); }

    prova::esito_processo esegui_programma() {
        // The run starts in altrove. The outputs are still expected next to the program, in
        // cartella.
        return esegui(prova::tra_apici(programma.string()), altrove.percorso());
    }

    // Takes a snapshot of each regular file in the program's folder, by name. Other entries are
    // left out.
    std::map<std::string, std::string> contenuti() {
        std::map<std::string, std::string> c;
        for (const std::string& nome : prova::nomi_in(cartella.percorso()))
            if (fs::is_regular_file(cartella / nome)) c[nome] = leggi_file(cartella / nome);
        return c;
    }

    cartella_temporanea cartella;
    cartella_temporanea altrove;  // the current directory of the run
    fs::path programma;
};

TEST_F(build_in_cartella_nuova, lascia_i_file_accanto_al_programma) {
    auto esito = esegui_programma();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "Attendere\n");
    EXPECT_EQ(esito.errori, "");
    EXPECT_EQ(prova::nomi_in(cartella.percorso()), file_di_una_build);
    EXPECT_TRUE(prova::nomi_in(altrove.percorso()).empty());
    // 2141 cells of 15 bytes each give 32115 bytes.
    EXPECT_EQ(fs::file_size(cartella / prova::file_celle), 32115u);
}

// The second run finds every output padded with 5000 extra bytes. Matching the first snapshot byte
// for byte shows each file is fully replaced, not overwritten in place, and that two runs give the
// same bytes.
TEST_F(build_in_cartella_nuova, una_seconda_build_sostituisce_ogni_file) {
    ASSERT_EQ(esegui_programma().stato, 0);
    auto prima = contenuti();
    // Stale files, longer than what the build writes, must leave no trailing bytes.
    for (const auto& [nome, dati] : prima)
        if (nome != "genera_scenario") prova::scrivi_file(cartella / nome, dati + std::string(5000, 'x'));
    ASSERT_EQ(esegui_programma().stato, 0);
    EXPECT_EQ(contenuti(), prima);
}

// The table's name is a link to a user file; the cells' name is a link to a target that does not
// exist. After the run the user file is unchanged and nothing was created at the missing target.
// symlink_status does not follow links, so it shows the table's name is now a regular file.
TEST_F(build_in_cartella_nuova, un_collegamento_simbolico_e_sostituito_senza_toccare_la_destinazione) {
    prova::scrivi_file(altrove / "del_utente", "dati dell'utente");
    fs::create_symlink(altrove / "del_utente", cartella / prova::file_tabella);
    fs::create_symlink(altrove / "inesistente", cartella / prova::file_celle);
    auto esito = esegui_programma();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(prova::nomi_in(altrove.percorso()), std::set<std::string>{"del_utente"});
    EXPECT_EQ(leggi_file(altrove / "del_utente"), "dati dell'utente");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cartella / prova::file_tabella)));
    EXPECT_EQ(fs::file_size(cartella / prova::file_celle), 32115u);
}

// A directory with the table's name makes the run fail. The message carries the path and the
// system's error text.
TEST_F(build_in_cartella_nuova, una_directory_al_posto_di_un_file_ferma_la_build) {
    fs::create_directory(cartella / prova::file_tabella);
    auto esito = esegui_programma();
    EXPECT_NE(esito.stato, 0);
    EXPECT_NE(esito.errori.find((cartella / prova::file_tabella).string()), std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find("Is a directory"), std::string::npos) << esito.errori;
    // The six files go in place together or not at all: none of them is
    // there, and no file of the run's own is left.
    EXPECT_EQ(prova::nomi_in(cartella.percorso()),
              (std::set<std::string>{"genera_scenario", prova::file_tabella}));
}

// All write bits are removed from the program's folder. The run goes through come_utente_normale,
// since a superuser process is not stopped by missing write bits. The first write to fail is the
// line description, whose path appears in the message, and nothing new is left.
TEST_F(build_in_cartella_nuova, una_cartella_non_scrivibile_ferma_la_build) {
    SALTA_SENZA_UTENTE_NORMALE(cartella.percorso());
    fs::permissions(cartella.percorso(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    auto esito = esegui(prova::come_utente_normale() + prova::tra_apici(programma.string()), altrove.percorso());
    EXPECT_NE(esito.stato, 0);
    EXPECT_NE(esito.errori.find((cartella / prova::file_linea_txt).string()), std::string::npos)
        << esito.errori;
    EXPECT_NE(esito.errori.find("Permission denied"), std::string::npos) << esito.errori;
    EXPECT_EQ(prova::nomi_in(cartella.percorso()), std::set<std::string>{"genera_scenario"});
}

}  // namespace
