// The set writer on the real disk: three files replaced together, a fault
// planted at each step of the writing and of the placement, the journal a
// dead run leaves finished (or undone) by the next lock of the folder, and
// the journal's own format.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/giornale.h"
#include "platform/insieme.h"
#include "platform/sistema_file.h"
#include "support/cartella_temporanea.h"

namespace {

namespace fs = std::filesystem;
using piattaforma::errore_file;
using prova::cartella_temporanea;
using prova::leggi_file;
using prova::nomi_in;
using prova::scrivi_file;

// The order sets the steps: index 0 is placed first, and file_nuovi(2) and every "S_1.dat" fault
// hit the third and last file.
const std::vector<std::string> nomi_insieme = {"S_linea.dat", "S_1.sim", "S_1.dat"};

// SetUp writes these contents, and each failing test expects exactly them back, with no other file
// in the folder.
std::map<std::string, std::string> vecchi() {
    return {{"S_linea.dat", "profilo vecchio"}, {"S_1.sim", "tabella vecchia"}, {"S_1.dat", "celle vecchie"}};
}
// The new profile is longer than the old one, so the new and old contents of S_linea.dat differ in
// length as well as in bytes.
std::map<std::string, std::string> nuovi() {
    return {{"S_linea.dat", "profilo nuovo, piu' lungo"}, {"S_1.sim", "tabella nuova"}, {"S_1.dat", "celle nuove"}};
}

// Each test gets a fresh temporary folder that holds the three old files.
class insieme_su_disco : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [nome, dati] : vecchi()) scrivi_file(cartella / nome, dati);
    }
    // An empty hook removes the fault a test planted, so it cannot reach the next test, even when
    // a test stops midway.
    void TearDown() override { piattaforma::imposta_guasto_di_prova({}); }

    // Every name in the folder becomes a key, so a leftover temporary or journal file adds a key
    // and breaks the equality with vecchi() or nuovi().
    std::map<std::string, std::string> contenuti() {
        std::map<std::string, std::string> c;
        for (const std::string& nome : nomi_in(cartella.percorso())) c[nome] = leggi_file(cartella / nome);
        return c;
    }

    /// The three new files; the one at `guasto_in` fails while it is written.
    std::vector<piattaforma::file_da_scrivere> file_nuovi(int guasto_in = -1) {
        std::vector<piattaforma::file_da_scrivere> file;
        for (int i = 0; i < 3; ++i) {
            const std::string nome = nomi_insieme[static_cast<size_t>(i)];
            const std::string dati = nuovi().at(nome);
            const bool guasto = i == guasto_in;
            // Each writer emits its data in two pieces, the first 4 bytes at offset 0 and the rest
            // at offset 4, so a faulting file is already part written when it throws; for "celle
            // nuove" that is "cell" before the throw.
            file.push_back({(cartella / nome).string(), [dati, guasto](const piattaforma::emetti_byte& emetti) {
                                emetti(0, dati.substr(0, 4));
                                if (guasto) throw errore_file("scrivere", "terzo", "disco pieno per prova");
                                emetti(4, dati.substr(4));
                            }});
        }
        return file;
    }

    // The fixture owns the temporary folder for the whole test; SetUp and contenuti work inside
    // it.
    cartella_temporanea cartella;
};

// The contents equal nuovi() exactly, so the journal and every temporary must be gone after a
// successful run.
TEST_F(insieme_su_disco, mette_tutti_i_file_nuovi_e_non_lascia_altro) {
    piattaforma::disco().sostituisci_insieme(file_nuovi());
    EXPECT_EQ(contenuti(), nuovi());
}

TEST_F(insieme_su_disco, il_terzo_file_che_fallisce_mentre_e_scritto_lascia_i_vecchi) {
    // The planted errore_file comes out of sostituisci_insieme unchanged in type, after the first
    // two new files were fully written.
    EXPECT_THROW(piattaforma::disco().sostituisci_insieme(file_nuovi(2)), errore_file);
    EXPECT_EQ(contenuti(), vecchi());
}

// A fault at each step of the placement: before the journal is in, and
// while the new files take their places (the set is then put back).
struct caso_passo {
    // The name of the generated test.
    const char* nome;
    // The step name that the hook compares with the step it is called for.
    const char* passo;
    // The file name that the hook compares with the place it is called for.
    const char* posto;
};

class guasto_al_passo : public insieme_su_disco, public ::testing::WithParamInterface<caso_passo> {};

