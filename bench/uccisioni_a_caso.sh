#!/bin/bash
# Stress, not a timing: builds killed at random instants, and a reader while
# builds alternate.
#
#  1. N times (1000 by default), a build is started in one folder and killed
#     (SIGKILL) after a random delay within its usual run time: in turn the
#     builder (its own folder) and compila_scenario with two different line
#     documents (A, B) into the same folder. After each kill every name must
#     hold a whole file of one build; then mostra_scenario (which finishes an
#     interrupted placement under the folder lock) must show one whole build,
#     and no temporary file or journal may be left.
#  2. compila_scenario writes A and B alternately into a folder while
#     mostra_scenario reads it R times (1000 by default); every read must
#     show one whole build.
#
# Prints the counts of mixed sets, missing files, partial files, leftovers
# and failed reads; exits non-zero when any is above 0.
#
# Usage: bench/uccisioni_a_caso.sh BIN_DIR [N] [R]
set -u
bin=$(cd "$1" && pwd)
uccisioni=${2:-1000}
letture=${3:-1000}
lavoro=$(mktemp -d)
trap 'touch "$lavoro/basta"; [ -n "$scrittore" ] && wait "$scrittore"; rm -rf "$lavoro"' EXIT
scrittore=""

mkdir -p "$lavoro/semi/catena" "$lavoro/semi/lettore_campi"
"$bin/fuzz_semi" "$lavoro/semi" || exit 1
linea_a="$lavoro/semi/lettore_campi/linea_incorporata"
treno="$lavoro/semi/lettore_campi/treno_incorporato"
linea_b="$lavoro/linea_b.txt"
sed 's/^lunghezza percorso,    100000/lunghezza percorso,    99000/' "$linea_a" >"$linea_b"

binari=(Verzana_Lopri_linea.dat Verzana_Lopri_670.sim Verzana_Lopri_670.dat)
testi=(Verzana_Lopri_670_scheda_treno.txt Verzana_Lopri_670_rallentamenti.txt Verzana_Lopri_670_note.txt)

# The reference bytes of each build: A, B (compila_scenario), G (the builder).
for b in A B G; do mkdir -p "$lavoro/rif/$b"; done
"$bin/compila_scenario" -o "$lavoro/rif/A" "$linea_a" "$treno" >/dev/null 2>&1 || exit 1
"$bin/compila_scenario" -o "$lavoro/rif/B" "$linea_b" "$treno" >/dev/null 2>&1 || exit 1
cp "$bin/genera_scenario" "$lavoro/rif/G/" && "$lavoro/rif/G/genera_scenario" >/dev/null || exit 1

# Which build a file is, by its bytes: A, B, G, "manca" or "parziale".
quale() { # cartella nome
    [ -e "$1/$2" ] || { echo manca; return; }
    for b in A B G; do
        [ -e "$lavoro/rif/$b/$2" ] && cmp -s "$1/$2" "$lavoro/rif/$b/$2" && { echo $b; return; }
    done
    echo parziale
}

misti=0 mancanti=0 parziali=0 avanzi=0 riprese=0 letture_fallite=0

# Every name a whole file; then, once the reader has run, one build whole.
controlla() { # cartella dopo_ripresa
    local visti="" q
    for nome in "${binari[@]}"; do
        q=$(quale "$1" "$nome")
        case $q in
            manca) mancanti=$((mancanti + 1)) ;;
            parziale) parziali=$((parziali + 1)) ;;
            G) visti="$visti A" ;;  # the builder's binary files are build A's
            *) visti="$visti $q" ;;
        esac
    done
    for nome in "${testi[@]}"; do
        [ -e "$1/$nome" ] || continue
        q=$(quale "$1" "$nome")
        [ "$q" = parziale ] && parziali=$((parziali + 1))
    done
    [ "$2" = si ] || return
    case "$visti" in *A*B*|*B*A*) misti=$((misti + 1)) ;; esac
    if ls -A "$1" | grep -q '^\.~scenario'; then avanzi=$((avanzi + 1)); fi
}

g="$lavoro/prova_g"
mkdir -p "$g" && cp "$bin/genera_scenario" "$g/"
"$g/genera_scenario" >/dev/null || exit 1

# The builder's binary files are those of build A: check that, once.
for nome in "${binari[@]}"; do cmp -s "$lavoro/rif/A/$nome" "$lavoro/rif/G/$nome" || { echo "$nome: G diverso da A"; exit 1; }; done

echo "== $uccisioni uccisioni a caso"
for ((i = 0; i < uccisioni; i++)); do
    case $((i % 3)) in
        0) "$g/genera_scenario" >/dev/null 2>&1 & ;;
        1) "$bin/compila_scenario" -o "$g" "$linea_b" "$treno" >/dev/null 2>&1 & ;;
        2) "$bin/compila_scenario" -o "$g" "$linea_a" "$treno" >/dev/null 2>&1 & ;;
    esac
    pid=$!
    sleep "0.0$(printf '%02d' $((RANDOM % 40)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    controlla "$g" no
    if "$bin/mostra_scenario" "$g" 2>&1 >/dev/null | grep -q 'costruzione interrotta'; then riprese=$((riprese + 1)); fi
    controlla "$g" si
done

echo "== $letture letture mentre A e B si alternano"
c="$lavoro/prova_c"
mkdir -p "$c"
"$bin/compila_scenario" -o "$c" "$linea_a" "$treno" >/dev/null 2>&1
(while [ ! -e "$lavoro/basta" ]; do
    "$bin/compila_scenario" -o "$c" "$linea_b" "$treno" >/dev/null 2>&1
    "$bin/compila_scenario" -o "$c" "$linea_a" "$treno" >/dev/null 2>&1
done) &
scrittore=$!
for ((i = 0; i < letture; i++)); do
    if ! "$bin/mostra_scenario" "$c" >/dev/null 2>"$lavoro/errore"; then
        letture_fallite=$((letture_fallite + 1))
        [ $letture_fallite -le 3 ] && cat "$lavoro/errore"
    fi
done
touch "$lavoro/basta"
wait "$scrittore" 2>/dev/null
scrittore=""

echo "uccisioni: $uccisioni (costruzioni interrotte completate dal lettore: $riprese)"
echo "insiemi mescolati: $misti"
echo "file mancanti: $mancanti"
echo "file parziali: $parziali"
echo "avanzi (giornale o file temporanei): $avanzi"
echo "letture fallite su $letture: $letture_fallite"
[ $((misti + mancanti + parziali + avanzi + letture_fallite)) -eq 0 ]
