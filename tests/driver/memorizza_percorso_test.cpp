// The order of memorizza_percorso: clear the table, compile, write the files.
#include "driver/memorizza_percorso.h"

#include <gtest/gtest.h>

#include "records/nomi_file.h"
#include "output/formato.h"
#include "platform/sistema_file.h"
#include "support/prova.h"

namespace {

class memorizza_percorso_in_memoria : public ::testing::Test {
protected:
    void SetUp() override {
        prova::prepara_stato(s, file, "/scenari");
        file.file["/scenari/" + prova::file_linea_txt] = prova::crlf({"[generale]", "lunghezza percorso, 1000", "[fine]"});
        file.file["/scenari/" + prova::file_treno_txt] = prova::crlf({"[generale]", "[fine]"});
    }
    stato_compilazione s;
    piattaforma::file_in_memoria file;
};

TEST_F(memorizza_percorso_in_memoria, senza_profilo_lascia_intatto_il_profilo_esistente) {
    file.file["/scenari/" + prova::file_profilo] = "vecchio profilo";
    EXPECT_EQ(memorizza_percorso(s, 0), 0);
    EXPECT_EQ(s.genera_profilo, 0);
    EXPECT_EQ(file.file.at("/scenari/" + prova::file_profilo), "vecchio profilo");
    EXPECT_TRUE(file.esiste("/scenari/" + prova::file_tabella));
}

TEST_F(memorizza_percorso_in_memoria, pulisce_la_tabella_e_azzera_il_codice) {
    s.codice_errore = 8;
    s.tabella_stazioni[40].nome_voce = "residuo";
    s.tabella_stazioni[0].fine_m = 12;
    EXPECT_EQ(memorizza_percorso(s, 0), 0);
    // The documents compile cleanly: the code left from the earlier build is gone.
    EXPECT_EQ(s.codice_errore, 0);
    auto tabella = decodifica_tabella(file.file.at("/scenari/" + prova::file_tabella));
    EXPECT_EQ(tabella[40], voce_stazione{});
    EXPECT_EQ(tabella[0], voce_stazione{});
}

TEST_F(memorizza_percorso_in_memoria, senza_celle_non_scrive_nulla) {
    file.file.erase("/scenari/" + prova::file_linea_txt);
    file.file["/scenari/" + prova::file_celle] = "vecchie celle";
    EXPECT_EQ(memorizza_percorso(s, 1), 0);
    EXPECT_EQ(s.codice_errore, 101);
    EXPECT_EQ(file.file.at("/scenari/" + prova::file_celle), "vecchie celle");
    EXPECT_FALSE(file.esiste("/scenari/" + prova::file_tabella));
    EXPECT_FALSE(file.esiste("/scenari/" + prova::file_profilo));
}

// An item in cell 1 (metres 25 to 74): the identity's slots are taken. The
// stamping's code comes back, nothing is stamped and no file is written; the
// files of an earlier build stay. 1250: a code cut at 50 m fills valore_1 of
// cell 1 (round(50 / 50)). 1251: a slowdown from 0 m at 0 km/h fills only
// valore_2 there, with its d_v.
TEST_F(memorizza_percorso_in_memoria, identita_occupata_torna_al_chiamante_e_non_scrive_nulla) {
    struct caso {
        const char* riga;
        int32_t codice;
    };
    for (const caso& c : {caso{"abbattimento, 50, 270", 1250}, caso{"rallentamento, 0, 0, 400, 0, 0, 30", 1251}}) {
        SCOPED_TRACE(c.riga);
        file.file["/scenari/" + prova::file_linea_txt] =
            prova::crlf({"[generale]", "lunghezza percorso, 1000", "[fine]"});
        file.file["/scenari/" + prova::file_treno_txt] = prova::crlf({"[generale]", "[codici]", c.riga, "[fine]"});
        for (const std::string& f : {prova::file_profilo, prova::file_tabella, prova::file_celle})
            file.file["/scenari/" + f] = "di prima";
        EXPECT_EQ(memorizza_percorso(s, 1), c.codice);
        EXPECT_EQ(s.codice_errore, 0);
        EXPECT_EQ(s.tabella_stazioni[voce_scenario].numero_a, 0);  // not stamped
        for (const std::string& f : {prova::file_profilo, prova::file_tabella, prova::file_celle})
            EXPECT_EQ(file.file.at("/scenari/" + f), "di prima") << f;
    }
}

TEST(nomi_dei_file, concatenazione_semplice) {
    stato_compilazione s;
    s.cartella = "/a b";
    s.nome_scenario = prova::nome_scenario;
    s.numero_treno = prova::numero_treno;
    EXPECT_EQ(percorso_linea_txt(s), "/a b/Verzana_Lopri_linea.txt");
    EXPECT_EQ(percorso_treno_txt(s), "/a b/Verzana_Lopri_670-.txt");
    EXPECT_EQ(percorso_scheda_treno(s), "/a b/Verzana_Lopri_670_scheda_treno.txt");
    EXPECT_EQ(percorso_rallentamenti(s), "/a b/Verzana_Lopri_670_rallentamenti.txt");
    EXPECT_EQ(percorso_note(s), "/a b/Verzana_Lopri_670_note.txt");
    EXPECT_EQ(percorso_profilo_linea(s), "/a b/Verzana_Lopri_linea.dat");
    EXPECT_EQ(percorso_tabella(s), "/a b/Verzana_Lopri_670.sim");
    EXPECT_EQ(percorso_celle(s), "/a b/Verzana_Lopri_670.dat");
// GCC 12 at -O3 sees an overlapping copy in the assignment of a one-byte
// literal to a string (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    s.cartella = "/";  // a root folder keeps its separator: two in a row
#pragma GCC diagnostic pop
    EXPECT_EQ(percorso_tabella(s), "//" + prova::file_tabella);
}

// The one list of a build's binary files: the builder, the tool and the set
// writer's callers all take it from there, in this order.
TEST(nomi_dei_file, i_file_binari_nell_ordine_in_cui_si_scrivono) {
    stato_compilazione s;
    prova::prepara_stato(s, piattaforma::disco(), "/c");
    const std::vector<std::string> con_profilo = {"/c/" + prova::file_profilo, "/c/" + prova::file_tabella,
                                                  "/c/" + prova::file_celle};
    const std::vector<std::string> senza_profilo = {"/c/" + prova::file_tabella, "/c/" + prova::file_celle};
    EXPECT_EQ(percorsi_binari(s, true), con_profilo);
    EXPECT_EQ(percorsi_binari(s, false), senza_profilo);
    for (int32_t j : {1, 0}) {
        s.genera_profilo = j;
        std::vector<std::string> scritti;
        for (const piattaforma::file_da_scrivere& f : file_binari(s)) scritti.push_back(f.percorso);
        EXPECT_EQ(scritti, j != 0 ? con_profilo : senza_profilo);
    }
}

}  // namespace
