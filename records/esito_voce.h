// What both halves of the compiler say about the document they read: the
// outcome of one key field, the ending on an error code and the test of a
// position against the cells.
#pragma once

#include <cstdint>

#include "records/posizioni.h"
#include "records/records.h"
#include "records/regole.h"

/// What the reading does after the handler of one key field.
enum class esito_voce {
    prosegui,      // go on with the next key field
    fine_lettura,  // code 15 (oltre_le_celle): the reading stops, the closing steps run
    termina,       // any other code: the document is deleted, the compile ends at once
};

/// A position whose line still leaves `margine` metres before the last cell:
/// p + margine <= 50 x ultima_cella.
inline bool entro_le_celle(const stato_compilazione& s, int64_t p, int64_t margine) {
    return entro_il_margine(p, margine, s.ultima_cella);
}

/// Code 15 for a position beyond the cells: the reading stops there.
esito_voce oltre_le_celle(stato_compilazione& s, int32_t posizione);

/// Ends the compile on a code: the document being read is deleted and the
/// code recorded (with the position, where one is given).
esito_voce termina_con_codice(stato_compilazione& s, int32_t codice);
esito_voce termina_con_codice(stato_compilazione& s, int32_t codice, int32_t posizione);
