#!/usr/bin/env bash
# The check's probe: mutated document pairs, each compiled in memory and
# checked; fails unless the check reports every build error the compile
# gives while reading, at its line, and predicts none where the compile read
# on (fuzz/confronto_controllo.h). 200000 pairs take well under a minute.
#
#   fuzz/sonda_controllo.sh [build/bin] [pairs] [first seed] [folder for the pairs that miss]
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
exec "$bin/sonda_controllo" "${2:-200000}" "${3:-1}" ${4:+"$4"}
