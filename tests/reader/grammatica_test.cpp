// The grammar tables: each spelling they give an author runs its own
// keyword and no other, and the fuzz dictionary holds every word they match.
#include "reader/grammatica.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using grammatica::parola_chiave;

struct tabella {
    const char* nome;
    std::span<const parola_chiave> righe;
};

const tabella tabelle[] = {{"linea_generale", grammatica::linea_generale},
                           {"linea_principale", grammatica::linea_principale},
                           {"treno", grammatica::treno}};

// A spelling of the reference runs exactly its own row of its table (the
// plan aside): a spelling that also held another row's words would run two
// handlers, and the check would suggest a line that does two things.
TEST(grammatica, ogni_forma_corrisponde_alla_sua_voce_e_a_nessun_altra) {
    for (const tabella& t : tabelle)
        for (const parola_chiave& p : t.righe) {
            ASSERT_FALSE(p.forme.empty()) << t.nome << ": " << p.parola;
            for (std::string_view forma : p.forme) {
                std::vector<std::string_view> corrispondenze;
                for (const parola_chiave& altra : t.righe)
                    if (grammatica::corrisponde(altra, forma)) corrispondenze.push_back(altra.parola);
                EXPECT_EQ(corrispondenze, std::vector<std::string_view>{p.parola}) << t.nome << ": '" << forma << "'";
            }
        }
}

// The case rule of the general section: the length in any case, the other
// keys only as written; elsewhere any case.
TEST(grammatica, le_maiuscole_contano_solo_nella_sezione_generale_tranne_la_lunghezza) {
    struct caso {
        std::span<const parola_chiave> righe;
        grammatica::voce quale;
        const char* campo;
        bool corrisponde;
    };
    const caso casi[] = {
        {grammatica::linea_generale, grammatica::voce::lunghezza, "LUNGHEZZA PERCORSO", true},
        {grammatica::linea_generale, grammatica::voce::sfondo_due, "sfondo due", true},
        {grammatica::linea_generale, grammatica::voce::sfondo_due, "Sfondo due", false},
        {grammatica::linea_generale, grammatica::voce::progressiva_uno, "progressiva chilometrica UNO", false},
        {grammatica::linea_generale, grammatica::voce::ripetizione, "Ripetizione segnali 4 codici", false},
        {grammatica::linea_principale, grammatica::voce::pendenza, "Pendenzaa", true},
        {grammatica::linea_principale, grammatica::voce::cartello_indicatore, "CARTELLO INDICATORE", true},
        {grammatica::linea_principale, grammatica::voce::cartello_indicatore, "cartello", false},
        {grammatica::treno, grammatica::voce::massa_frenata, "MASSA FRENATA", true},
        {grammatica::treno, grammatica::voce::massa_frenata, "frenata", false},
        {grammatica::treno, grammatica::voce::velocita, "Velocità", true},
    };
    for (const caso& c : casi) {
        const parola_chiave* riga = nullptr;
        for (const parola_chiave& p : c.righe)
            if (p.quale == c.quale) riga = &p;
        ASSERT_NE(riga, nullptr) << c.campo;
        EXPECT_EQ(grammatica::corrisponde(*riga, c.campo), c.corrisponde) << c.campo;
    }
}

// The quoted tokens of a libFuzzer dictionary, escapes decoded.
std::set<std::string> voci_del_dizionario(const std::filesystem::path& percorso) {
    std::ifstream in(percorso, std::ios::binary);
    if (!in) throw std::runtime_error("non leggo " + percorso.string());
    std::set<std::string> voci;
    for (std::string riga; std::getline(in, riga);) {
        const size_t apre = riga.find('"');
        const size_t chiude = riga.rfind('"');
        if (riga.empty() || riga[0] == '#' || apre == std::string::npos || chiude <= apre) continue;
        std::string voce;
        for (size_t i = apre + 1; i < chiude; ++i) {
            if (riga[i] == '\\' && i + 1 < chiude && riga[i + 1] == 'x' && i + 3 < chiude) {
                voce.push_back(static_cast<char>(std::stoi(riga.substr(i + 2, 2), nullptr, 16)));
                i += 3;
            } else if (riga[i] == '\\' && i + 1 < chiude) {
                voce.push_back(riga[++i]);
            } else {
                voce.push_back(riga[i]);
            }
        }
        voci.insert(voce);
    }
    return voci;
}

