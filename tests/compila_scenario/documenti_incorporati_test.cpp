// The builder's own documents compiled by the authors' tool give the
// builder's own binary files, wherever the documents stand, whatever their
// size and whatever bytes above 127 they hold.
#include <gtest/gtest.h>

#include <cstring>

#include <set>

#include "output/formato.h"
#include "strumento_prova.h"
#include "support/prova.h"

namespace {

using prova::cartella_temporanea;
using prova::leggi_file;
using prova::scrivi_file;
using strumento::compila;
using strumento::q;
namespace fs = std::filesystem;

const char* const riassunto_incorporato =
    "compilato senza errori: celle 2141, stazioni 12, segnali 37, punti di codice posati dal compilatore: 0\n";

// The summary with the warnings counted and the files named in their folder.
std::string riassunto_con(const std::string& avvisi, const fs::path& cartella) {
    return std::string(riassunto_incorporato).insert(std::strlen(riassunto_incorporato) - 1,
                                                     avvisi + "; scritti in '" + cartella.string() +
                                                         "': Verzana_Lopri_linea.dat, Verzana_Lopri_670.sim, "
                                                         "Verzana_Lopri_670.dat");
}

class documenti_incorporati : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        attesi = new std::map<std::string, std::string>(strumento::binari_del_generatore());
    }
    static void TearDownTestSuite() {
        delete attesi;
        attesi = nullptr;
    }

    void SetUp() override {
        documenti = strumento::documenti_incorporati();
        linea = autore / "linea_mia.txt";
        treno = autore / "mio_treno.txt";
        scrivi_file(linea, documenti.linea);
        scrivi_file(treno, documenti.treno);
    }

    prova::esito_processo compila_in_uscita(const std::string& altre_opzioni = "") {
        return compila(q(linea) + " " + q(treno) + " -o " + q(uscita.percorso()) + altre_opzioni, lavoro.percorso());
    }

    void documenti_dell_autore_intatti() {
        EXPECT_EQ(leggi_file(linea), documenti.linea);
        EXPECT_EQ(leggi_file(treno), documenti.treno);
    }

    static std::map<std::string, std::string>* attesi;
    strumento::coppia_documenti documenti;
    cartella_temporanea autore;
    cartella_temporanea uscita;
    cartella_temporanea lavoro;  // the current directory of the run
    fs::path linea;
    fs::path treno;
};

std::map<std::string, std::string>* documenti_incorporati::attesi = nullptr;

// The built-in documents hold two things an author is warned of: the curve
// from 77850 m starts before the one from 77300 m (600 m long) ends, and
// Settebagni (16300 m, category 22, 700 m: area end 16650, stopping cell 332)
// stops on the cell of the indication board at 16550 m (cell 332).
const char* const avvisi_incorporati[] = {
    ":81:1: avviso: la curva da 77850 m comincia prima della fine della precedente (77900 m): il tracciato la "
    "accorcia [curve_sovrapposte]\n",
    ":22:1: avviso: la fermata della stazione nella cella 332 sostituisce il cartello di indicazione della riga 165 "
    "della descrizione della linea [stessa_cella]\n",
};

TEST_F(documenti_incorporati, danno_i_file_binari_del_generatore) {
    auto esito = compila_in_uscita();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, riassunto_con("; 2 avvisi", uscita.percorso()));
    EXPECT_EQ(esito.errori, linea.string() + avvisi_incorporati[0] + treno.string() + avvisi_incorporati[1]);
    EXPECT_EQ(strumento::contenuti(uscita.percorso()), *attesi);
    EXPECT_TRUE(prova::nomi_in(lavoro.percorso()).empty());
    EXPECT_EQ(prova::nomi_in(autore.percorso()), (std::set<std::string>{"linea_mia.txt", "mio_treno.txt"}));
    documenti_dell_autore_intatti();
}

TEST_F(documenti_incorporati, la_cartella_corrente_e_l_uscita_normale) {
    auto esito = compila(q(linea) + " " + q(treno), uscita.percorso());
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(strumento::contenuti(uscita.percorso()), *attesi);
}

