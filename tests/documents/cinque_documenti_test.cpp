// What holds for all five documents: their names, sizes and line counts, the
// marker never written, and the full replacement of whatever stood there.
#include <string>

#include "documents/documenti.h"
#include "records/nomi_file.h"
#include "prova_documenti.h"
#include "support/prova.h"

namespace {

using prova::documenti_in_memoria;

// One entry per writer, with the name, size and line count its document must have.
struct documento_atteso {
    const char* nome;
    // Writes its document into the state's folder; `percorso` gives the full path of that document
    // in the same state.
    void (*scrittore)(stato_compilazione&);
    std::string (*percorso)(const stato_compilazione&);
    std::string nome_file;
    // The exact file size, with every CR LF counted.
    size_t byte;
    size_t righe;  // also the index of the end marker, where `indice` stops
};

// The notes are expected to be an empty file, and the slowdown list is 36 empty lines, 36 × 2 = 72
// bytes.
const documento_atteso documenti[] = {
    {"linea", dati_linea, percorso_linea_txt, prova::file_linea_txt, 4679, 170},
    {"treno", dati_treno, percorso_treno_txt, prova::file_treno_txt, 4231, 107},
    {"note", dati_note, percorso_note, prova::file_note, 0, 0},
    {"rallentamenti", dati_rallentamenti, percorso_rallentamenti, prova::file_rallentamenti, 72, 36},
    {"scheda", dati_scheda, percorso_scheda_treno, prova::file_scheda, 2937, 36},
};

TEST_F(documenti_in_memoria, ogni_documento_ha_il_suo_nome_la_sua_misura_e_solo_righe_cr_lf) {
    for (const auto& d : documenti) {
        SCOPED_TRACE(d.nome);
        // A value no writer would leave, so the check below shows that the writer sets `indice`
        // itself.
        s.indice = -5;
        d.scrittore(s);
        // Under "/scenario", the folder that the fixture's SetUp gives the state.
        const std::string percorso = "/scenario/" + std::string(d.nome_file);
        ASSERT_TRUE(disco_finto.esiste(percorso));
        const std::string testo = contenuto(percorso);
        EXPECT_EQ(testo.size(), d.byte);
        EXPECT_EQ(prova::righe_crlf(testo).size(), d.righe);
        EXPECT_EQ(s.indice, static_cast<int32_t>(d.righe));
        EXPECT_EQ(testo.find("riferimento fine del file"), std::string::npos);
        // rfind at position 0 checks only the start of the text; an empty text gives npos and
        // passes.
        EXPECT_NE(testo.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    }
    EXPECT_EQ(disco_finto.file.size(), 5u);  // nothing else is written
}

TEST_F(documenti_in_memoria, un_file_vecchio_piu_lungo_o_piu_corto_e_sostituito_per_intero) {
    // One old file shorter than every document, and one longer than any of them that also holds
    // the end marker, so both a leftover tail and a partial overwrite would show.
    const std::string vecchi[] = {
        "vecchio",
        std::string(20000, '#') + "\r\nriferimento fine del file\r\n",
    };
    for (const auto& d : documenti) {
        for (const std::string& vecchio : vecchi) {
            SCOPED_TRACE(std::string(d.nome) + ", file di " + std::to_string(vecchio.size()) + " byte");
            disco_finto.file[d.percorso(s)] = vecchio;
            d.scrittore(s);
            const std::string testo = contenuto(d.percorso(s));
            EXPECT_EQ(testo.size(), d.byte);
            EXPECT_EQ(testo.find('#'), std::string::npos);
            EXPECT_EQ(testo.find("vecchio"), std::string::npos);
        }
    }
}

// Writing twice in the same state must give identical bytes, so nothing varying between runs
// enters the documents.
TEST_F(documenti_in_memoria, due_esecuzioni_danno_gli_stessi_byte) {
    for (const auto& d : documenti) {
        SCOPED_TRACE(d.nome);
        d.scrittore(s);
        const std::string primo = contenuto(d.percorso(s));
        d.scrittore(s);
        EXPECT_EQ(contenuto(d.percorso(s)), primo);
    }
}

TEST(documenti_su_disco, cartella_nuova_poi_file_vecchi_sostituiti_con_gli_stessi_byte) {
    prova::cartella_temporanea cartella;
    stato_compilazione s;
    // The same writers on the real file system, in a fresh temporary folder.
    prova::prepara_stato(s, piattaforma::disco(), cartella.percorso().string());

    std::string primi[std::size(documenti)];
    for (size_t n = 0; n < std::size(documenti); ++n) {
        SCOPED_TRACE(documenti[n].nome);
        documenti[n].scrittore(s);  // no file of that name yet
        primi[n] = prova::leggi_file(cartella / documenti[n].nome_file);
        EXPECT_EQ(primi[n].size(), documenti[n].byte);
    }
    // The folder holds exactly the five documents and nothing else.
    EXPECT_EQ(prova::nomi_in(cartella.percorso()).size(), std::size(documenti));

    for (size_t n = 0; n < std::size(documenti); ++n) {
        SCOPED_TRACE(documenti[n].nome);
        const auto percorso = cartella / documenti[n].nome_file;
        // Odd entries get a shorter old file and even entries get 9000 bytes, longer than any
        // document.
        prova::scrivi_file(percorso, n % 2 ? "vecchio" : std::string(9000, '#'));
        documenti[n].scrittore(s);
        EXPECT_EQ(prova::leggi_file(percorso), primi[n]);
    }
}

}  // namespace