// Every word the compiler matches and every spelling and section an author
// writes is a token of the fuzz dictionary, so that the fuzzers reach each
// keyword's handler.
TEST(grammatica, il_dizionario_del_fuzz_ha_ogni_parola) {
    const std::set<std::string> dizionario =
        voci_del_dizionario(std::filesystem::path(SORGENTI_PROGETTO) / "fuzz" / "scenario.dict");
    std::set<std::string> attese = {std::string(grammatica::inizio_documento),
                                    std::string(grammatica::segno_commento)};
    for (const tabella& t : tabelle)
        for (const parola_chiave& p : t.righe) {
            attese.insert(std::string(p.parola));
            if (!p.anche.empty()) attese.insert(std::string(p.anche));
            attese.insert(std::string(p.sezione));
            for (std::string_view forma : p.forme) attese.insert(std::string(forma));
        }
    for (std::span<const std::string_view> sezioni : {std::span<const std::string_view>(grammatica::sezioni_linea),
                                                      std::span<const std::string_view>(grammatica::sezioni_treno)})
        for (std::string_view s : sezioni) attese.insert(std::string(s));
    std::vector<std::string> mancanti;
    for (const std::string& a : attese)
        if (!dizionario.count(a)) mancanti.push_back(a);
    EXPECT_EQ(mancanti, std::vector<std::string>{}) << "parole da aggiungere a fuzz/scenario.dict";
}

// A keyword's section is one of its document's sections.
TEST(grammatica, ogni_voce_sta_in_una_sezione_del_suo_documento) {
    auto in = [](std::string_view s, std::span<const std::string_view> sezioni) {
        for (std::string_view x : sezioni)
            if (x == s) return true;
        return false;
    };
    for (const parola_chiave& p : grammatica::linea_generale) EXPECT_EQ(p.sezione, "[generale]") << p.parola;
    for (const parola_chiave& p : grammatica::linea_principale)
        EXPECT_TRUE(in(p.sezione, grammatica::sezioni_linea)) << p.parola;
    for (const parola_chiave& p : grammatica::treno) EXPECT_TRUE(in(p.sezione, grammatica::sezioni_treno)) << p.parola;
}

// What a writer of documents takes from the grammar: every keyword has one
// row, its first spelling runs that row, and a curve's spelling gives back
// its class (the lowest digit) and its side (an s anywhere turns left).
TEST(grammatica, le_forme_per_scrivere_un_documento) {
    for (int k = 0; k <= static_cast<int>(grammatica::voce::stazione); ++k) {
        const auto v = static_cast<grammatica::voce>(k);
        int righe = 0;
        for (const tabella& t : tabelle)
            for (const parola_chiave& p : t.righe) righe += p.quale == v;
        EXPECT_EQ(righe, 1) << "voce " << k;
        const parola_chiave& p = grammatica::riga_di(v);
        EXPECT_EQ(p.quale, v) << "voce " << k;
        EXPECT_TRUE(grammatica::corrisponde(p, grammatica::forma_di(v))) << grammatica::forma_di(v);
        EXPECT_EQ(grammatica::sezione_di(v), p.sezione);
    }
    for (int classe = 1; classe <= 6; ++classe)
        for (bool sinistra : {false, true}) {
            const std::string_view f = grammatica::forma_curva(classe, sinistra);
            EXPECT_TRUE(grammatica::corrisponde(grammatica::riga_di(grammatica::voce::curva), f)) << f;
            EXPECT_EQ(f.find_first_of("123456"), f.find(static_cast<char>('0' + classe))) << f;
            EXPECT_EQ(f.find('s') != std::string_view::npos, sinistra) << f;
        }
    EXPECT_EQ(grammatica::sezioni_linea[std::size(grammatica::sezioni_linea) - 1], grammatica::fine_documento);
    EXPECT_EQ(grammatica::sezioni_treno[std::size(grammatica::sezioni_treno) - 1], grammatica::fine_documento);
}

}  // namespace
