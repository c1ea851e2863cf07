// The train and run description of train 670 from Roma Termini to Terni,
// one text per line of the file, in file order. Positions are metres from
// Roma Termini. The train compiler reads this file back at once.
#include <iterator>
#include <string_view>

#include "documenti.h"
#include "records/nomi_file.h"
#include "scrivi_documento.h"

namespace {

constexpr std::string_view righe_treno[] = {
    // General values. In "orologio" the hours, minutes and seconds stand apart
    // with no comma between them, and the line ends in a blank.
    "[generale]",
    "numero vetture,    13",
    "percentuale massa frenata,    135",
    "sabbia,    201",
    "orologio,    12              39            53 ",

    // Adhesion and speed limits: position right-aligned in eight columns, value.
    "[aderenze]",
    "aderenza,       0,    85",
    "[vel_limite]",
    "velocita,       0,   90",
    "velocita,    6350,   110",
    "velocita,   14800,   200",
    "velocita,   65650,   100",
    "velocita,   68350,   105",
    "velocita,   70000,   150",
    "velocita,   82000,   130",
    "velocita,   83900,   150",
    "velocita,   95900,   100",

    // Stations: position, fifteen numbers, the name last.
    "[stazioni]",
    "stazione,       0,  8,  500,  1, 0, 0,  4,1,0,  2,1,1,    1,  12,40, 0, Roma Termini",
    "stazione,    4500, 12, 1000,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, Roma Tiburtina",
    "stazione,    7400, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, Roma Nomentana",
    "stazione,   16300, 22,  700,  0, 0, 0,  0,0,0,  4,1,1,    0,   0, 0, 0, Settebagni",
    "stazione,   32500, 25,  700,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, 0, P.C. Capena",
    "stazione,   43250, 12, 2100,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, P.M. S.Oreste",
    "stazione,   61200, 25,  800,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, 0, P.C. Gallese",
    "stazione,   68500, 12,  700,  0, 1, 1,  1,1,0,  4,1,1,   30,  13,16, 0, Orte",
    "stazione,   74100, 27,  500,  0, 0, 0,  0,0,0,  0,0,0,    0,   0, 0, 0, S. Liberato",
    "stazione,   77600, 12,  900,  0, 0, 1,  1,1,0,  4,1,1,    0,   0, 0, 0, Nera Montoro",
    "stazione,   83600, 24,  700,  0, 0, 0,  0,0,0,  4,1,1,  210,   0, 0, 0, Narni-Amelia",
    "stazione,   96600,  2,  900,  0, 1, 0,  1,1,0,  2,1,1,    0,  13,32, 0, Terni",

    // No slowdown in this run: "[segnali]" follows at once.
    "[rallentamenti]",

    // Signals: position, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo. The rows
    // keep more than one spacing; "- avviso" lines are comments and the
    // "s.Oreste" one ends in a blank.
    "[segnali]",
    "segnale,    1400,   2, 4, 1,  0, 0,    2,  2,1,1, 0",
    "segnale,    2500,   1, 4, 1,  0, 0,    1,  3,1,0, 0",
    "segnale,    3600,   2, 4, 1,  0, 0,    2,  2,1,1, 0",
    "segnale,    5700,   2, 4, 1,  0, 0,    2,  2,1,1, 0",
    "",
    "segnale,    5850,   2, 4, 1,  0, 0,    2,  2,1,1, 0",
    "segnale,    6400,   2, 4, 1,  1, 0,    2,  2,1,1, 0",
    "segnale,   7250, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "segnale,   9100, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "segnale,  10500, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "segnale,  12050, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "- avviso Settebagni",
    "segnale,   13400,   2, 4, 1,  0, 0,    2,  1,0,0, 0",
    "segnale,  14700, 1, 4, 1, 0, 0,     1, 3, 1, 0, 0",
    "",
    "segnale,  19150, 1, 4, 0, 0, 0,     1, 1, 0, 0, 0",
    "segnale,  20500, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "segnale,  23750, 1, 4, 0, 0, 0,     1, 1, 0, 0, 0",
    "segnale,  25100, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "- avviso Capena",
    "segnale,  30100, 1, 4, 1, 0, 0,     1, 3, 1, 0, 0",
    "segnale,  31950, 2, 4, 1, 0, 0,     2, 2, 1, 0, 0",
    "",
    "segnale,  35150, 1, 4, 0, 0, 0,     1, 1, 0, 0, 0",
    "segnale,  36900, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "- avviso s.Oreste ",
    "segnale,   39700,   1, 4, 1,  0, 0,    1,  3,1,0, 0",
    "segnale,   41550,   2, 4, 1,  0, 0,    2,  2,1,0, 0",
    "",
    "segnale,  47850, 1, 4, 0, 0, 0,     1, 1, 0, 0, 0",
    "segnale,  49700, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "",
    "segnale,  53950, 1, 4, 0, 0, 0,     1, 1, 0, 0, 0",
    "segnale,  55800, 2, 4, 0, 0, 0,     2, 1, 0, 0, 0",
    "",
    "- avviso Gallese",
    "segnale,   59000,   1, 4, 1,  0, 0,    1,  3,1,0, 0",
    "",
    "- avviso Bivio Orte Sud",
    "segnale,   60350,   2, 4, 1,  0, 0,    2,  2,1,0, 0",
    "",
    "segnale,   64000,   1, 3, 1,  0, 0,    1,  3,1,0, 0",
    "segnale,   65350,   2, 2, 3,  4, 2,    2,  2,1,1, 205",
    "segnale,   66950,   2, 2, 3,  1, 0,    2,  2,1,1, 0",
    "segnale,   75000,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
    "segnale,   76700,   2, 4, 1,  0, 0,    0,  0,0,0, 0",
    "segnale,   80550,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
    "segnale,   82350,   2, 3, 1,  0, 0,    0,  0,0,0, 0",
    "segnale,   93850,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
    "segnale,   95900,   2, 3, 1,  0, 0,    0,  0,0,0, 0",

    // Code points: position right-aligned in eight columns, 270.
    "[codici]",
    "abbattimento,    1000,   270",
    "abbattimento,    2000,   270",
    "abbattimento,    3000,   270",
    "abbattimento,    4000,   270",
    "abbattimento,    5000,   270",
    "abbattimento,    6000,   270",
    "abbattimento,    7000,   270",
    "abbattimento,    7500,   270",
    "abbattimento,    8000,   270",
    "abbattimento,    8500,   270",
    "abbattimento,    9000,   270",
    "abbattimento,    9500,   270",
    "abbattimento,   10000,   270",
    "abbattimento,   10500,   270",
    "abbattimento,   11000,   270",
    "abbattimento,   11500,   270",
    "abbattimento,   12000,   270",
    "abbattimento,   12500,   270",
    "abbattimento,   13000,   270",
    "abbattimento,   13500,   270",
    "abbattimento,   14000,   270",
    "abbattimento,   14500,   270",
    "abbattimento,   15000,   270",
    "[fine]",
};

static_assert(std::size(righe_treno) == 107);

}  // namespace

void dati_treno(stato_compilazione& s) {
    scrivi_documento(s, tabella_con_righe(righe_treno), percorso_treno_txt(s));
}
