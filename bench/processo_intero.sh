#!/usr/bin/env bash
# The whole run of genera_scenario as a process, in a fresh folder each time,
# side by side with `cp` copying the same six output files into a fresh folder.
# Prints the median wall times, their ratio and the peak resident memory, and
# fails when the run takes more than twice the copy or more than 10 MB.
#
#   bench/processo_intero.sh [build/bin/genera_scenario] [runs]
set -euo pipefail
programma=$(realpath "${1:-build/bin/genera_scenario}")
giri=${2:-31}
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

adesso() { date +%s%N; }
mediana() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One reference run gives the six files that cp copies.
mkdir "$lavoro/riferimento"
cp "$programma" "$lavoro/riferimento/"
"$lavoro/riferimento/genera_scenario" >/dev/null
rm "$lavoro/riferimento/genera_scenario"
uscite=("$lavoro"/riferimento/*)
[ ${#uscite[@]} -eq 6 ] || { echo "attesi 6 file, trovati ${#uscite[@]}" >&2; exit 1; }

tempi_build=()
tempi_copia=()
picco_kb=0
for ((g = 0; g < giri; ++g)); do
  mkdir "$lavoro/b$g" "$lavoro/c$g"
  cp "$programma" "$lavoro/b$g/"
  t0=$(adesso)
  /usr/bin/time -f %M -o "$lavoro/rss" "$lavoro/b$g/genera_scenario" >/dev/null
  t1=$(adesso)
  /usr/bin/time -f %M -o /dev/null cp "${uscite[@]}" "$lavoro/c$g/"
  t2=$(adesso)
  tempi_build+=($((t1 - t0)))
  tempi_copia+=($((t2 - t1)))
  rss=$(cat "$lavoro/rss")
  ((rss > picco_kb)) && picco_kb=$rss
  rm -rf "$lavoro/b$g" "$lavoro/c$g"
done

mb=$(printf '%s\n' "${tempi_build[@]}" | mediana)
mc=$(printf '%s\n' "${tempi_copia[@]}" | mediana)
echo "giri: $giri"
echo "genera_scenario, mediana: $((mb / 1000)) us"
echo "cp dei 6 file, mediana:   $((mc / 1000)) us"
echo "rapporto: $(awk -v a="$mb" -v b="$mc" 'BEGIN { printf "%.2f", a / b }')"
echo "memoria residente massima: $picco_kb kB"
esito=0
awk -v a="$mb" -v b="$mc" 'BEGIN { exit !(a <= 2 * b) }' || { echo "oltre 2 volte la copia" >&2; esito=1; }
((picco_kb < 10240)) || { echo "oltre 10 MB" >&2; esito=1; }
exit $esito
