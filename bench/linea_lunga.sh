#!/usr/bin/env bash
# The authors' tools on the longest line the format allows (1,000,000 m),
# made here from the built-in documents with only the line length changed,
# and on the built-in documents themselves. Each tool runs side by side with
# what it is measured against, in alternated pairs (each pair runs the two in
# turn, the first one changing from pair to pair); for each it prints the
# median, p10 and p90 of the ratio of each pair, with the median times. Then
# the peak resident memory of each, apart from the timed runs, on the longest
# line and on hostile files. It fails when a figure is beyond its target:
#
#   compila_scenario, longest line        <= 1.3 x cp of its three files     <= 4 MB
#   compila_scenario, built-in documents  <= 1.5 x a whole genera_scenario run
#   mostra_scenario, longest line: listing and JSON <= 3 x cat of the three
#     files into /dev/null; the page <= 100 ms (median)           each <= 8 MB
#   mostra_scenario, any hostile file                                 <= 16 MB
#
#   bench/linea_lunga.sh [build/bin] [pairs]
set -euo pipefail
bin=$(realpath "${1:-build/bin}")
coppie=${2:-51}
sorgenti=$(realpath "$(dirname "$0")/..")
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
esito=0

source "$(dirname "$0")/misura.sh"
entro() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# The built-in documents: the seed of the fuzz target that compiles them
# holds the line document, a NUL byte, the train document.
seme="$sorgenti/fuzz/corpus/catena/documenti_incorporati"
mkdir "$lavoro/documenti"
head -z -n 1 "$seme" | tr -d '\0' >"$lavoro/documenti/linea.txt"
tail -z -n +2 "$seme" >"$lavoro/documenti/treno.txt"
# The longest line: the same documents, the line 1,000,000 m long.
sed 's/^lunghezza percorso,    100000\r$/lunghezza percorso,    1000000\r/' "$lavoro/documenti/linea.txt" \
  >"$lavoro/documenti/linea_lunga.txt"
cmp -s "$lavoro/documenti/linea.txt" "$lavoro/documenti/linea_lunga.txt" && { echo "lunghezza non cambiata" >&2; exit 1; }
linea="$lavoro/documenti/linea.txt"
lunga="$lavoro/documenti/linea_lunga.txt"
treno="$lavoro/documenti/treno.txt"

