// The built builder in folders that work against it: read-only, with a file
// or a directory in the way, with blanks and non-ASCII letters in the path,
// on a full disk. Each failure ends the run with a non-zero status and one
// message that names the file and the system's reason, and every file the
// user had is left byte for byte: the run's files go in as one set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "documents/documenti.h"
#include "driver/genera_scenario.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace {

using prova::cartella_temporanea;
using prova::esegui;
using prova::leggi_file;
using prova::tra_apici;
namespace fs = std::filesystem;

const std::string& linea_txt = prova::file_linea_txt;
const std::string& treno_txt = prova::file_treno_txt;
const std::string& note_txt = prova::file_note;
const std::string& rallentamenti_txt = prova::file_rallentamenti;
const std::string& scheda_txt = prova::file_scheda;
const std::string& profilo_dat = prova::file_profilo;
const std::string& tabella_sim = prova::file_tabella;
const std::string& celle_dat = prova::file_celle;

// Every file a run writes, in the order it writes them. The two descriptions
// are deleted again once compiled, before the binary files are written.
const std::vector<std::string> ordine_di_scrittura = {linea_txt,  treno_txt,   note_txt,  rallentamenti_txt,
                                                      scheda_txt, profilo_dat, tabella_sim, celle_dat};

const std::set<std::string> file_di_una_build = {
    "genera_scenario", scheda_txt, rallentamenti_txt, note_txt, profilo_dat, tabella_sim, celle_dat};

/// The files of a folder with their bytes (subfolders left out).
std::map<std::string, std::string> contenuti(const fs::path& cartella) {
    std::map<std::string, std::string> c;
    for (const std::string& nome : prova::nomi_in(cartella))
        if (fs::is_regular_file(cartella / nome)) c[nome] = leggi_file(cartella / nome);
    return c;
}

/// Hands a folder and everything in it to the unprivileged user the tests
/// run the builder as when they run as root; nothing to do otherwise.
void a_utente_normale(const fs::path& cartella) {
    if (::geteuid() != 0) return;
    auto cedi = [](const fs::path& p) {
        if (::lchown(p.c_str(), 65534, 65534) != 0)
            throw std::runtime_error("chown " + p.string() + ": " + std::strerror(errno));
    };
    cedi(cartella);
    for (const auto& voce : fs::recursive_directory_iterator(cartella)) cedi(voce.path());
}

/// The program ended by itself with a failure status: not 0, and not the
/// shell's 128 + n of a process ended by signal n.
bool esce_con_un_errore(const prova::esito_processo& e) { return e.stato > 0 && e.stato < 128; }

class cartella_ostile : public ::testing::Test {
protected:
    void SetUp() override { programma = prova::copia_programma(cartella.percorso(), GENERA_SCENARIO_EXE); }

    /// Stale files of an earlier run, each with its own content, so that any
    /// change to one shows.
    void metti_file_vecchi() {
        for (const std::string& nome : ordine_di_scrittura)
            prova::scrivi_file(cartella / nome, "contenuto vecchio di " + nome + "\r\n");
    }

    prova::esito_processo esegui_programma(const std::string& prefisso = "") {
        return esegui(prefisso + tra_apici(programma.string()), altrove.percorso());
    }

    cartella_temporanea cartella;
    cartella_temporanea altrove;  // the current directory of the run
    fs::path programma;
};

// ---- a file or a directory in the way of one of the files a run writes ----

enum class ostacolo { file_sola_lettura, directory };

struct caso_ostacolo {
    ostacolo tipo;
    std::string nome;    // the file in the way
    const char* motivo;  // the system's reason in the message
};

std::ostream& operator<<(std::ostream& os, const caso_ostacolo& c) {
    return os << (c.tipo == ostacolo::directory ? "directory " : "sola lettura ") << c.nome;
}

class ostacolo_sul_percorso : public cartella_ostile, public ::testing::WithParamInterface<caso_ostacolo> {};