TEST_F(documenti_incorporati, senza_profilo_il_profilo_esistente_resta_com_era) {
    scrivi_file(uscita / prova::file_profilo, "profilo di prima");
    auto esito = compila_in_uscita(" --senza-profilo");
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    auto scritti = strumento::contenuti(uscita.percorso());
    EXPECT_EQ(scritti[prova::file_profilo], "profilo di prima");
    EXPECT_EQ(scritti[prova::file_tabella], attesi->at(prova::file_tabella));
    EXPECT_EQ(scritti[prova::file_celle], attesi->at(prova::file_celle));
    EXPECT_EQ(scritti.size(), 3u);
}

// Without a profile of its own the scenario takes the folder's: one that is
// not its line's is named in a warning, and still left where it is.
TEST_F(documenti_incorporati, senza_profilo_un_profilo_di_un_altra_linea_e_segnalato) {
    // The profile of a line 1000 m shorter, as the tool itself writes it.
    cartella_temporanea corta;
    std::string linea_corta = documenti.linea;
    const std::string lunghezza = "lunghezza percorso,    100000";
    ASSERT_NE(linea_corta.find(lunghezza), std::string::npos);
    linea_corta.replace(linea_corta.find(lunghezza), lunghezza.size(), "lunghezza percorso,    99000");
    scrivi_file(autore / "corta.txt", linea_corta);
    ASSERT_EQ(compila(q(autore / "corta.txt") + " " + q(treno) + " -o " + q(corta.percorso()), lavoro.percorso()).stato, 0);
    const std::string profilo_corto = leggi_file(corta / "Verzana_Lopri_linea.dat");

    const std::string nome = (uscita / "Verzana_Lopri_linea.dat").string();
    const std::string avviso = "compila_scenario: avviso: '" + nome + "'";
    const struct {
        const char* caso;
        std::string profilo;
        const char* segnalato;  // nullptr: no warning
    } casi[] = {
        {"il profilo della stessa linea", attesi->at("Verzana_Lopri_linea.dat"), nullptr},
        {"il profilo di una linea piu' corta", profilo_corto, " è il profilo di un'altra linea"},
        {"byte che non sono un profilo", "profilo di prima", " non è un profilo di linea leggibile"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        scrivi_file(uscita / "Verzana_Lopri_linea.dat", c.profilo);
        auto esito = compila_in_uscita(" --senza-profilo");
        EXPECT_EQ(esito.stato, 0) << esito.errori;
        if (c.segnalato) EXPECT_NE(esito.errori.find(avviso + c.segnalato), std::string::npos) << esito.errori;
        else EXPECT_EQ(esito.errori.find(avviso), std::string::npos) << esito.errori;
        EXPECT_EQ(leggi_file(uscita / "Verzana_Lopri_linea.dat"), c.profilo);
    }
}

// The natural way for an author: the documents carry the builder's names and
// the output goes next to them. The compiler's deletions must not reach them.
TEST_F(documenti_incorporati, documenti_con_i_nomi_del_generatore_nella_cartella_di_uscita) {
    linea = uscita / prova::file_linea_txt;
    treno = uscita / prova::file_treno_txt;
    scrivi_file(linea, documenti.linea);
    scrivi_file(treno, documenti.treno);
    auto esito = compila_in_uscita();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    documenti_dell_autore_intatti();
    auto scritti = strumento::contenuti(uscita.percorso());
    EXPECT_EQ(scritti.size(), 5u);
    for (const auto& [nome, dati] : *attesi) EXPECT_EQ(scritti[nome], dati) << nome;
}

// Files in the output folder that carry the documents' names but are not
// the author's inputs are neither read nor deleted.
TEST_F(documenti_incorporati, file_estranei_con_i_nomi_dei_documenti_restano_intatti) {
    scrivi_file(uscita / prova::file_linea_txt, "non sono la linea\r\n");
    scrivi_file(uscita / prova::file_treno_txt, "non sono il treno\r\n");
    auto esito = compila_in_uscita();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    auto scritti = strumento::contenuti(uscita.percorso());
    EXPECT_EQ(scritti[prova::file_linea_txt], "non sono la linea\r\n");
    EXPECT_EQ(scritti[prova::file_treno_txt], "non sono il treno\r\n");
    for (const auto& [nome, dati] : *attesi) EXPECT_EQ(scritti[nome], dati) << nome;
}

TEST_F(documenti_incorporati, nome_e_treno_scelti_dall_autore) {
    auto esito = compila_in_uscita(" --nome Prova_Linea --treno 12");
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(prova::nomi_in(uscita.percorso()),
              (std::set<std::string>{"Prova_Linea_linea.dat", "Prova_Linea_12.sim", "Prova_Linea_12.dat"}));
    auto tabella = decodifica_tabella(leggi_file(uscita / "Prova_Linea_12.sim"));
    EXPECT_EQ(tabella[voce_scenario].nome_voce, "Prova_Linea");
    EXPECT_EQ(tabella[voce_treno].nome_voce, "12");
    // The identity only changes the identity code in cell 1.
    auto celle = decodifica_celle(leggi_file(uscita / "Prova_Linea_12.dat"));
    auto celle_attese = decodifica_celle(attesi->at(prova::file_celle));
    ASSERT_EQ(celle.size(), celle_attese.size());
    EXPECT_EQ(celle[1].valore_1, 5121);
    celle[1].valore_2 = celle_attese[1].valore_2;
    EXPECT_TRUE(celle == celle_attese);
    EXPECT_EQ(leggi_file(uscita / "Prova_Linea_linea.dat"), attesi->at(prova::file_profilo));
}

// Lines that match no keyword, inserted before the closing line, change nothing.
std::string con_righe_neutre(const std::string& documento, int quante) {
    std::string neutre;
    for (int n = 0; n < quante; ++n) neutre += "nota di prova numero " + std::to_string(100000 + n) + "\r\n";
    size_t fine = documento.rfind("[fine]\r\n");
    return documento.substr(0, fine) + neutre + documento.substr(fine);
}

TEST_F(documenti_incorporati, documenti_di_alcuni_megabyte) {
    scrivi_file(linea, con_righe_neutre(documenti.linea, 150000));
    scrivi_file(treno, con_righe_neutre(documenti.treno, 150000));
    ASSERT_GT(fs::file_size(linea), 4u * 1024 * 1024);
    auto esito = compila_in_uscita();
    EXPECT_EQ(esito.stato, 0) << esito.errori.substr(0, 2000);
    // The two warnings of the built-in documents and one for each line of free text.
    EXPECT_EQ(esito.uscita, riassunto_con("; 300002 avvisi", uscita.percorso()));
    EXPECT_EQ(strumento::contenuti(uscita.percorso()), *attesi);
}

std::string sostituisci_tutti(std::string testo, const std::string& da, const std::string& a) {
    for (size_t p = testo.find(da); p != std::string::npos; p = testo.find(da, p + a.size()))
        testo.replace(p, da.size(), a);
    return testo;
}

// A document saved as UTF-8 (the degree sign as two bytes) with Latin-1
// comment and note lines: compiled, its bytes carried as they stand.
TEST_F(documenti_incorporati, byte_oltre_127_in_un_altra_codifica) {
    std::string linea_utf8 = sostituisci_tutti(documenti.linea, "\xB0", "\xC2\xB0");
    linea_utf8.insert(linea_utf8.rfind("[fine]"), "citt\xE0 di prova \xE8 qui\r\n- nota \xC3\xA8 commento\r\n");
    std::string treno_latino = documenti.treno;
    treno_latino.insert(treno_latino.rfind("[fine]"), "- fermata a citt\xE0\r\n");
    scrivi_file(linea, linea_utf8);
    scrivi_file(treno, treno_latino);
    auto esito = compila_in_uscita();
    EXPECT_EQ(esito.stato, 0) << esito.errori;
    auto tabella = decodifica_tabella(leggi_file(uscita / prova::file_tabella));
    EXPECT_EQ(tabella[75].nome_voce, "(2\xC2\xB0 Bivio)(Orte Sud)");
    EXPECT_EQ(tabella[76].nome_voce, "(1\xC2\xB0 Bivio)(Orte Sud)");
    EXPECT_EQ(leggi_file(uscita / prova::file_celle), attesi->at(prova::file_celle));
    EXPECT_EQ(leggi_file(linea), linea_utf8);
    EXPECT_EQ(leggi_file(treno), treno_latino);
}

}  // namespace
