#!/usr/bin/env bash
# mostra_scenario as a process on the built-in scenario: the listing and the
# page, side by side with `cp` copying the same three files. Prints the
# median wall times, their ratios to the copy and the page's size, and fails
# when the listing or the page takes 50 ms or more, or the page is 1 MB or more.
# Then the page of the longest line the format allows (1000000 m, with a
# curve every 2 km, a gradient change every km, 80 mountain ranges, 100
# boards, 40 indication boards, 38 stations, 50 slowdowns and 500 signals):
# it fails at 100 ms or more, or at 1 MB or more.
#
#   bench/mostra_scenario.sh [build/bin] [runs]
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
giri=${2:-31}
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

source "$(dirname "$0")/misura.sh"

scenario_incorporato "$bin/genera_scenario" "$lavoro/scenario"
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
echo "giri: $giri"
echo "elenco, mediana:        $me us  (rapporto con cp: $(rapporto "$me" "$mc"))"
echo "pagina, mediana:        $mp us  (rapporto con cp: $(rapporto "$mp" "$mc"))"
echo "cp dei 3 file, mediana: $mc us"
echo "pagina: $byte byte"
# The longest line: its documents, built here, compiled by compila_scenario.
mkdir "$lavoro/lunga"
{
  printf '[generale]\r\nlunghezza percorso, 1000000\r\nprogressiva chilometrica uno, 0, 0, 0\r\n'
  printf 'ripetizione segnali 4 codici, 0, 0\r\n[curve]\r\n'
  for ((k = 0; k < 500; ++k)); do
    s=""; ((k % 2)) && s=s
    printf 'curva%s%d, %d, 600\r\n' "$s" $((k % 6 + 1)) $((k * 2000 + 500))
  done
  printf '[pendenze]\r\n'
  for ((k = 0; k < 1000; ++k)); do printf 'pendenza, %d, %d\r\n' $((k * 1000)) $(((k * 7) % 41 - 20)); done
  printf '[montagne]\r\n'
  for ((k = 0; k < 80; ++k)); do printf 'montagna, %d, %d, %d\r\n' $((k * 12000 + 3000)) $((k * 12000 + 6000)) $((k % 2 + 1)); done
  printf '[cartelli]\r\n'
  for ((k = 0; k < 100; ++k)); do printf 'indicatori_vmax, %d, 120, 100, 80, 0, 120, 100, 80, 0\r\n' $((k * 10000 + 1200)); done
  printf '[indicazioni]\r\n'
  for ((k = 0; k < 40; ++k)); do printf 'cartello_indicatore, %d, (Bivio %d)(Nord)\r\n' $((k * 25000 + 2200)) $k; done
  printf '[fine]\r\n'
} >"$lavoro/lunga/linea.txt"
{
  printf '[generale]\r\nnumero vetture, 8\r\npercentuale massa frenata, 110\r\norologio, 7 0 0\r\n'
  printf '[aderenze]\r\naderenza, 0, 85\r\n[vel_limite]\r\n'
  for ((k = 0; k < 200; ++k)); do printf 'velocita, %d, %d\r\n' $((k * 5000)) $((100 + (k % 5) * 10)); done
  printf '[stazioni]\r\n'
  for ((k = 0; k < 38; ++k)); do
    printf 'stazione, %d, 8, 400, 0, 0, 0, 0,0,0, 0,0,0, 0, %d,%d, 0, Stazione %d\r\n' $((k * 25000 + 12000)) $((7 + k / 6)) $((k * 10 % 60)) $k
  done
  printf '[rallentamenti]\r\n'
  for ((k = 0; k < 50; ++k)); do printf 'rallentamento, %d, 60, 500, 0, 0, 0\r\n' $((k * 20000 + 8000)); done
  printf '[segnali]\r\n'
  for ((k = 0; k < 500; ++k)); do printf 'segnale, %d, 2, 4, 1, 0, 0, 2, 2,1,1, 0\r\n' $((k * 2000 + 1500)); done
  printf '[fine]\r\n'
} >"$lavoro/lunga/treno.txt"
"$bin/compila_scenario" "$lavoro/lunga/linea.txt" "$lavoro/lunga/treno.txt" -o "$lavoro/lunga" >/dev/null
t_lunga=()
t_copia_lunga=()
file_lunghi=("$lavoro/lunga/Verzana_Lopri_670.dat" "$lavoro/lunga/Verzana_Lopri_670.sim"
             "$lavoro/lunga/Verzana_Lopri_linea.dat")
for ((g = 0; g < giri; ++g)); do
  mkdir "$lavoro/l$g"
  t0=$(adesso)
  "$bin/mostra_scenario" "$lavoro/lunga" --html "$lavoro/lunga.html" >/dev/null
  t1=$(adesso)
  cp "${file_lunghi[@]}" "$lavoro/l$g/"
  t2=$(adesso)
  t_lunga+=($((t1 - t0)))
  t_copia_lunga+=($((t2 - t1)))
  rm -rf "$lavoro/l$g"
done
ml=$(printf '%s\n' "${t_lunga[@]}" | mediana)
mcl=$(printf '%s\n' "${t_copia_lunga[@]}" | mediana)
byte_lunga=$(stat -c %s "$lavoro/lunga.html")
echo "linea di 1000000 m, pagina, mediana: $ml us  (rapporto con cp dei suoi 3 file, $mcl us: $(rapporto "$ml" "$mcl"))"
echo "linea di 1000000 m, pagina: $byte_lunga byte"

esito=0
((ml < 100000)) || { echo "pagina della linea più lunga: 100 ms o più" >&2; esito=1; }
((byte_lunga < 1048576)) || { echo "pagina della linea più lunga: 1 MB o più" >&2; esito=1; }
((me < 50000)) || { echo "elenco: 50 ms o più" >&2; esito=1; }
((mp < 50000)) || { echo "pagina: 50 ms o più" >&2; esito=1; }
((byte < 1048576)) || { echo "pagina: 1 MB o più" >&2; esito=1; }
exit $esito
