// The train card of train 670 ("SCHEDA TRENO"), one text per line of the
// file, in file order. Every blank counts, trailing ones too: the boxes and
// the timetable are drawn in fixed columns. The card is written for the
// driver; nothing in the build reads it back, and its numbers are its own.
#include <iterator>
#include <string_view>

#include "documenti.h"
#include "records/nomi_file.h"
#include "scrivi_documento.h"

namespace {

constexpr std::string_view righe_scheda[] = {
    // Two empty lines, then the header box.
    "",
    "",
    R"(  __________________________________                            __________________)",
    R"( |                 | Termine scheda |    SCHEDA TRENO          |      V200C       |)",
    R"( |   TRENO n. 670  |                |                          |                  |)",
    R"( |_________________|_____Ancona_____|    Scheda n)" "\xB0" R"( 1/3         |_______135%_______|       )",  // n, degree sign (0xB0), 1/3; seven blanks at the end
    R"(                                                        )",  // 56 blanks

    // The classification box.
    R"(  __________________________________   Da: ROMA TERMINI         )",  // nine blanks at the end
    R"( | CLASSIFICAZIONE | MASSA BLOCCATA |                           __________________)",
    R"( |       IC        |      600T      |  a:  Terni               |  E444R  |  V200  |)",
    R"( |_________________|________________|                          |_________|________|)",

    // The timetable: one blank, then nine bars around cells of 5, 5, 9, 1, 28, 20,
    // 5 and 7 characters: two speeds, kilometre post, mark, place, time(s), speed
    // or mark, signalling mark. The heads take four lines.
    R"(  _______________________________________________________________________________________)",
    R"( |Binario SX |                                        |                    | Vel.|SRS SRS|)",
    R"( |___________| Progr Km   Localita' di  Servizio      |     Orario         | Max.|       |)",
    R"( | Vel.| Vel.|                                        |                    | Bin.|SX  DX |)",
    R"( |_Max.|_Mar.|________________________________________|____________________|__DX_|_______|)",

    // One line per place, from Roma Termini to Terni.
    R"( |  30 |     |   0.000 | | Roma Termini               |          12.40     |  /  |       |)",
    R"( |  90 |  85 |   1.400 | | Deviatoio di uscita        |      12.42         |     |       |)",
    R"( |     |     |   4.500 | | ROMA Tiburtina             |      12.45         |     |       |)",
    R"( | 110 | 110 |   6.150 | | Doppio Bivio Nomentano     |      12.47         |     |COD COD|)",
    R"( | 200 | 155 |  16.250 |/| P.C. SETTEBAGNI            |      12.53   (1.0) | 200 | .   . |)",
    R"( |     | 180 |  31.950 |\| P.C. CAPENA                |      12.59         |     | .   . |)",
    R"( |     | 195 |  43.950 |/| P.M. S.ORESTE              |      13.02         |     | .   . |)",
    R"( |     | 185 |  60.850 |\| P.C. GALLESE               |      13.08         |     | .   . |)",
    R"( | 100 | 100 |  64.750 |/| Primo Bivio ORTE SUD       |      13.11         |     | .   . |)",
    R"( | 100 |     |  81.350 | | Secondo Bivio ORTE SUD     |      13.12         |     | /   / |)",
    R"( | 105 |  95 |  82.500 | | Orte                       | 13.14  13.16 (2.0) |  /  |       |)",
    R"( | 150 | 145 |  84.950 | | km. 84.950                 |      13.18         |     |       |)",
    R"( |     |     |  88.350 | | San Liberato               |      13.20         |     |       |)",
    R"( | 150 | 150 |  90.550 | | Segn. Prot.                |      13.20+        |     |       |)",
    R"( |     |     |  91.900 | | Nera Montoro               |      13.21         |     |       |)",
    R"( | 130 | 125 |  96.500 | | km. 96500                  |      13.24         |     |       |)",
    R"( | 150 | 145 |  98.800 | | Narni - Amelia             |      13.25   (1.0) |     |       |)",
    R"( | 100 |  95 | 111.500 | | Terni                      | 13.32        (1.0) |     |       |)",

    // The timetable's bottom rule and a last empty line.
    R"( |_____|_____|_________|_|____________________________|____________________|_____|_______|)",
    "",
};

static_assert(std::size(righe_scheda) == 36);

}  // namespace

void dati_scheda(stato_compilazione& s) {
    scrivi_documento(s, tabella_con_righe(righe_scheda), percorso_scheda_treno(s));
}
