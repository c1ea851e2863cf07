// The grammar's field lists against the compilers: the handler of every
// keyword of both documents reads exactly as many fields as the grammar
// (reader/grammatica.h) gives it, no more and no fewer, and each field the
// grammar says is read into 16 bits or into 0..255 is read so.
//
// Each field stands on its own line ("fields, not lines"), the last one
// written as a marker keyword, which reads as the number 0. Then the marker
// line itself and its value 7 follow. A handler that reads the grammar's
// count takes the marker word as its last value, and the marker line stores
// 7. One that reads a field more eats the marker line; one that reads a
// field fewer leaves the marker word as the next key field, which then eats
// the marker line: either way 7 is never stored.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "compiler/memorizza_dati.h"
#include "platform/sistema_file.h"
#include "reader/grammatica.h"
#include "records/nomi_file.h"
#include "records/records.h"
#include "support/prova.h"

namespace {

using grammatica::voce;

enum class documento { generale, principale, treno };

// The values of one keyword's fields but the last; the marker with which
// its value is seen.
struct caso {
    voce quale;
    std::vector<std::string> valori;
    const char* marcatore;
};

// The markers and where each stores its 7.
int32_t valore_del_marcatore(const stato_compilazione& s, const std::string& marcatore) {
    const auto& t = s.tabella_stazioni;
    if (marcatore == "sfondo tre") return t.at(voce_scenario).fine_m;
    if (marcatore == "sfondo uno") return t.at(voce_scenario).inizio_m;
    if (marcatore == "pendenza") return s.celle.at(40).codice_pendenza - 100;  // "pendenza, 2000, 7" from cell 40
    if (marcatore == "sabbia") return t.at(voce_treno).numero_a;
    if (marcatore == "numero vetture") return t.at(voce_generale).posizione_m;
    ADD_FAILURE() << "marcatore sconosciuto " << marcatore;
    return 0;
}

const caso casi[] = {
    {voce::lunghezza, {}, "sfondo tre"},
    {voce::progressiva_tre, {"0", "0"}, "sfondo tre"},
    {voce::progressiva_due, {"0", "0"}, "sfondo tre"},
    {voce::progressiva_uno, {"0", "0"}, "sfondo tre"},
    {voce::sfondo_uno, {}, "sfondo tre"},
    {voce::sfondo_tre, {}, "sfondo uno"},
    {voce::sfondo_due, {}, "sfondo tre"},
    {voce::ripetizione, {"1000"}, "sfondo tre"},
    {voce::pendenza, {"1000"}, "pendenza"},
    {voce::curva, {"1000"}, "pendenza"},
    {voce::montagna, {"1000", "2000"}, "pendenza"},
    {voce::indicatori_v_max, {"1500", "85", "90", "90", "0", "85", "90", "90"}, "pendenza"},
    {voce::cartello_indicatore, {"1500"}, "pendenza"},
    {voce::massa_frenata, {}, "sabbia"},
    {voce::vetture, {}, "sabbia"},
    {voce::velocita, {"0"}, "sabbia"},
    {voce::aderenza, {"0"}, "sabbia"},
    {voce::orologio, {"8", "15"}, "sabbia"},
    {voce::sabbia, {}, "numero vetture"},
    {voce::segnale, {"2000", "2", "4", "1", "0", "0", "2", "2", "1", "1"}, "sabbia"},
    {voce::rallentamento, {"3000", "60", "400", "0", "1"}, "sabbia"},
    {voce::abbattimento, {"5000"}, "sabbia"},
    {voce::stazione, {"500", "8", "400", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "8", "15", "0"}, "sabbia"},
};

const caso* caso_di(voce v) {
    for (const caso& c : casi)
        if (c.quale == v) return &c;
    return nullptr;
}

// The keyword's spelling, its values one a line, the marker line and its 7.
std::vector<std::string> righe_della_voce(const grammatica::parola_chiave& p, const caso& c) {
    std::vector<std::string> righe{std::string(p.forme.front())};
    righe.insert(righe.end(), c.valori.begin(), c.valori.end());
    righe.emplace_back(c.marcatore);
    righe.emplace_back(c.marcatore);
    if (std::string(c.marcatore) == "pendenza") righe.emplace_back("2000");
    righe.emplace_back("7");
    return righe;
}

// The build of one keyword's lines, in its part of the documents.
stato_compilazione compila(const grammatica::parola_chiave& p, const caso& c, documento dove) {
    std::vector<std::string> linea{"[generale]"};
    if (p.quale != voce::lunghezza) linea.emplace_back("lunghezza percorso, 10000");
    std::vector<std::string> treno{"[generale]"};
    const std::vector<std::string> righe = righe_della_voce(p, c);
    if (dove == documento::generale) linea.insert(linea.end(), righe.begin(), righe.end());
    linea.emplace_back("[tracciato]");
    if (dove == documento::principale) linea.insert(linea.end(), righe.begin(), righe.end());
    if (dove == documento::treno) treno.insert(treno.end(), righe.begin(), righe.end());
    linea.emplace_back("[fine]");
    treno.emplace_back("[fine]");

    piattaforma::file_in_memoria fs;
    stato_compilazione s;
    prova::prepara_stato(s, fs, "/prova");
    s.genera_profilo = 1;
    fs.file[percorso_linea_txt(s)] = prova::crlf(linea);
    fs.file[percorso_treno_txt(s)] = prova::crlf(treno);
    memorizza_dati(s);
    s.file = nullptr;  // the files go with this call
    return s;
}

void prova_la_tabella(std::span<const grammatica::parola_chiave> tabella, documento dove) {
    for (const grammatica::parola_chiave& p : tabella) {
        const caso* c = caso_di(p.quale);
        ASSERT_NE(c, nullptr) << "nessun caso per la parola chiave " << p.forme.front();
        SCOPED_TRACE(std::string(p.forme.front()));
        ASSERT_EQ(c->valori.size() + 1, p.campi.size()) << "i valori del caso non sono i campi della grammatica";

        const stato_compilazione s = compila(p, *c, dove);
        EXPECT_EQ(s.codice_errore, 0) << s.motivo_guasto;
        EXPECT_EQ(valore_del_marcatore(s, c->marcatore), 7);

        // A field the grammar says is read into 16 bits or into 0..255 fails
        // (error 25) one past its range.
        for (size_t k = 0; k < c->valori.size(); ++k) {
            const grammatica::campo& f = p.campi[k];
            if (f.letto != grammatica::lettura::numero_16 && f.letto != grammatica::lettura::numero_8) continue;
            SCOPED_TRACE(std::string(f.nome));
            caso largo = *c;
            largo.valori[k] = f.letto == grammatica::lettura::numero_16 ? "32768" : "256";
            const stato_compilazione g = compila(p, largo, dove);
            EXPECT_EQ(g.codice_errore, 25);
            EXPECT_NE(g.motivo_guasto.find(f.letto == grammatica::lettura::numero_16 ? "oltre i 16 bit" : "fuori da 0..255"),
                      std::string::npos)
                << g.motivo_guasto;
        }
    }
}

TEST(campi_della_grammatica, la_sezione_generale_della_linea_legge_i_campi_della_grammatica) {
    prova_la_tabella(grammatica::linea_generale, documento::generale);
}

TEST(campi_della_grammatica, la_sezione_principale_della_linea_legge_i_campi_della_grammatica) {
    prova_la_tabella(grammatica::linea_principale, documento::principale);
}

TEST(campi_della_grammatica, il_treno_legge_i_campi_della_grammatica) {
    prova_la_tabella(grammatica::treno, documento::treno);
}

}  // namespace
