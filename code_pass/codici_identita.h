// The scenario's identity markers and codes.
#pragma once

#include <cstdint>
#include <string>

#include "records/records.h"

/// The identity text: the train number (entry 86) and the scenario name
/// (entry 85), lower-cased, then the fixed suffix "kkmmppqqrrssttvvwwzzbbddff".
/// Only A to Z are lower-cased; other bytes keep their code.
std::string testo_identita(const stato_compilazione& s);

/// The plain sum of the character codes of the first 25 characters of the
/// identity text (0 to 6375).
int32_t codice_gara_og(const stato_compilazione& s);

/// The sum of code x position (1 to 25) over the first 25 characters of the
/// identity text (0 to 82875).
int32_t codice_gara_st(const stato_compilazione& s);

/// The identity error the stamping would end the run with: 1250 when the
/// marker slots (entry 85 numero_a, cell 1 valore_1) are taken, else 1251
/// when the code slots (entry 85 tempo_s, cell 1 valore_2) are; 0 when both
/// are free or there is no cell 1.
int32_t identita_occupata(const stato_compilazione& s);

/// Stamps markers 610 (entry 85) and 5121 (cell 1) and the two identity codes,
/// and returns 0. When a slot is already taken it stamps nothing and returns
/// the code identita_occupata gives (1250 or 1251): the caller reports it
/// and ends the run. With no cell 1 there is nothing to stamp (0).
[[nodiscard]] int32_t timbra_identita(stato_compilazione& s);