TEST_P(guasto_al_passo, lascia_la_build_precedente_intera_e_nessun_file_temporaneo) {
    const caso_passo& caso = GetParam();
    piattaforma::imposta_guasto_di_prova([&caso](std::string_view passo, const std::string& posto) {
        // The hook throws only when both step and place match, so every other step runs normally.
        if (passo == caso.passo && posto == caso.posto) throw errore_file("mettere al suo posto", posto, "guasto di prova");
    });
    try {
        piattaforma::disco().sostituisci_insieme(file_nuovi());
        // Reaching this line means the planted fault never fired; the message check below also
        // keeps some other errore_file from passing as the planted one.
        FAIL() << "nessun errore";
    } catch (const errore_file& e) {
        EXPECT_NE(std::string(e.what()).find("guasto di prova"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contenuti(), vecchi());
}

// Four faults: linking the third old file before the journal, writing the journal, renaming the
// first file into place, and renaming the last one.
INSTANTIATE_TEST_SUITE_P(
    passi, guasto_al_passo,
    ::testing::Values(caso_passo{"conservando_il_terzo", "collega", "S_1.dat"},
                      caso_passo{"mettendo_il_giornale", "giornale", "S_linea.dat"},
                      caso_passo{"mettendo_il_primo", "rinomina", "S_linea.dat"},
                      caso_passo{"mettendo_il_terzo", "rinomina", "S_1.dat"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(insieme_su_disco, un_posto_che_non_aveva_file_torna_vuoto) {
    // With no old S_1.sim, nothing is kept for that place. When the third rename fails, the
    // already placed new S_1.sim must be deleted, not restored.
    fs::remove(cartella / "S_1.sim");
    piattaforma::imposta_guasto_di_prova([](std::string_view passo, const std::string& posto) {
        if (passo == "rinomina" && posto == "S_1.dat") throw errore_file("mettere al suo posto", posto, "guasto di prova");
    });
    EXPECT_THROW(piattaforma::disco().sostituisci_insieme(file_nuovi()), errore_file);
    auto attesi = vecchi();
    attesi.erase("S_1.sim");
    EXPECT_EQ(contenuti(), attesi);
}

// ---- what a dead run leaves, finished under the next lock ----

/// The folder as a run that died after its journal went in leaves it: the
/// first new file in place, the other two waiting, the earlier files kept.
void lascia_costruzione_interrotta(const cartella_temporanea& c, bool indietro) {
    piattaforma::giornale g;
    g.indietro = indietro;
    // Numbers the temporaries 0, 1 and 2 in the order of nomi_insieme, as voci follows that order.
    int n = 0;
    for (const std::string& nome : nomi_insieme) {
        // These names have the shape that e_file_del_giornale accepts, so recovery can recognise
        // and clear them.
        const std::string nuovo = ".~scenario-99-" + std::to_string(n++) + ".nuovo";
        g.voci.push_back({nome, nuovo, nuovo + ".vecchio"});
        // The hard link keeps each old file under its ".vecchio" name, which is what an undo puts
        // back.
        fs::create_hard_link(c / nome, c / (nuovo + ".vecchio"));
        scrivi_file(c / nuovo, nuovi().at(nome));
    }
    // Only the first place already holds its new file; the other two still wait under their
    // temporary names.
    fs::rename(c / g.voci[0].nuovo, c / nomi_insieme[0]);
    // A half-written journal that recovery must also remove, or contenuti() would show an extra
    // key.
    scrivi_file(c / ".~scenario-99-0.nuovo.giornale", "avanzo");  // a journal being written
    // The journal goes in last, after every file it names exists.
    scrivi_file(c / std::string(piattaforma::nome_giornale), piattaforma::testo_giornale(g));
}

TEST_F(insieme_su_disco, il_giornale_di_una_costruzione_interrotta_e_completato) {
    // Direction "avanti": locking renames the two waiting files into place and drops the kept old
    // files, ending with exactly the new set.
    lascia_costruzione_interrotta(cartella, false);
    const std::string nota = piattaforma::disco().blocca_cartella(cartella.percorso().string());
    EXPECT_NE(nota.find("completata la costruzione interrotta"), std::string::npos) << nota;
    EXPECT_EQ(contenuti(), nuovi());
}

TEST_F(insieme_su_disco, il_giornale_che_dice_indietro_rimette_la_build_precedente) {
    // Direction "indietro": S_linea.dat comes back from its ".vecchio" link, and the waiting new
    // files are dropped.
    lascia_costruzione_interrotta(cartella, true);
    const std::string nota = piattaforma::disco().blocca_cartella(cartella.percorso().string());
    EXPECT_NE(nota.find("annullata la costruzione interrotta"), std::string::npos) << nota;
    EXPECT_EQ(contenuti(), vecchi());
}

TEST_F(insieme_su_disco, senza_giornale_i_file_temporanei_sono_tolti_in_silenzio) {
    // Without a journal, even a ".vecchio" file holding old data is only deleted, never put back,
    // and the returned note is empty.
    scrivi_file(cartella / ".~scenario-7-0.nuovo", "mezzo file");
    scrivi_file(cartella / ".~scenario-7-1.nuovo.vecchio", "tabella vecchia");
    EXPECT_EQ(piattaforma::disco().blocca_cartella(cartella.percorso().string()), "");
    EXPECT_EQ(contenuti(), vecchi());
}

TEST_F(insieme_su_disco, un_giornale_illeggibile_ferma_tutto_e_non_tocca_nulla) {
    lascia_costruzione_interrotta(cartella, false);
    std::string giornale = leggi_file(cartella / std::string(piattaforma::nome_giornale));
    // Cutting the last three bytes leaves a journal that is not whole, so the lock throws and
    // every file, temporaries included, stays as it was.
    scrivi_file(cartella / std::string(piattaforma::nome_giornale), giornale.substr(0, giornale.size() - 3));
    const auto prima = contenuti();
    EXPECT_THROW(piattaforma::disco().blocca_cartella(cartella.percorso().string()), errore_file);
    EXPECT_EQ(contenuti(), prima);
}

// ---- the journal's format ----

TEST(giornale, si_rilegge_come_e_stato_scritto) {
    piattaforma::giornale g;
    g.indietro = true;
    // The names are written with length prefixes, so spaces, a newline and an empty ".vecchio"
    // name all read back unchanged.
    g.voci = {{"nome con spazi\ne a capo", ".~scenario-1-0.nuovo", ""},
              {"B.sim", ".~scenario-1-1.nuovo", ".~scenario-1-1.nuovo.vecchio"}};
    auto letto = piattaforma::leggi_giornale(piattaforma::testo_giornale(g));
    ASSERT_TRUE(letto.has_value());
    EXPECT_TRUE(letto->indietro);
    ASSERT_EQ(letto->voci.size(), 2u);
    EXPECT_EQ(letto->voci[0].posto, "nome con spazi\ne a capo");
    EXPECT_EQ(letto->voci[0].vecchio, "");
    EXPECT_EQ(letto->voci[1].vecchio, ".~scenario-1-1.nuovo.vecchio");
}

TEST(giornale, rifiuta_un_giornale_non_intero_o_che_esce_dalla_cartella) {
    // Layout: a header, the direction, the entry count, then three length-prefixed names per entry
    // (place, new, old) and "fine". "20 .~scenario-1-0.nuovo" counts 10+4+6 characters, and "0 "
    // is an empty old name.
    const std::string buono = "giornale dello scenario 1\navanti\n1\n5 A.sim\n20 .~scenario-1-0.nuovo\n0 \nfine\n";
    ASSERT_TRUE(piattaforma::leggi_giornale(buono).has_value());
    // Each case breaks one rule: a cut text, a length past the end, a place outside the folder or
    // on the journal itself, a new name that is not a temporary, or extra bytes.
    const std::vector<std::pair<const char*, std::string>> cattivi = {
        {"vuoto", ""},
        {"senza la fine", buono.substr(0, buono.size() - 5)},
        {"troncato a meta' di un nome", buono.substr(0, 40)},
        {"direzione ignota", "giornale dello scenario 1\nforse\n1\n5 A.sim\n20 .~scenario-1-0.nuovo\n0 \nfine\n"},
        {"nessuna voce", "giornale dello scenario 1\navanti\n0\nfine\n"},
        {"posto in un'altra cartella", "giornale dello scenario 1\navanti\n1\n7 ../A.sim\n20 .~scenario-1-0.nuovo\n0 \nfine\n"},
        {"posto sul giornale", "giornale dello scenario 1\navanti\n1\n19 .~scenario.giornale\n20 .~scenario-1-0.nuovo\n0 \nfine\n"},
        {"nuovo che non e' un temporaneo", "giornale dello scenario 1\navanti\n1\n5 A.sim\n5 B.sim\n0 \nfine\n"},
        {"lunghezza oltre il testo", "giornale dello scenario 1\navanti\n1\n99 A.sim\n20 .~scenario-1-0.nuovo\n0 \nfine\n"},
        {"byte dopo la fine", buono + "x"},
    };
    for (const auto& [nome, testo] : cattivi) EXPECT_FALSE(piattaforma::leggi_giornale(testo).has_value()) << nome;
}

TEST(giornale, i_suoi_nomi_non_sono_mai_di_uno_scenario) {
    // Both the journal and the temporaries count as its files, while a scenario file or some other
    // dotted temporary does not.
    EXPECT_TRUE(piattaforma::e_file_del_giornale(".~scenario.giornale"));
    EXPECT_TRUE(piattaforma::e_file_del_giornale(".~scenario-12-3.nuovo.vecchio"));
    EXPECT_FALSE(piattaforma::e_file_del_giornale("Verzana_Lopri_670.sim"));
    EXPECT_FALSE(piattaforma::e_file_del_giornale(".~altro.tmp"));
}

}  // namespace

namespace {

// A folder on a file system without hard links (FAT, exFAT), kept in memory:
// the earlier files are kept as copies.
class cartella_senza_collegamenti : public piattaforma::operazioni_cartella {
public:
    // Paths are only built from names here and never reach the disk.
    std::string percorso(const std::string& nome) const override { return "fat/" + nome; }
    bool esiste(const std::string& nome) override { return file.count(nome) != 0; }
    // Copying before erasing keeps a file that is renamed onto its own name; a missing source
    // throws errore_file the way a failed rename would.
    void rinomina(const std::string& da, const std::string& a) override {
        auto it = file.find(da);
        if (it == file.end()) throw errore_file("mettere al suo posto", a, "manca " + da);
        file[a] = it->second;
        if (da != a) file.erase(da);
    }
    // Linking always fails, so metti_insieme must keep the old files through copia instead.
    bool collega(const std::string&, const std::string&) override { return false; }
    // at() throws std::out_of_range when the source is missing.
    void copia(const std::string& esistente, const std::string& nuovo) override { file[nuovo] = file.at(esistente); }
    void cancella(const std::string& nome) override { file.erase(nome); }
    std::optional<std::string> leggi(const std::string& nome) override {
        auto it = file.find(nome);
        return it == file.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void scrivi(const std::string& nome, std::string_view dati) override { file[nome] = std::string(dati); }
    std::vector<std::string> nomi() override {
        std::vector<std::string> n;
        for (const auto& [nome, dati] : file) n.push_back(nome);
        return n;
    }
    // Nothing to flush, since the folder lives in memory.
    void sincronizza_cartella() override {}

    // The whole folder: name to content, in name order.
    std::map<std::string, std::string> file;
};

class senza_collegamenti : public ::testing::Test {
protected:
    // Starts from the old files plus the three new ones already written under temporary names, so
    // metti_insieme begins at placement.
    void SetUp() override {
        c.file = vecchi();
        int n = 0;
        for (const std::string& nome : nomi_insieme) {
            const std::string temporaneo = ".~scenario-3-" + std::to_string(n++) + ".nuovo";
            c.file[temporaneo] = nuovi().at(nome);
            pronti.push_back({nome, temporaneo});
        }
    }
    void TearDown() override { piattaforma::imposta_guasto_di_prova({}); }

    cartella_senza_collegamenti c;
    std::vector<piattaforma::file_pronto> pronti;
};

TEST_F(senza_collegamenti, l_insieme_entra_con_le_copie_dei_vecchi) {
    // The final map must equal nuovi(), so the copies, temporaries and journal must all be
    // deleted.
    piattaforma::metti_insieme(c, pronti);
    EXPECT_EQ(c.file, nuovi());
}

TEST_F(senza_collegamenti, un_guasto_nel_mettere_il_terzo_rimette_i_vecchi_dalle_copie) {
    piattaforma::imposta_guasto_di_prova([](std::string_view passo, const std::string& posto) {
        if (passo == "rinomina" && posto == "S_1.dat") throw errore_file("mettere al suo posto", posto, "guasto di prova");
    });
    // The fault fires after the first two renames, and the old first two files are rebuilt from
    // their copies.
    EXPECT_THROW(piattaforma::metti_insieme(c, pronti), errore_file);
    EXPECT_EQ(c.file, vecchi());
}

}  // namespace
