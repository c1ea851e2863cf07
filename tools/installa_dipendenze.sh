#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need
# and that this machine lacks. Runs as root; does nothing when all are there.
set -euo pipefail
pacchetti=(cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev "$@")
mancanti=()
for p in "${pacchetti[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
  echo "installo: ${mancanti[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${mancanti[@]}"
fi