TEST_P(ostacolo_sul_percorso, ferma_la_build_e_lascia_i_file_di_prima) {
    const caso_ostacolo& caso = GetParam();
    metti_file_vecchi();
    std::string prefisso;
    if (caso.tipo == ostacolo::directory) {
        fs::remove(cartella / caso.nome);
        fs::create_directory(cartella / caso.nome);
        prova::scrivi_file(cartella / caso.nome / "dentro.txt", "del proprietario");
    } else {
        // Root ignores permissions: the run is made as an unprivileged user
        // who owns the folder and every file in it.
        SALTA_SENZA_UTENTE_NORMALE(cartella.percorso());
        fs::permissions(cartella / caso.nome, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        a_utente_normale(cartella.percorso());
        prefisso = prova::come_utente_normale();
    }
    const auto prima = contenuti(cartella.percorso());
    const auto nomi_prima = prova::nomi_in(cartella.percorso());

    auto esito = esegui_programma(prefisso);

    EXPECT_TRUE(esce_con_un_errore(esito)) << esito.stato;
    EXPECT_NE(esito.errori.find((cartella / caso.nome).string()), std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find(caso.motivo), std::string::npos) << esito.errori;
    EXPECT_EQ(esito.uscita, "Attendere\n");
    // The six files a run leaves go in as one set: an obstacle to any of
    // them leaves every one as it was. Only the two descriptions, which the
    // compiler reads back and deletes, are written before; they are gone when
    // the compile ran, which it does before the binary files are checked.
    const auto dopo = contenuti(cartella.percorso());
    const auto posto = std::find(ordine_di_scrittura.begin(), ordine_di_scrittura.end(), caso.nome);
    ASSERT_NE(posto, ordine_di_scrittura.end());
    const bool compilato =
        posto >= std::find(ordine_di_scrittura.begin(), ordine_di_scrittura.end(), profilo_dat);
    for (const std::string& nome : ordine_di_scrittura) {
        if (caso.tipo == ostacolo::directory && nome == caso.nome) continue;
        if (nome == linea_txt || nome == treno_txt) {
            // Written first, for the compiler to read back: this run's own
            // until the compile deletes them.
            const bool prima_dell_ostacolo =
                std::find(ordine_di_scrittura.begin(), ordine_di_scrittura.end(), nome) < posto;
            if (compilato) {
                EXPECT_EQ(dopo.count(nome), 0u) << nome << " non è stato cancellato dopo la compilazione";
                continue;
            }
            if (prima_dell_ostacolo) {
                EXPECT_TRUE(dopo.count(nome) != 0 && dopo.at(nome) != prima.at(nome)) << nome << " non riscritto";
                continue;
            }
        }
        ASSERT_EQ(dopo.count(nome), 1u) << nome << " è sparito";
        EXPECT_EQ(dopo.at(nome), prima.at(nome)) << nome << " è cambiato";
    }
    if (caso.tipo == ostacolo::directory) {
        EXPECT_TRUE(fs::is_directory(cartella / caso.nome));
        EXPECT_EQ(leggi_file(cartella / caso.nome / "dentro.txt"), "del proprietario");
    }
    // No name comes or goes but the two descriptions, compiled and deleted
    // when the run got that far: no temporary file is left.
    auto nomi_dopo = prova::nomi_in(cartella.percorso());
    nomi_dopo.insert(linea_txt);
    nomi_dopo.insert(treno_txt);
    EXPECT_EQ(nomi_dopo, nomi_prima);
}

INSTANTIATE_TEST_SUITE_P(
    casi, ostacolo_sul_percorso,
    ::testing::Values(
        // The first file a run writes, a document in the middle, the first and
        // the last binary file.
        caso_ostacolo{ostacolo::file_sola_lettura, linea_txt, "Permission denied"},
        caso_ostacolo{ostacolo::file_sola_lettura, note_txt, "Permission denied"},
        caso_ostacolo{ostacolo::file_sola_lettura, profilo_dat, "Permission denied"},
        caso_ostacolo{ostacolo::file_sola_lettura, celle_dat, "Permission denied"},
        // A directory in place of the document the compiler reads back, of a
        // document that stays, and of the last binary file.
        caso_ostacolo{ostacolo::directory, linea_txt, "Is a directory"},
        caso_ostacolo{ostacolo::directory, scheda_txt, "Is a directory"},
        caso_ostacolo{ostacolo::directory, celle_dat, "Is a directory"}),
    [](const ::testing::TestParamInfo<caso_ostacolo>& info) {
        // "sola_lettura_Verzana_Lopri_670_dat": the obstacle and the file it stands for.
        std::string nome = std::string(info.param.tipo == ostacolo::directory ? "directory_" : "sola_lettura_") +
                           info.param.nome;
        std::replace_if(nome.begin(), nome.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return nome;
    });


// ---- a read-only folder that holds an earlier scenario ----

TEST_F(cartella_ostile, una_cartella_in_sola_lettura_lascia_intatta_la_build_precedente) {
    SALTA_SENZA_UTENTE_NORMALE(cartella.percorso());
    ASSERT_EQ(esegui_programma().stato, 0);
    const auto prima = contenuti(cartella.percorso());
    ASSERT_EQ(prova::nomi_in(cartella.percorso()), file_di_una_build);
    a_utente_normale(cartella.percorso());
    fs::permissions(cartella.percorso(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    auto esito = esegui_programma(prova::come_utente_normale());

    EXPECT_TRUE(esce_con_un_errore(esito)) << esito.stato;
    EXPECT_NE(esito.errori.find((cartella / linea_txt).string()), std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find("Permission denied"), std::string::npos) << esito.errori;
    EXPECT_EQ(contenuti(cartella.percorso()), prima);
}

// ---- two runs at once in one folder ----

// Two runs started together (a double click twice): the documents pass
// through the folder, so the second must wait for the first. Every run ends
// well and leaves the clean run's bytes, every time.
TEST_F(cartella_ostile, due_build_insieme_nella_stessa_cartella_lasciano_i_file_di_una_sola) {
    ASSERT_EQ(esegui_programma().stato, 0);
    const auto attesi = contenuti(cartella.percorso());
    ASSERT_EQ(prova::nomi_in(cartella.percorso()), file_di_una_build);
    const std::string p = tra_apici(programma.string());
    const std::string due_insieme =
        p + " >/dev/null 2>&1 & a=$!; " + p + " >/dev/null 2>&1 & b=$!; wait $a; sa=$?; wait $b; echo $sa $?";
    for (int prova_n = 0; prova_n < 25; ++prova_n) {
        SCOPED_TRACE(prova_n);
        auto esito = esegui(due_insieme, altrove.percorso());
        ASSERT_EQ(esito.stato, 0) << esito.errori;
        EXPECT_EQ(esito.uscita, "0 0\n");
        EXPECT_EQ(prova::nomi_in(cartella.percorso()), file_di_una_build);
        const auto dopo = contenuti(cartella.percorso());
        for (const auto& [nome, dati] : attesi)
            EXPECT_TRUE(dopo.count(nome) != 0 && dopo.at(nome) == dati) << nome << " diverso dalla build pulita";
        if (::testing::Test::HasFailure()) break;
    }
}

// ---- a folder the user may write but not list ----

// Mode 0333: the folder cannot be opened for its lock. Runs there stop
// before writing anything, every one of them, rather than run unlocked.
TEST_F(cartella_ostile, una_cartella_che_non_si_puo_leggere_non_e_scritta_senza_blocco) {
    SALTA_SENZA_UTENTE_NORMALE(cartella.percorso());
    ASSERT_EQ(esegui_programma().stato, 0);
    const auto prima = contenuti(cartella.percorso());
    a_utente_normale(cartella.percorso());
    fs::permissions(cartella.percorso(), static_cast<fs::perms>(0333));
    const std::string p = prova::come_utente_normale() + tra_apici(programma.string());
    auto esito =
        esegui("{ " + p + " & a=$!; " + p + " & b=$!; wait $a; sa=$?; wait $b; echo $sa $?; }", altrove.percorso());
    fs::permissions(cartella.percorso(), static_cast<fs::perms>(0755));

    EXPECT_EQ(esito.uscita, "Attendere\nAttendere\n1 1\n") << esito.errori;
    EXPECT_NE(esito.errori.find("impossibile bloccare '" + cartella.percorso().string() + "': Permission denied"),
              std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find("dai il permesso di lettura"), std::string::npos) << esito.errori;
    EXPECT_EQ(contenuti(cartella.percorso()), prima);
}

// ---- a shared folder with the sticky bit ----

// Another user owns the table and the cells (writable by all); the user owns
// the folder's other files. Only their owner may rename over them: the run stops before
// writing anything and the earlier build stays whole.
TEST_F(cartella_ostile, una_cartella_condivisa_con_file_di_un_altro_lascia_intera_la_build_precedente) {
    if (::geteuid() != 0) GTEST_SKIP() << "servono due utenti: la prova gira come root";
    SALTA_SENZA_UTENTE_NORMALE(cartella.percorso());
    ASSERT_EQ(esegui_programma().stato, 0);
    const auto prima = contenuti(cartella.percorso());
    a_utente_normale(cartella.percorso());
    // Writable by all, so that opening them for writing passes.
    for (const std::string& nome : {tabella_sim, celle_dat}) {
        ASSERT_EQ(::lchown((cartella / nome).c_str(), 0, 0), 0);
        fs::permissions(cartella / nome, static_cast<fs::perms>(0666));
    }
    ASSERT_EQ(::lchown(cartella.percorso().c_str(), 0, 0), 0);
    fs::permissions(cartella.percorso(), static_cast<fs::perms>(01777));

    auto esito = esegui_programma(prova::come_utente_normale());

    EXPECT_TRUE(esce_con_un_errore(esito)) << esito.stato;
    EXPECT_NE(esito.errori.find("impossibile sostituire '" + (cartella / tabella_sim).string() + "'"),
              std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find("sticky"), std::string::npos) << esito.errori;
    EXPECT_EQ(contenuti(cartella.percorso()), prima);
}

// ---- a path with blanks and letters beyond ASCII ----

TEST_F(cartella_ostile, un_percorso_con_spazi_e_lettere_accentate_funziona) {
    ASSERT_EQ(esegui_programma().stato, 0);
    const auto attesi = contenuti(cartella.percorso());

    const fs::path strana = altrove / "cartella con spazi" / "perché è così – ñ € ü";
    fs::create_directories(strana);
    fs::path copia = prova::copia_programma(strana, GENERA_SCENARIO_EXE);
    auto esito = esegui(tra_apici(copia.string()), altrove.percorso());

    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.errori, "");
    EXPECT_EQ(prova::nomi_in(strana), file_di_una_build);
    // The folder's name reaches no file: every byte is as in a plain folder.
    auto ottenuti = contenuti(strana);
    for (const std::string& nome : {scheda_txt, rallentamenti_txt, note_txt, profilo_dat, tabella_sim, celle_dat})
        EXPECT_EQ(ottenuti.at(nome), attesi.at(nome)) << nome;
}

// ---- a full disk ----

/// Binary files of an earlier run, in the folder before each full-disk case:
/// smaller than the new build's, so that only the new one does not fit.
const std::map<std::string, std::string> binari_vecchi = {
    {profilo_dat, "profilo vecchio\r\n"},
    {tabella_sim, "tabella vecchia\r\n"},
    {celle_dat, "celle vecchie\r\n"},
};

void verifica_disco_pieno(const prova::esito_processo& esito, const fs::path& cartella_run,
                          const std::map<std::string, std::string>& rimasti, const char* motivo) {
    EXPECT_TRUE(esce_con_un_errore(esito)) << esito.stato << "\n" << esito.errori;
    EXPECT_EQ(esito.uscita, "Attendere\n");
    // The line profile, the first large file, is the one that no longer fits.
    EXPECT_NE(esito.errori.find((cartella_run / profilo_dat).string()), std::string::npos) << esito.errori;
    EXPECT_NE(esito.errori.find(motivo), std::string::npos) << esito.errori;
    // The earlier build stays whole: no binary file of the new one is put
    // in place when one of them could not be written.
    for (const auto& [nome, dati] : binari_vecchi) {
        ASSERT_EQ(rimasti.count(nome), 1u) << nome << " è sparito";
        EXPECT_EQ(rimasti.at(nome), dati) << nome << " è cambiato";
    }
    // The documents go in with the binary files: none of them is written.
    // No temporary file is left.
    std::set<std::string> nomi;
    for (const auto& voce : rimasti) nomi.insert(voce.first);
    EXPECT_EQ(nomi, (std::set<std::string>{"genera_scenario", profilo_dat, tabella_sim, celle_dat}));
}

// A size limit on the files the process writes: a write past it fails with
// EFBIG, the same failure a full disk gives a program, and it needs no privilege.
TEST_F(cartella_ostile, un_limite_alla_dimensione_dei_file_ferma_la_build_con_un_messaggio) {
    for (const auto& [nome, dati] : binari_vecchi) prova::scrivi_file(cartella / nome, dati);
    // 64 KiB: every document fits, the line profile (about 2 MB) does not.
    auto esito = esegui_programma("prlimit --fsize=65536 ");
    verifica_disco_pieno(esito, cartella.percorso(), contenuti(cartella.percorso()), "File too large");
}

// A real full file system: a small tmpfs mounted on the folder, in a mount
// namespace of its own. That needs privileges this machine may not give.
TEST_F(cartella_ostile, un_disco_pieno_ferma_la_build_con_un_messaggio) {
    cartella_temporanea lavoro;
    const fs::path montaggio = lavoro / "disco";
    const fs::path risultato = lavoro / "risultato";
    const fs::path vecchi = lavoro / "vecchi";
    fs::create_directories(montaggio);
    fs::create_directories(risultato);
    fs::create_directories(vecchi);
    for (const auto& [nome, dati] : binari_vecchi) prova::scrivi_file(vecchi / nome, dati);
    auto prova_montaggio = esegui("unshare -m sh -c " + tra_apici("mount -t tmpfs -o size=64k tmpfs " +
                                                                  tra_apici(montaggio.string())),
                                  altrove.percorso());
    if (prova_montaggio.stato != 0)
        GTEST_SKIP() << "questa macchina non permette di montare un tmpfs (unshare -m, mount): "
                     << prova_montaggio.errori;

    // Room for the program and the documents, not for the line profile.
    const auto spazio = fs::file_size(GENERA_SCENARIO_EXE) + 256 * 1024;
    std::string copione = "set -e\n";
    copione += "mount -t tmpfs -o size=" + std::to_string(spazio) + " tmpfs " + tra_apici(montaggio.string()) + "\n";
    copione += "cp " + tra_apici(GENERA_SCENARIO_EXE) + " " + tra_apici(vecchi.string()) + "/* " +
               tra_apici(montaggio.string()) + "/\n";
    copione += "set +e\n";
    copione += tra_apici((montaggio / "genera_scenario").string()) + " >" + tra_apici((lavoro / "out").string()) +
               " 2>" + tra_apici((lavoro / "err").string()) + "\n";
    copione += "echo $? >" + tra_apici((lavoro / "stato").string()) + "\n";
    copione += "cp -a " + tra_apici(montaggio.string()) + "/. " + tra_apici(risultato.string()) + "/\n";
    prova::scrivi_file(lavoro / "copione.sh", copione);

    auto esito_copione = esegui("unshare -m sh " + tra_apici((lavoro / "copione.sh").string()), altrove.percorso());
    ASSERT_EQ(esito_copione.stato, 0) << esito_copione.errori;

    prova::esito_processo esito;
    esito.stato = std::stoi(leggi_file(lavoro / "stato"));
    esito.uscita = leggi_file(lavoro / "out");
    esito.errori = leggi_file(lavoro / "err");
    verifica_disco_pieno(esito, montaggio, contenuti(risultato), "No space left on device");
}

}  // namespace
