// The reading loop of the train document: keys, comments, the general values
// in entries 84 and 86, the closing steps and the endings.
#include <gtest/gtest.h>

#include "banco_treno.h"
#include "records/codici_errore.h"
#include "compiler/memorizza_dati.h"

namespace {

class lettura : public banco_treno {
protected:
    void progressiva(int n, int32_t posizione, int32_t valore) {
        voce(n).inizio_m = posizione;
        voce(n).fine_m = valore;
        voce(n).posizione_m = 0;
    }
};

TEST_F(lettura, i_valori_generali_vanno_nelle_voci_84_e_86) {
    compila({"numero vetture,    13", "percentuale massa frenata,    135", "sabbia,    201",
             "orologio,    12              39            53 "});
    EXPECT_EQ(voce(84).inizio_m, 135);
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(voce(86).numero_a, 201);
    EXPECT_EQ(voce(86).numero_c, 12);
    EXPECT_EQ(voce(86).numero_d, 39);
    EXPECT_EQ(voce(86).numero_e, 53);
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_FALSE(treno_presente());
}

TEST_F(lettura, le_chiavi_ignorano_le_maiuscole_e_possono_contenere_altre_parole) {
    compila({"NUMERO VETTURE, 13", "Percentuale MASSA Frenata, 135", "la Sabbia del treno, 7"});
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(voce(84).inizio_m, 135);
    EXPECT_EQ(voce(86).numero_a, 7);
}

TEST_F(lettura, la_massa_frenata_vuole_entrambe_le_parole_e_un_numero_vagante_e_ignorato) {
    // "massa" alone and "frenata" alone read nothing: their numbers are then
    // taken as key fields and match no keyword.
    compila({"massa, 135", "frenata, 140", "numero vetture, 13"});
    EXPECT_EQ(voce(84).inizio_m, 0);
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(s.codice_errore, 0);
}

TEST_F(lettura, due_parole_chiave_in_una_chiave_eseguono_entrambe_le_righe_in_ordine_di_tabella) {
    compila({"rallentamento segnale, 5700, 2,4,1,0,0, 2, 2,1,1, 0, 9000, 60, 500, 0, 0, 0",
             "sabbia vetture, 13, 201"});
    // The signal row comes first and reads the first eleven numbers.
    EXPECT_EQ(c(115).tipo_cella, cella_segnale);
    EXPECT_EQ(c(181).tipo_cella, cella_inizio_rallentamento);  // nearest(9000 / 50 + 1)
    EXPECT_EQ(c(191).tipo_cella, cella_fine_rallentamento);    // nearest(9500 / 50 + 1)
    EXPECT_EQ(c(157).tipo_cella, cella_avviso_rallentamento);  // nearest(7800 / 50 + 1)
    // "vetture" (row 2) is served before "sabbia" (row 6).
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(voce(86).numero_a, 201);
}

struct caso_commenti {
    const char* nome;
    std::vector<std::string> righe;
    int16_t sabbia;
};

class commenti : public banco_treno, public ::testing::WithParamInterface<caso_commenti> {};

TEST_P(commenti, al_piu_due_campi_di_commento_di_fila_sono_saltati) {
    compila(GetParam().righe);
    EXPECT_EQ(voce(86).numero_a, GetParam().sabbia);
    EXPECT_EQ(voce(84).posizione_m, 13) << "the line after them is read as usual";
}

INSTANTIATE_TEST_SUITE_P(
    lettura, commenti,
    ::testing::Values(
        // One comment: the next field is the key.
        caso_commenti{"uno", {"- avviso Settebagni", "sabbia, 5", "numero vetture, 13"}, 5},
        // Two comments in a row are both skipped, even one naming a keyword;
        // the field after them ("77") is then the key and matches nothing.
        caso_commenti{"due", {"- uno", "- sabbia", "77", "numero vetture, 13"}, 0},
        // A third comment in a row is tested as a key.
        caso_commenti{"tre", {"- uno", "- due", "- sabbia", "77", "numero vetture, 13"}, 77}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(lettura, i_campi_prima_di_generale_sono_saltati) {
    scrivi_treno("sabbia, 9\r\n[Generale]\r\nnumero vetture, 13\r\n[fine]\r\n");
    compila_treno(s);
    EXPECT_EQ(voce(86).numero_a, 0);
    EXPECT_EQ(voce(84).posizione_m, 13);
}

TEST_F(lettura, un_documento_senza_generale_si_legge_senza_effetto_e_riempie_i_profili_di_zero) {
    segna_profili(7);
    scrivi_treno("numero vetture, 13\r\nvelocita, 1000, 90\r\n[fine]\r\n");
    compila_treno(s);
    EXPECT_EQ(voce(84).posizione_m, 0);
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_FALSE(treno_presente());
    // The previous speed and adhesion are 0 before any line.
    for (int n : {0, 1000, 2137}) {
        EXPECT_EQ(c(n).codice_velocita, 0) << n;
        EXPECT_EQ(c(n).codice_aderenza, 0) << n;
    }
    EXPECT_EQ(c(2138).codice_velocita, 7);
}

TEST_F(lettura, un_documento_vuoto_non_e_un_guasto) {
    scrivi_treno("");
    compila_treno(s);
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_FALSE(treno_presente());
}

TEST_F(lettura, l_ultimo_campo_del_documento_non_e_mai_eseguito) {
    // A key field alone on the last line: its read brings the end.
    scrivi_treno("[generale]\r\nnumero vetture, 13\r\nsabbia\r\n");
    compila_treno(s);
    EXPECT_EQ(voce(84).posizione_m, 13);
    EXPECT_EQ(s.codice_errore, 0);

    // A last data line with no closing line is still compiled.
    scrivi_treno("[generale]\r\nsabbia, 5");
    compila_treno(s);
    EXPECT_EQ(voce(86).numero_a, 5);
}

TEST_F(lettura, una_progressiva_non_multipla_di_50_da_il_codice_2_dopo_la_lettura) {
    progressiva(81, 93000, 1000);
    progressiva(82, 68000, 14025);
    s.posizione_errore = 1234;
    segna_profili(7);
    compila({"sabbia, 5"});
    EXPECT_EQ(s.codice_errore, codice::progressiva_non_multipla);
    EXPECT_EQ(s.posizione_errore, 1234);
    EXPECT_EQ(s.riga_errore, 0) << "found after reading: no line named";
    EXPECT_EQ(c(0).codice_velocita, 0) << "the profiles are completed first";
}

TEST_F(lettura, le_progressive_multiple_di_50_passano_il_controllo) {
    progressiva(81, 93000, 1000);
    progressiva(82, 68000, 14000);
    progressiva(83, -50, 100);
    compila({"sabbia, 5"});
    EXPECT_EQ(s.codice_errore, 0);
}

TEST_F(lettura, il_codice_2_sostituisce_un_codice_15_e_ne_tiene_la_posizione) {
    progressiva(83, 0, 75);
    compila({"velocita, 106950, 50"});
    EXPECT_EQ(s.codice_errore, codice::progressiva_non_multipla);
    EXPECT_EQ(s.posizione_errore, 106950);
}

TEST_F(lettura, un_errore_nomina_il_documento_e_la_sua_riga) {
    compila({"sabbia, 5", "segnale, 5700, 2,4,1,0,0, 2, 2,1,1, 0", "", "segnale, 5690, 2,4,1,0,0, 2, 2,1,1, 0"});
    ASSERT_EQ(s.codice_errore, codice::segnale_occupato);
    EXPECT_EQ(s.documento_errore, percorso_treno_txt(s));
    EXPECT_EQ(s.riga_errore, 5);  // "[generale]" is line 1
}

// ---- run-time failures: the reader stops, what was written stays ----

struct caso_guasto {
    const char* nome;
    std::vector<std::string> righe;
};

class guasti_di_lettura : public banco_treno, public ::testing::WithParamInterface<caso_guasto> {};

TEST_P(guasti_di_lettura, sono_guasti_di_esecuzione_e_tengono_cio_che_era_scritto) {
    EXPECT_THROW(compila(GetParam().righe), guasto_esecuzione);
    EXPECT_EQ(voce(84).posizione_m, 13) << "the line before the failure stays compiled";
}

INSTANTIATE_TEST_SUITE_P(
    lettura, guasti_di_lettura,
    ::testing::Values(caso_guasto{"orologio_oltre_16_bit", {"numero vetture, 13", "orologio, 12, 39, 70000"}},
                      caso_guasto{"sabbia_oltre_16_bit", {"numero vetture, 13", "sabbia, -32769"}},
                      caso_guasto{"vetture_oltre_32_bit", {"numero vetture, 13", "numero vetture, 2147483648"}},
                      caso_guasto{"lettura_oltre_la_fine", {"numero vetture, 13", "segnale, 5700, 2"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(lettura, i_primi_valori_di_una_riga_orologio_guasta_restano) {
    EXPECT_THROW(compila({"orologio, 12, 39, 70000"}), guasto_esecuzione);
    EXPECT_EQ(voce(86).numero_c, 12);
    EXPECT_EQ(voce(86).numero_d, 39);
}

// ---- through the failure handler ----

class gestore_dei_guasti : public banco_treno {
protected:
    // A line document that the line half compiles into the same 2141 cells.
    void scrivi_linea() {
        fs.file[percorso_linea_txt(s)] = "[generale]\r\nlunghezza percorso,  100000\r\n[fine]\r\n";
    }
};

TEST_F(gestore_dei_guasti, un_guasto_di_esecuzione_e_il_codice_25_e_cancella_entrambi_i_documenti) {
    scrivi_linea();
    scrivi_treno(documento({"sabbia, 40000"}));
    s.posizione_errore = 4321;
    memorizza_dati(s);
    EXPECT_EQ(s.codice_errore, codice::guasto);
    EXPECT_EQ(s.posizione_errore, 4321);
    EXPECT_FALSE(fs.esiste(percorso_linea_txt(s)));
    EXPECT_FALSE(treno_presente());
}

TEST_F(gestore_dei_guasti, un_documento_del_treno_mancante_e_il_codice_25) {
    scrivi_linea();
    memorizza_dati(s);
    EXPECT_EQ(s.codice_errore, codice::guasto);
    EXPECT_FALSE(fs.esiste(percorso_linea_txt(s)));
}

TEST_F(gestore_dei_guasti, un_guasto_nei_passi_finali_e_il_codice_25) {
    // Adhesion lines that do not rise push the cursor one cell each; the
    // completion then stands past the last cell.
    scrivi_linea();
    std::vector<std::string> righe;
    for (int i = 0; i < 2141; ++i) righe.push_back("aderenza, 50, 1");
    scrivi_treno(documento(righe));
    memorizza_dati(s);
    EXPECT_EQ(s.codice_errore, codice::guasto);
    EXPECT_FALSE(treno_presente());
}

}  // namespace
