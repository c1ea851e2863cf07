// The grammar of the two documents, written once: for each document its
// sections and its keywords, in the order the compiler tests them, with the
// words a key field must hold, the spelling an author should write, the
// section a keyword belongs in and the fields it reads. The compilers'
// dispatch, the check, the fuzz dictionary and the authors' reference all
// follow these tables; tests hold the handlers' reads, the dictionary and
// the reference against them.
//
// Matching is the compiler's: a keyword matches when its words stand anywhere
// inside the key field, and every row a key field matches runs, in table
// order, on the same key field.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "reader/lettore_campi.h"
#include "records/regole.h"

namespace grammatica {

/// Every keyword of both documents, one value per table row.
enum class voce : uint8_t {
    // the line description, general section
    lunghezza,
    progressiva_tre,
    progressiva_due,
    progressiva_uno,
    sfondo_uno,
    sfondo_tre,
    sfondo_due,
    ripetizione,
    // the line description, main section
    pendenza,
    curva,
    montagna,
    indicatori_v_max,
    cartello_indicatore,
    // the train description
    massa_frenata,
    vetture,
    velocita,
    aderenza,
    orologio,
    sabbia,
    segnale,
    rallentamento,
    abbattimento,
    stazione,
};

/// How the reader takes a field (lettore_campi): a 32-bit number, a number
/// read straight into 16 bits or into 0..255 (outside: a run-time failure,
/// error 25), or a text.
enum class lettura : uint8_t { numero, numero_16, numero_8, testo };

inline constexpr int64_t minimo_32 = std::numeric_limits<int32_t>::min();
inline constexpr int64_t massimo_32 = std::numeric_limits<int32_t>::max();

/// One field after the key field.
struct campo {
    std::string_view nome;   // as the reference names it
    std::string_view unita;  // "m", "km/h", "‰", ...; "" for none
    lettura letto;
    int bit;                 // width of the record field it goes into; 0: a text, or not stored
    int64_t minimo;          // the range the reference gives it (for a text, its length in
    int64_t massimo;         // bytes); outside it the reference says what happens: an error,
                             // the low bits kept, or a value no route means
};

/// One keyword: the key field must hold `parola` and, when not empty, `anche`.
struct parola_chiave {
    voce quale;
    std::string_view parola;
    std::string_view anche;
    bool maiuscole_contano;   // matched as written; otherwise A-Z match a-z
    bool solo_con_profilo;    // tested only when the build makes the track plan
    std::string_view sezione; // the section it belongs in
    std::span<const std::string_view> forme;  // the spellings an author writes
    std::span<const campo> campi;              // the fields it reads, in order
};

/// True when the key field holds the keyword's words (the plan aside).
inline bool corrisponde(const parola_chiave& p, std::string_view campo) {
    auto ha = [&](std::string_view w) {
        return p.maiuscole_contano ? contiene(campo, w) : contiene_senza_maiuscole(campo, w);
    };
    return ha(p.parola) && (p.anche.empty() || ha(p.anche));
}

// ---- words both documents share ----

/// Reading starts after the first field holding it (any case).
inline constexpr std::string_view inizio_documento = "[generale]";
/// A field holding it anywhere is a comment (at most two in a row are passed
/// over before a key field; up to ten in the line's general section).
inline constexpr std::string_view segno_commento = "-";
/// In the line description, the general section ends at the first field
/// holding both, unless the field starts with the comment sign.
inline constexpr std::string_view apre_sezione = "[";
inline constexpr std::string_view chiude_sezione = "]";
/// The class of a curve: the lowest of these digits in its key field.
inline constexpr std::string_view cifre_classe_curva[] = {"1", "2", "3", "4", "5", "6"};
/// Any of this letter (any case) in a curve's key field turns it left.
inline constexpr std::string_view curva_a_sinistra = "s";
/// The number of codes of the signal repetition: the first of these digits
/// its key field holds (any case).
inline constexpr std::string_view cifre_ripetizione[] = {"4", "9"};

// ---- fields ----

namespace campi {
inline constexpr campo lunghezza[] = {{"L", "m", lettura::numero, 32, 0, lunghezza_massima_linea}};
inline constexpr campo progressiva[] = {{"position", "m", lettura::numero, 32, minimo_32, massimo_32},
                                        {"value", "m", lettura::numero, 32, minimo_32, massimo_32},
                                        {"flag", "", lettura::numero, 32, 0, 1}};
inline constexpr campo sfondo[] = {{"value", "", lettura::numero, 32, minimo_32, massimo_32}};
inline constexpr campo ripetizione[] = {{"S", "m", lettura::numero, 32, minimo_32, massimo_32},
                                        {"E", "m", lettura::numero, 32, minimo_32, massimo_32}};

inline constexpr campo pendenza[] = {{"p", "m", lettura::numero, 32, minimo_32, massimo_32},
                                     {"g", "‰", lettura::numero, 8, -codice_pendenza_zero, 255 - codice_pendenza_zero}};
inline constexpr campo curva[] = {{"a", "m", lettura::numero, 32, minimo_32, massimo_32},
                                  {"l", "m", lettura::numero, 32, minimo_32, massimo_32}};
inline constexpr campo montagna[] = {{"start", "m", lettura::numero, 32, minimo_32, massimo_32},
                                     {"end", "m", lettura::numero, 32, minimo_32, massimo_32},
                                     {"type", "", lettura::numero, 8, 0, 255}};
inline constexpr campo indicatori_v_max[] = {
    {"p", "m", lettura::numero, 32, minimo_32, massimo_32},
    {"vas", "km/h", lettura::numero, 16, 0, 495},
    {"vbs", "km/h", lettura::numero, 16, 0, 495},
    {"vcs", "km/h", lettura::numero, 16, 0, 495},
    {"strisces", "", lettura::numero, 16, minimo_32, massimo_32},
    {"vad", "km/h", lettura::numero, 16, 0, 495},
    {"vbd", "km/h", lettura::numero, 16, 0, 495},
    {"vcd", "km/h", lettura::numero, 16, 0, 495},
    {"strisced", "", lettura::numero, 16, minimo_32, massimo_32}};
inline constexpr campo cartello_indicatore[] = {{"p", "m", lettura::numero, 32, minimo_32, massimo_32},
                                                {"text", "", lettura::testo, 0, 0, 65535}};

inline constexpr campo massa_frenata[] = {{"braked mass", "%", lettura::numero, 32, minimo_32, massimo_32}};
inline constexpr campo vetture[] = {{"cars", "", lettura::numero, 32, minimo_32, massimo_32}};
inline constexpr campo velocita[] = {{"P", "m", lettura::numero, 32, minimo_32, massimo_32},
                                     {"S", "km/h", lettura::numero, 8, -2, 1277}};
inline constexpr campo aderenza[] = {{"P", "m", lettura::numero, 32, minimo_32, massimo_32},
                                     {"A", "", lettura::numero, 8, 0, 255}};
inline constexpr campo orologio[] = {{"hours", "h", lettura::numero_16, 16, -32768, 32767},
                                     {"minutes", "min", lettura::numero_16, 16, -32768, 32767},
                                     {"seconds", "s", lettura::numero_16, 16, -32768, 32767}};
inline constexpr campo sabbia[] = {{"value", "", lettura::numero_16, 16, -32768, 32767}};
inline constexpr campo segnale[] = {
    {"position", "m", lettura::numero, 32, minimo_32, massimo_32},
    {"sx", "", lettura::numero, 16, minimo_32, massimo_32},
    {"s1", "", lettura::numero, 16, minimo_32, massimo_32},
    {"s2", "", lettura::numero, 16, minimo_32, massimo_32},
    {"s3", "", lettura::numero, 16, minimo_32, massimo_32},
    {"rapp", "", lettura::numero, 16, minimo_32, massimo_32},
    {"dx", "", lettura::numero, 16, minimo_32, massimo_32},
    {"d1", "", lettura::numero, 16, minimo_32, massimo_32},
    {"d2", "", lettura::numero, 16, minimo_32, massimo_32},
    {"d3", "", lettura::numero, 16, minimo_32, massimo_32},
    {"tempo", "", lettura::numero, 8, 0, 255}};
inline constexpr campo rallentamento[] = {{"x", "m", lettura::numero, 32, minimo_32, massimo_32},
                                          {"v", "km/h", lettura::numero, 16, -32768, 32767},
                                          {"l", "m", lettura::numero, 32, minimo_32, massimo_32},
                                          {"f_tt", "", lettura::numero, 16, -32768, 32767},
                                          {"f_ta", "", lettura::numero, 32, minimo_32, massimo_32},
                                          {"d_v", "", lettura::numero, 16, -32768, 32767}};
inline constexpr campo abbattimento[] = {{"P", "m", lettura::numero, 32, minimo_32, massimo_32},
                                         {"value", "", lettura::numero, 16, -32768, 32767}};
inline constexpr campo stazione[] = {
    {"position", "m", lettura::numero, 32, minimo_32, massimo_32},
    {"category", "", lettura::numero_8, 8, 0, 255},
    {"length", "m", lettura::numero, 0, minimo_32, massimo_32},
    {"opzione_a", "", lettura::numero_8, 8, 0, 255},
    {"opzione_e", "", lettura::numero_8, 8, 0, 255},
    {"opzione_d", "", lettura::numero_8, 8, 0, 255},
    {"numero_a", "", lettura::numero_16, 16, -32768, 32767},
    {"numero_b", "", lettura::numero_16, 16, -32768, 32767},
    {"opzione_b", "", lettura::numero_8, 8, 0, 255},
    {"numero_c", "", lettura::numero_16, 16, -32768, 32767},
    {"numero_d", "", lettura::numero_16, 16, -32768, 32767},
    {"numero_e", "", lettura::numero_16, 16, -32768, 32767},
    {"opzione_c", "", lettura::numero_8, 8, 0, 255},
    {"hours", "h", lettura::numero, 32, minimo_32, massimo_32},
    {"minutes", "min", lettura::numero, 32, minimo_32, massimo_32},
    {"seconds", "s", lettura::numero, 32, minimo_32, massimo_32},
    {"name", "", lettura::testo, 0, 0, 65535}};
}  // namespace campi

// ---- spellings ----

namespace forme {
inline constexpr std::string_view lunghezza[] = {"lunghezza percorso"};
inline constexpr std::string_view progressiva_tre[] = {"progressiva chilometrica tre"};
inline constexpr std::string_view progressiva_due[] = {"progressiva chilometrica due"};
inline constexpr std::string_view progressiva_uno[] = {"progressiva chilometrica uno"};
inline constexpr std::string_view sfondo_uno[] = {"sfondo uno"};
inline constexpr std::string_view sfondo_tre[] = {"sfondo tre"};
inline constexpr std::string_view sfondo_due[] = {"sfondo due"};
inline constexpr std::string_view ripetizione[] = {"ripetizione segnali 4 codici", "ripetizione segnali 9 codici"};
inline constexpr std::string_view pendenza[] = {"pendenza"};
inline constexpr std::string_view curva[] = {"curvas1", "curvas2", "curvas3", "curvas4", "curvas5", "curvas6",
                                             "curvad1", "curvad2", "curvad3", "curvad4", "curvad5", "curvad6"};
inline constexpr std::string_view montagna[] = {"montagna"};
inline constexpr std::string_view indicatori_v_max[] = {"indicatori_vmax"};
inline constexpr std::string_view cartello_indicatore[] = {"cartello_indicatore"};
inline constexpr std::string_view massa_frenata[] = {"percentuale massa frenata"};
inline constexpr std::string_view vetture[] = {"numero vetture"};
inline constexpr std::string_view velocita[] = {"velocita"};
inline constexpr std::string_view aderenza[] = {"aderenza"};
inline constexpr std::string_view orologio[] = {"orologio"};
inline constexpr std::string_view sabbia[] = {"sabbia"};
inline constexpr std::string_view segnale[] = {"segnale"};
inline constexpr std::string_view rallentamento[] = {"rallentamento"};
inline constexpr std::string_view abbattimento[] = {"abbattimento"};
inline constexpr std::string_view stazione[] = {"stazione"};
}  // namespace forme

// ---- the line description ----

/// Its section headers, as an author writes them; the general section is
/// the one that matters to the compiler (see apre_sezione).
inline constexpr std::string_view sezioni_linea[] = {"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                                     "[cartelli]", "[indicazioni]", "[fine]"};

/// The general section's keywords, tested only there. Only the length
/// ignores case.
inline constexpr parola_chiave linea_generale[] = {
    {voce::lunghezza, "percorso", "lunghezza", false, false, "[generale]", forme::lunghezza, campi::lunghezza},
    {voce::progressiva_tre, "tre", "progressiva", true, false, "[generale]", forme::progressiva_tre,
     campi::progressiva},
    {voce::progressiva_due, "due", "progressiva", true, false, "[generale]", forme::progressiva_due,
     campi::progressiva},
    {voce::progressiva_uno, "uno", "progressiva", true, false, "[generale]", forme::progressiva_uno,
     campi::progressiva},
    {voce::sfondo_uno, "sfondo", "uno", true, false, "[generale]", forme::sfondo_uno, campi::sfondo},
    {voce::sfondo_tre, "sfondo", "tre", true, false, "[generale]", forme::sfondo_tre, campi::sfondo},
    {voce::sfondo_due, "sfondo", "due", true, false, "[generale]", forme::sfondo_due, campi::sfondo},
    {voce::ripetizione, "segnali", "ripetizione", true, false, "[generale]", forme::ripetizione,
     campi::ripetizione},
};

/// The main section's keywords, after the general section, under any header.
inline constexpr parola_chiave linea_principale[] = {
    {voce::pendenza, "pendenza", "", false, false, "[pendenze]", forme::pendenza, campi::pendenza},
    {voce::curva, "curva", "", false, true, "[curve]", forme::curva, campi::curva},
    {voce::montagna, "montagna", "", false, false, "[montagne]", forme::montagna, campi::montagna},
    {voce::indicatori_v_max, "indicatori_v", "", false, false, "[cartelli]", forme::indicatori_v_max,
     campi::indicatori_v_max},
    {voce::cartello_indicatore, "cartello", "indicat", false, false, "[indicazioni]", forme::cartello_indicatore,
     campi::cartello_indicatore},
};

// ---- the train description ----

inline constexpr std::string_view sezioni_treno[] = {"[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
                                                     "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};

/// Its keywords, after "[generale]", under any header.
inline constexpr parola_chiave treno[] = {
    {voce::massa_frenata, "frenata", "massa", false, false, "[generale]", forme::massa_frenata, campi::massa_frenata},
    {voce::vetture, "vetture", "", false, false, "[generale]", forme::vetture, campi::vetture},
    {voce::velocita, "velocit", "", false, false, "[vel_limite]", forme::velocita, campi::velocita},
    {voce::aderenza, "aderenza", "", false, false, "[aderenze]", forme::aderenza, campi::aderenza},
    {voce::orologio, "orologio", "", false, false, "[generale]", forme::orologio, campi::orologio},
    {voce::sabbia, "sabbia", "", false, false, "[generale]", forme::sabbia, campi::sabbia},
    {voce::segnale, "segnale", "", false, false, "[segnali]", forme::segnale, campi::segnale},
    {voce::rallentamento, "rallentamento", "", false, false, "[rallentamenti]", forme::rallentamento,
     campi::rallentamento},
    {voce::abbattimento, "abbattimento", "", false, false, "[codici]", forme::abbattimento, campi::abbattimento},
    {voce::stazione, "stazione", "", false, false, "[stazioni]", forme::stazione, campi::stazione},
};

// ---- writing a document ----

/// The last section of both documents: nothing after it is read.
inline constexpr std::string_view fine_documento = "[fine]";

/// A keyword's row, whichever table holds it.
constexpr const parola_chiave& riga_di(voce v) {
    for (std::span<const parola_chiave> tabella : {std::span<const parola_chiave>(linea_generale),
                                                   std::span<const parola_chiave>(linea_principale),
                                                   std::span<const parola_chiave>(treno)})
        for (const parola_chiave& p : tabella)
            if (p.quale == v) return p;
    return treno[0];  // unreachable: every voce has its row (held by a test)
}

/// How a keyword is written: its first spelling, and the section it goes in.
constexpr std::string_view forma_di(voce v) { return riga_di(v).forme.front(); }
constexpr std::string_view sezione_di(voce v) { return riga_di(v).sezione; }

/// A curve's spelling, class 1 to 6: "curvas" and the class turns left,
/// "curvad" right.
constexpr std::string_view forma_curva(int classe, bool sinistra) {
    return forme::curva[static_cast<size_t>((sinistra ? 0 : 6) + classe - 1)];
}

}  // namespace grammatica
