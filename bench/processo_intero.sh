#!/usr/bin/env bash
# The whole run of genera_scenario as a process, side by side with `cp`
# copying the same six output files: paired and alternated (each pair runs the
# two in turn, the first one changing from pair to pair), in two settings:
#
#   nuova     into a fresh folder each time;
#   sopra     over the files of an earlier build (the previous pair's).
#
# For each setting it prints the median, p10 and p90 of the ratio build / copy
# of each pair, and the median times; then the peak resident memory and the
# minor page faults of both, measured apart from the timed runs. It fails when
# a median ratio or the memory is beyond its target.
#
#   bench/processo_intero.sh [build/bin/genera_scenario] [pairs]
set -euo pipefail
programma=$(realpath "${1:-build/bin/genera_scenario}")
coppie=${2:-101}
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

source "$(dirname "$0")/misura.sh"

# One reference run gives the six files that cp copies.
scenario_incorporato "$programma" "$lavoro/riferimento"
uscite=("$lavoro"/riferimento/*)
[ ${#uscite[@]} -eq 6 ] || { echo "attesi 6 file, trovati ${#uscite[@]}" >&2; exit 1; }

esito=0

# misura SETTING: fills rapporti, tempi_b, tempi_c for that setting.
misura() {
  local modo=$1 g t0 t1 tb tc
  rapporti=(); tempi_b=(); tempi_c=()
  mkdir -p "$lavoro/b" "$lavoro/c"
  cp "$programma" "$lavoro/b/genera_scenario"
  for ((g = 0; g < coppie; ++g)); do
    if [ "$modo" = nuova ]; then
      rm -rf "$lavoro/b" "$lavoro/c"
      mkdir "$lavoro/b" "$lavoro/c"
      cp "$programma" "$lavoro/b/genera_scenario"
    elif ((g == 0)); then
      "$lavoro/b/genera_scenario" >/dev/null
      cp "${uscite[@]}" "$lavoro/c/"
    fi
    if ((g % 2 == 0)); then
      t0=$(adesso); "$lavoro/b/genera_scenario" >/dev/null; t1=$(adesso); tb=$((t1 - t0))
      t0=$(adesso); cp "${uscite[@]}" "$lavoro/c/"; t1=$(adesso); tc=$((t1 - t0))
    else
      t0=$(adesso); cp "${uscite[@]}" "$lavoro/c/"; t1=$(adesso); tc=$((t1 - t0))
      t0=$(adesso); "$lavoro/b/genera_scenario" >/dev/null; t1=$(adesso); tb=$((t1 - t0))
    fi
    tempi_b+=("$tb"); tempi_c+=("$tc")
    rapporti+=("$(awk -v a="$tb" -v b="$tc" 'BEGIN { printf "%.4f", a / b }')")
  done
  rm -rf "$lavoro/b" "$lavoro/c"
}

riporta() {
  local modo=$1 obiettivo=$2 m
  m=$(printf '%s\n' "${rapporti[@]}" | percentile 50)
  printf '%-6s rapporto mediana %s  p10 %s  p90 %s   (genera_scenario %s us, cp %s us; obiettivo <= %s)\n' "$modo" \
    "$m" "$(printf '%s\n' "${rapporti[@]}" | percentile 10)" "$(printf '%s\n' "${rapporti[@]}" | percentile 90)" \
    "$(printf '%s\n' "${tempi_b[@]}" | percentile 50)" "$(printf '%s\n' "${tempi_c[@]}" | percentile 50)" "$obiettivo"
  awk -v a="$m" -v b="$obiettivo" 'BEGIN { exit !(a <= b) }' || { echo "$modo: oltre l'obiettivo" >&2; esito=1; }
}

echo "coppie: $coppie"
misura nuova
riporta nuova 1.15
misura sopra
riporta sopra 1.0

# Memory and page faults, apart from the timed runs: into a fresh folder.
picco_kb=0
faults_b=(); faults_c=()
for ((g = 0; g < 11; ++g)); do
  mkdir "$lavoro/m" "$lavoro/n"
  cp "$programma" "$lavoro/m/genera_scenario"
  /usr/bin/time -f '%M %R' -o "$lavoro/tb" "$lavoro/m/genera_scenario" >/dev/null
  /usr/bin/time -f '%M %R' -o "$lavoro/tc" cp "${uscite[@]}" "$lavoro/n/"
  read -r rss fb <"$lavoro/tb"
  read -r _ fc <"$lavoro/tc"
  ((rss > picco_kb)) && picco_kb=$rss
  faults_b+=("$fb"); faults_c+=("$fc")
  rm -rf "$lavoro/m" "$lavoro/n"
done
echo "memoria residente massima: $picco_kb kB (obiettivo <= 2048)"
echo "page fault minori, mediana: genera_scenario $(printf '%s\n' "${faults_b[@]}" | percentile 50), cp $(printf '%s\n' "${faults_c[@]}" | percentile 50)"
((picco_kb <= 2048)) || { echo "oltre 2 MB" >&2; esito=1; }
exit $esito
