// One whole run of the builder with its files kept in memory: what it leaves,
// the markers in the binary files, and how a build error is reported. Errors
// are injected through the documents the compiler reads, never by changing
// the built-in data.
#include <gtest/gtest.h>

#include <functional>

#include "driver/genera_scenario.h"
#include "output/formato.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace {

const std::string cartella = "/scenario";
const std::string linea_txt = cartella + "/" + prova::file_linea_txt;
const std::string treno_txt = cartella + "/" + prova::file_treno_txt;

/// Files in memory whose documents can be altered as they are written.
class file_alterabili : public piattaforma::file_in_memoria {
public:
    std::function<void(const std::string&, std::string&)> altera = [](const std::string&, std::string&) {};

    void scrivi_nuovo(const std::string& percorso, std::string_view dati) override {
        std::string contenuto(dati);
        altera(percorso, contenuto);
        piattaforma::file_in_memoria::scrivi_nuovo(percorso, contenuto);
    }
};

class build_in_memoria : public ::testing::Test {
protected:
    int esegui() {
        s.file = &file;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int stato = esegui_build(s, [] { return cartella; });
        uscita = testing::internal::GetCapturedStdout();
        errori = testing::internal::GetCapturedStderr();
        return stato;
    }

    std::set<std::string> nomi() const {
        std::set<std::string> n;
        for (const auto& [percorso, dati] : file.file) n.insert(percorso.substr(cartella.size() + 1));
        return n;
    }

    stato_compilazione s;
    file_alterabili file;
    std::string uscita;
    std::string errori;
};

TEST_F(build_in_memoria, lascia_scheda_rallentamenti_note_e_i_tre_file_binari) {
    ASSERT_EQ(esegui(), 0) << errori;
    EXPECT_EQ(uscita, "Attendere\n");
    EXPECT_EQ(errori, "");
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_EQ(nomi(), (std::set<std::string>{prova::file_scheda,
                                              prova::file_rallentamenti, prova::file_note,
                                              prova::file_profilo, prova::file_tabella,
                                              prova::file_celle}));
    EXPECT_EQ(file.file.at(cartella + "/" + prova::file_scheda).size(), 2937u);
    std::string trentasei_righe_vuote;
    for (int i = 0; i < 36; ++i) trentasei_righe_vuote += "\r\n";
    EXPECT_EQ(file.file.at(cartella + "/" + prova::file_rallentamenti), trentasei_righe_vuote);
    EXPECT_EQ(file.file.at(cartella + "/" + prova::file_note), "");
    // 2141 cells of 15 bytes.
    EXPECT_EQ(file.file.at(cartella + "/" + prova::file_celle).size(), 32115u);
    // Rows 0 to 107000 in two columns: rows 0 and 1 hold 16-bit integers (4
    // bytes each), the last two rows are empty (2 bytes), every other element
    // is a double (10 bytes): 4 x 4 + 4 x 2 + (214002 - 8) x 10.
    EXPECT_EQ(file.file.at(cartella + "/" + prova::file_profilo).size(), 16u + 8u + 213994u * 10u);
}

TEST_F(build_in_memoria, marcatori_e_codici_di_identita_nei_file) {
    ASSERT_EQ(esegui(), 0) << errori;
    const std::string celle = file.file.at(cartella + "/" + prova::file_celle);
    EXPECT_EQ(static_cast<uint8_t>(celle[16]), 0x01);  // cell 1, valore_1 = 5121
    EXPECT_EQ(static_cast<uint8_t>(celle[17]), 0x14);
    // "670verzana_loprikkmmppqqr": plain sum 157 + 1404 + 996 = 2557; the
    // position-weighted sum is 35274.
    EXPECT_EQ(decodifica_celle(celle)[1].valore_2, 2557);
    auto tabella = decodifica_tabella(file.file.at(cartella + "/" + prova::file_tabella));
    EXPECT_EQ(tabella[85].numero_a, 610);
    EXPECT_EQ(tabella[85].tempo_s, 35274);
    EXPECT_EQ(tabella[85].nome_voce, "Verzana_Lopri");
    EXPECT_EQ(tabella[86].nome_voce, "670");
}

