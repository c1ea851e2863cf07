#!/usr/bin/env bash
# The round-trip probe: generated routes built, rebuilt from their records by
# mostra_scenario's reconstruction and built again; fails unless every route
# that builds without error comes back identical. 13500 routes give a little
# over 10000 that build without error.
#
#   fuzz/sonda_ricostruzione.sh [build/bin] [routes] [first seed]
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
exec "$bin/sonda_ricostruzione" "${2:-13500}" "${3:-1}"