# The builder's own files, and the same from the documents: they must agree,
# or these are not the built-in documents.
mkdir "$lavoro/generatore" "$lavoro/incorporati" "$lavoro/lunga"
cp "$bin/genera_scenario" "$lavoro/generatore/"
"$lavoro/generatore/genera_scenario" >/dev/null
rm "$lavoro/generatore/genera_scenario"
"$bin/compila_scenario" "$linea" "$treno" -o "$lavoro/incorporati" >/dev/null 2>&1
for f in "$lavoro"/incorporati/*; do
  cmp -s "$f" "$lavoro/generatore/$(basename "$f")" || { echo "$(basename "$f"): non e' quello del generatore" >&2; exit 1; }
done
"$bin/compila_scenario" "$lunga" "$treno" -o "$lavoro/lunga" >/dev/null 2>&1
tre=("$lavoro/lunga/Verzana_Lopri_670.dat" "$lavoro/lunga/Verzana_Lopri_670.sim" "$lavoro/lunga/Verzana_Lopri_linea.dat")
echo "coppie: $coppie; linea piu' lunga: $(stat -c %s "${tre[@]}" | awk '{ s += $1 } END { print s }') byte in tre file"

# coppia A B: runs the commands A and B (strings for eval) in turn, `coppie`
# times, alternating which runs first; `prepara` (if set) runs before each
# pair, untimed. Fills tempi_a, tempi_b, rapporti (A / B).
coppia() {
  local a=$1 b=$2 g t0 t1 ta tb
  tempi_a=(); tempi_b=(); rapporti=()
  for ((g = 0; g < coppie; ++g)); do
    [ -n "${prepara:-}" ] && eval "$prepara"
    if ((g % 2 == 0)); then
      t0=$(adesso); eval "$a"; t1=$(adesso); ta=$((t1 - t0))
      t0=$(adesso); eval "$b"; t1=$(adesso); tb=$((t1 - t0))
    else
      t0=$(adesso); eval "$b"; t1=$(adesso); tb=$((t1 - t0))
      t0=$(adesso); eval "$a"; t1=$(adesso); ta=$((t1 - t0))
    fi
    tempi_a+=("$ta"); tempi_b+=("$tb")
    rapporti+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f", a / b }')")
  done
}

# riporta NAME TARGET: the ratio's median, p10, p90 and the median times.
riporta() {
  local nome=$1 obiettivo=$2 m
  m=$(printf '%s\n' "${rapporti[@]}" | percentile 50)
  printf '%-34s rapporto mediana %s  p10 %s  p90 %s   (%s us contro %s us; obiettivo <= %s)\n' "$nome" "$m" \
    "$(printf '%s\n' "${rapporti[@]}" | percentile 10)" "$(printf '%s\n' "${rapporti[@]}" | percentile 90)" \
    "$(printf '%s\n' "${tempi_a[@]}" | percentile 50)" "$(printf '%s\n' "${tempi_b[@]}" | percentile 50)" "$obiettivo"
  entro "$m" "$obiettivo" || { echo "$nome: oltre l'obiettivo" >&2; esito=1; }
}

# compila_scenario at the longest line against cp of its three files, each
# into a folder of its own emptied before the pair.
mkdir "$lavoro/c" "$lavoro/k"
prepara='rm -f "$lavoro"/c/* "$lavoro"/k/*'
coppia '"$bin/compila_scenario" "$lunga" "$treno" -o "$lavoro/c" >/dev/null 2>&1' 'cp "${tre[@]}" "$lavoro/k/"'
riporta "compila_scenario, linea piu' lunga / cp" 1.3

# compila_scenario on the built-in documents against a whole run of the
# builder (which writes its five documents too), each into a fresh folder.
mkdir "$lavoro/g"
prepara='rm -f "$lavoro"/c/* "$lavoro"/g/*; cp "$bin/genera_scenario" "$lavoro/g/"'
coppia '"$bin/compila_scenario" "$linea" "$treno" -o "$lavoro/c" >/dev/null 2>&1' '"$lavoro/g/genera_scenario" >/dev/null'
riporta "compila_scenario, incorporati / genera_scenario" 1.5
unset prepara

# mostra_scenario at the longest line: the listing and the JSON against cat
# of the three files into /dev/null; the page against the same, its median
# time held to 100 ms.
coppia '"$bin/mostra_scenario" "$lavoro/lunga" >/dev/null' 'cat "${tre[@]}" >/dev/null'
riporta "mostra_scenario elenco / cat" 3
coppia '"$bin/mostra_scenario" "$lavoro/lunga" --json >/dev/null' 'cat "${tre[@]}" >/dev/null'
riporta "mostra_scenario --json / cat" 3
coppia '"$bin/mostra_scenario" "$lavoro/lunga" --html "$lavoro/pagina.html" >/dev/null' 'cat "${tre[@]}" >/dev/null'
riporta "mostra_scenario --html / cat" 1000000
pagina=$(printf '%s\n' "${tempi_a[@]}" | percentile 50)
echo "pagina della linea piu' lunga: mediana $((pagina / 1000)) ms (obiettivo <= 100 ms), $(stat -c %s "$lavoro/pagina.html") byte"
((pagina <= 100000)) || { echo "pagina: oltre 100 ms" >&2; esito=1; }

# Peak resident memory, apart from the timed runs: the largest of 5 runs.
picco() {  # command words...; prints kB
  local g kb massimo=0
  for ((g = 0; g < 5; ++g)); do
    /usr/bin/time -f '%M' -o "$lavoro/tempo" "$@" >/dev/null 2>&1 || true
    kb=$(tail -n 1 "$lavoro/tempo")
    ((kb > massimo)) && massimo=$kb
  done
  echo "$massimo"
}
memoria() {  # NAME TARGET_KB command words...
  local nome=$1 obiettivo=$2 kb
  shift 2
  kb=$(picco "$@")
  printf '%-46s %6s kB (obiettivo <= %s kB)\n' "$nome" "$kb" "$obiettivo"
  ((kb <= obiettivo)) || { echo "$nome: oltre l'obiettivo" >&2; esito=1; }
}
echo "memoria residente massima:"
memoria "compila_scenario, linea piu' lunga" 4096 "$bin/compila_scenario" "$lunga" "$treno" -o "$lavoro/c"
memoria "mostra_scenario elenco, linea piu' lunga" 8192 "$bin/mostra_scenario" "$lavoro/lunga"
memoria "mostra_scenario --json, linea piu' lunga" 8192 "$bin/mostra_scenario" "$lavoro/lunga" --json
memoria "mostra_scenario --html, linea piu' lunga" 8192 \
  "$bin/mostra_scenario" "$lavoro/lunga" --html "$lavoro/pagina.html"

# Hostile files, each in a copy of the longest line's folder.
ostile() {  # NAME: a fresh copy of the longest line's three files in $lavoro/o
  rm -rf "$lavoro/o"
  cp -r "$lavoro/lunga" "$lavoro/o"
}
# A file of `n` bytes repeating the bytes of `modello` (a printf format).
ripeti() {  # modello n file
  printf "$1" >"$3.m"
  while (($(stat -c %s "$3.m") < $2)); do cat "$3.m" "$3.m" >"$3.mm"; mv "$3.mm" "$3.m"; done
  head -c "$2" "$3.m" >"$3"
  rm "$3.m"
}
profilo="$lavoro/o/Verzana_Lopri_linea.dat"
misura_ostile() {  # NAME: listing and page of $lavoro/o
  memoria "$1, elenco" 16384 "$bin/mostra_scenario" "$lavoro/o"
  memoria "$1, pagina" 16384 "$bin/mostra_scenario" "$lavoro/o" --html "$lavoro/ostile.html"
}
ostile; head -c 20000000 /dev/zero >"$profilo"
misura_ostile "profilo di 20 MB di zeri"
# The largest profile the format allows, every element a double: one row
# more than the longest line has in each column.
ostile; ripeti '\005\000\000\000\000\000\000\000\360\077' 20140020 "$profilo"
misura_ostile "profilo massimo di doppi"
ostile; ripeti '\377' 20140020 "$profilo"
misura_ostile "profilo massimo di 0xff"
# A plan valid in form that zigzags by 1 km at every row: no point of
# the drawing can be dropped.
ostile
a='\005\000\000\000\000\000\000\000\000\000' b='\005\000\000\000\000\000\000\100\217\100'
ripeti "$a$b" 10070010 "$lavoro/x"; ripeti "$a$a$b$b" 10070010 "$lavoro/y"
cat "$lavoro/x" "$lavoro/y" >"$profilo"; rm "$lavoro/x" "$lavoro/y"
# Only its listing: its page keeps every point and takes minutes.
memoria "pianta a zigzag, elenco" 16384 "$bin/mostra_scenario" "$lavoro/o"
ostile; ripeti '\377' 302115 "$lavoro/o/Verzana_Lopri_670.dat"
misura_ostile "celle massime di 0xff"
# The largest table: 87 entries, each with a text of 65535 bytes.
ostile
voce="$lavoro/voce"
{ printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\377\377'; head -c 65535 /dev/zero | tr '\0' 'A'
  printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000'; } >"$voce"
for ((v = 0; v < 87; ++v)); do cat "$voce"; done >"$lavoro/o/Verzana_Lopri_670.sim"
misura_ostile "tabella massima"

exit $esito