TEST_F(build_in_memoria, un_errore_di_build_scrive_i_file_e_lo_dice) {
    // A second signal at 5700 m falls on the cell of the first one.
    file.altera = [](const std::string& percorso, std::string& dati) {
        if (percorso != treno_txt) return;
        const std::string fine = "[fine]\r\n";
        ASSERT_EQ(dati.substr(dati.size() - fine.size()), fine);
        dati.insert(dati.size() - fine.size(), "segnale,    5700,   2, 4, 1,  0, 0,    2,  2,1,1, 0\r\n");
    };
    EXPECT_EQ(esegui(), 1);
    EXPECT_EQ(uscita, "Attendere\n");
    EXPECT_EQ(errori, "genera_scenario: errore 16: segnale su una cella occupata (posizione 5700 m)\n");
    EXPECT_TRUE(file.esiste(cartella + "/" + prova::file_celle));
    EXPECT_TRUE(file.esiste(cartella + "/" + prova::file_tabella));
    EXPECT_TRUE(file.esiste(cartella + "/" + prova::file_profilo));
    EXPECT_FALSE(file.esiste(treno_txt));
}

// An item in cell 1 takes the identity's slots: the run shows the program's
// one message, " Errore n. 1250" (or 1251), as its box on Windows, ends with
// status 1 and writes none of the six files: a folder's earlier build stays
// whole. The build error report line is not printed.
TEST_F(build_in_memoria, identita_occupata_mostra_il_messaggio_e_non_scrive_nulla) {
    struct caso {
        const char* riga;  // put before the train description's end
        const char* messaggio;
    };
    for (const caso& c : {caso{"abbattimento,    50,   270", " Errore n. 1250\n"},
                          caso{"rallentamento,    0,   0,  200,  0,  0,  30", " Errore n. 1251\n"}}) {
        SCOPED_TRACE(c.riga);
        file.file.clear();
        const std::vector<std::string> sei = {prova::file_scheda, prova::file_rallentamenti, prova::file_note,
                                              prova::file_profilo, prova::file_tabella,        prova::file_celle};
        for (const std::string& f : sei) file.file[cartella + "/" + f] = "di prima: " + f;
        file.altera = [&c](const std::string& percorso, std::string& dati) {
            if (percorso != treno_txt) return;
            const std::string fine = "[fine]\r\n";
            ASSERT_EQ(dati.substr(dati.size() - fine.size()), fine);
            dati.insert(dati.size() - fine.size(), std::string(c.riga) + "\r\n");
        };
        s = stato_compilazione{};
        s.risposta = 0;
        EXPECT_EQ(esegui(), 1);
        EXPECT_EQ(uscita, "Attendere\n");
        EXPECT_EQ(errori, c.messaggio);
        EXPECT_EQ(s.risposta, 1);  // the box's one button
        for (const std::string& f : sei) EXPECT_EQ(file.file.at(cartella + "/" + f), "di prima: " + f);
        EXPECT_FALSE(file.esiste(linea_txt));  // both descriptions read and deleted
        EXPECT_FALSE(file.esiste(treno_txt));
    }
}

TEST_F(build_in_memoria, senza_celle_nessun_file_binario) {
    file.altera = [](const std::string& percorso, std::string& dati) {
        if (percorso == linea_txt) dati = "nessuna sezione generale\r\n";
    };
    EXPECT_EQ(esegui(), 1);
    EXPECT_EQ(errori, "genera_scenario: errore 102: sezione [generale] mancante (posizione 0 m)\n");
    EXPECT_FALSE(file.esiste(cartella + "/" + prova::file_celle));
    EXPECT_FALSE(file.esiste(cartella + "/" + prova::file_tabella));
    EXPECT_FALSE(file.esiste(cartella + "/" + prova::file_profilo));
    EXPECT_FALSE(file.esiste(linea_txt));  // read and deleted
    EXPECT_TRUE(file.esiste(treno_txt));   // never read
}

TEST_F(build_in_memoria, un_file_non_scrivibile_ferma_la_build_con_il_suo_nome) {
    struct file_che_rifiutano : file_alterabili {
        void scrivi_nuovo(const std::string& percorso, std::string_view dati) override {
            if (percorso.ends_with(".sim")) throw piattaforma::errore_file("scrivere", percorso, "No space left on device");
            file_alterabili::scrivi_nuovo(percorso, dati);
        }
    } pieni;
    s.file = &pieni;
    testing::internal::CaptureStderr();
    EXPECT_EQ(esegui_build(s, [] { return cartella; }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "genera_scenario: impossibile scrivere '/scenario/Verzana_Lopri_670.sim': No space left on device\n");
    EXPECT_TRUE(pieni.esiste(cartella + "/" + prova::file_profilo));  // written before, stays
    EXPECT_FALSE(pieni.esiste(cartella + "/" + prova::file_celle));   // never reached
}

}  // namespace
