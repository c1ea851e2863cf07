#!/usr/bin/env bash
# mostra_scenario --documenti as a process on the built-in scenario: the
# documents rebuilt (and checked by compiling them in memory) side by side
# with the plain listing and with `cp` copying the same three files, in
# alternating order. Prints the median wall times and their ratios to the
# copy, and fails when the median rebuild takes 50 ms or more.
#
#   bench/documenti_ricostruiti.sh [build/bin] [runs]
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
giri=${2:-31}
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

source "$(dirname "$0")/misura.sh"

scenario_incorporato "$bin/genera_scenario" "$lavoro/scenario"
file=("$lavoro/scenario/Verzana_Lopri_670.dat" "$lavoro/scenario/Verzana_Lopri_670.sim"
      "$lavoro/scenario/Verzana_Lopri_linea.dat")

t_documenti=()
t_elenco=()
t_copia=()
documenti() {
  local t0 t1
  mkdir "$lavoro/d$1"
  t0=$(adesso)
  "$bin/mostra_scenario" "$lavoro/scenario" --documenti "$lavoro/d$1" >/dev/null
  t1=$(adesso)
  t_documenti+=($((t1 - t0)))
  rm -rf "$lavoro/d$1"
}
elenco() {
  local t0 t1
  t0=$(adesso)
  "$bin/mostra_scenario" "$lavoro/scenario" >/dev/null
  t1=$(adesso)
  t_elenco+=($((t1 - t0)))
}
copia() {
  local t0 t1
  mkdir "$lavoro/c$1"
  t0=$(adesso)
  cp "${file[@]}" "$lavoro/c$1/"
  t1=$(adesso)
  t_copia+=($((t1 - t0)))
  rm -rf "$lavoro/c$1"
}
for ((g = 0; g < giri; ++g)); do
  if ((g % 2 == 0)); then documenti "$g"; elenco; copia "$g"; else copia "$g"; elenco; documenti "$g"; fi
done

md=$(printf '%s\n' "${t_documenti[@]}" | mediana)
me=$(printf '%s\n' "${t_elenco[@]}" | mediana)
mc=$(printf '%s\n' "${t_copia[@]}" | mediana)
echo "giri: $giri"
echo "documenti ricostruiti, mediana: $md us  (rapporto con cp: $(rapporto "$md" "$mc"), con l'elenco: $(rapporto "$md" "$me"))"
echo "elenco, mediana:                $me us  (rapporto con cp: $(rapporto "$me" "$mc"))"
echo "cp dei 3 file, mediana:         $mc us"
((md < 50000)) || { echo "documenti ricostruiti: 50 ms o piu'" >&2; exit 1; }
