#!/usr/bin/env bash
# mostra_scenario as a process on the built-in scenario: the listing and the
# page, side by side with `cp` copying the same three files. Prints the
# median wall times, their ratios to the copy and the page's size, and fails
# when the listing or the page takes 50 ms or more, or the page is 1 MB or more.
#
#   bench/mostra_scenario.sh [build/bin] [runs]
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
giri=${2:-31}
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

adesso() { date +%s%N; }
mediana() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

mkdir "$lavoro/scenario"
cp "$bin/genera_scenario" "$lavoro/scenario/"
(cd "$lavoro/scenario" && ./genera_scenario >/dev/null)
rm "$lavoro/scenario/genera_scenario"
file=("$lavoro/scenario/Verzana_Lopri_670.dat" "$lavoro/scenario/Verzana_Lopri_670.sim"
      "$lavoro/scenario/Verzana_Lopri_linea.dat")

t_elenco=()
t_pagina=()
t_copia=()
for ((g = 0; g < giri; ++g)); do
  mkdir "$lavoro/c$g"
  t0=$(adesso)
  "$bin/mostra_scenario" "$lavoro/scenario" >/dev/null
  t1=$(adesso)
  "$bin/mostra_scenario" "$lavoro/scenario" --html "$lavoro/pagina.html" >/dev/null
  t2=$(adesso)
  cp "${file[@]}" "$lavoro/c$g/"
  t3=$(adesso)
  t_elenco+=($((t1 - t0)))
  t_pagina+=($((t2 - t1)))
  t_copia+=($((t3 - t2)))
  rm -rf "$lavoro/c$g"
done

me=$(printf '%s\n' "${t_elenco[@]}" | mediana)
mp=$(printf '%s\n' "${t_pagina[@]}" | mediana)
mc=$(printf '%s\n' "${t_copia[@]}" | mediana)
byte=$(stat -c %s "$lavoro/pagina.html")
rapporto() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "giri: $giri"
echo "elenco, mediana:        $((me / 1000)) us  (rapporto con cp: $(rapporto "$me" "$mc"))"
echo "pagina, mediana:        $((mp / 1000)) us  (rapporto con cp: $(rapporto "$mp" "$mc"))"
echo "cp dei 3 file, mediana: $((mc / 1000)) us"
echo "pagina: $byte byte"
esito=0
((me < 50000000)) || { echo "elenco: 50 ms o più" >&2; esito=1; }
((mp < 50000000)) || { echo "pagina: 50 ms o più" >&2; esito=1; }
((byte < 1048576)) || { echo "pagina: 1 MB o più" >&2; esito=1; }
exit $esito
