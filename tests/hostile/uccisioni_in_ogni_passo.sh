#!/bin/bash
# A run killed as it enters each rename, link and unlink it makes, for the
# builder and for compila_scenario, over an earlier build whose files all
# differ from the new ones. After each kill every name holds a whole file of
# one build or the other; after the next run of one of the three tools (in
# turn) the folder holds one whole build, with no temporary file and no
# journal left.
#
# Usage: uccisioni_in_ogni_passo.sh BIN_DIR
# Exit 77 (skipped) where strace or its fault injection is missing.
set -u
bin=$(cd "$1" && pwd)
command -v strace >/dev/null || { echo "saltato: strace mancante"; exit 77; }
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
# In a sanitized build: the leak checker cannot run under ptrace (strace), and
# would end every traced run with its own failure.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
strace -f -qq -o /dev/null -e trace=getppid -e inject=getppid:error=EPERM:when=1 true 2>/dev/null ||
    { echo "saltato: strace non sa iniettare guasti qui"; exit 77; }

guasti=0
uccisioni=0
fallisci() { echo "ERRORE: $*"; guasti=$((guasti + 1)); }

# Documents: the built-in ones (build A), and a shorter line (build B) whose
# three binary files all differ from A's.
mkdir -p "$lavoro/semi/catena" "$lavoro/semi/lettore_campi"
"$bin/fuzz_semi" "$lavoro/semi" || exit 1
linea_a="$lavoro/semi/lettore_campi/linea_incorporata"
treno_a="$lavoro/semi/lettore_campi/treno_incorporato"
linea_b="$lavoro/linea_b.txt"
sed 's/^lunghezza percorso,    100000/lunghezza percorso,    99000/' "$linea_a" >"$linea_b"
cmp -s "$linea_a" "$linea_b" && { echo "il documento B non differisce"; exit 1; }

binari=(Verzana_Lopri_linea.dat Verzana_Lopri_670.sim Verzana_Lopri_670.dat)
testi=(Verzana_Lopri_670_scheda_treno.txt Verzana_Lopri_670_rallentamenti.txt Verzana_Lopri_670_note.txt)

# Reference sets: vecchio/ and nuovo/ of each tool.
mkdir -p "$lavoro/rif/compila_vecchio" "$lavoro/rif/compila_nuovo" "$lavoro/rif/genera_vecchio" "$lavoro/rif/genera_nuovo"
"$bin/compila_scenario" -o "$lavoro/rif/compila_vecchio" "$linea_a" "$treno_a" >/dev/null 2>&1 || exit 1
"$bin/compila_scenario" -o "$lavoro/rif/compila_nuovo" "$linea_b" "$treno_a" >/dev/null 2>&1 || exit 1
cp "$bin/genera_scenario" "$lavoro/rif/genera_nuovo/" && "$lavoro/rif/genera_nuovo/genera_scenario" >/dev/null || exit 1
rm "$lavoro/rif/genera_nuovo/genera_scenario"
cp "$lavoro/rif/compila_nuovo/"* "$lavoro/rif/genera_vecchio/"
for t in "${testi[@]}"; do printf 'vecchio %s\r\n' "$t" >"$lavoro/rif/genera_vecchio/$t"; done
for f in "${binari[@]}"; do
    cmp -s "$lavoro/rif/compila_vecchio/$f" "$lavoro/rif/compila_nuovo/$f" && { echo "$f uguale nelle due build"; exit 1; }
    cmp -s "$lavoro/rif/genera_vecchio/$f" "$lavoro/rif/genera_nuovo/$f" && { echo "$f uguale nelle due build"; exit 1; }
done

# Which build a file is: "vecchio", "nuovo", "manca" or "altro".
quale() { # strumento cartella nome
    local f="$2/$3"
    [ -e "$f" ] || { echo manca; return; }
    if cmp -s "$f" "$lavoro/rif/$1_vecchio/$3"; then echo vecchio
    elif cmp -s "$f" "$lavoro/rif/$1_nuovo/$3"; then echo nuovo
    else echo altro; fi
}

nomi_di() { if [ "$1" = genera ]; then echo "${binari[@]}" "${testi[@]}"; else echo "${binari[@]}"; fi; }

# Every name a whole file of either build; with $3 = intero, all of one build.
controlla() { # strumento cartella [intero] contesto
    local strumento=$1 cartella=$2 modo=$3 contesto=$4 visti=""
    for nome in $(nomi_di "$strumento"); do
        local q
        q=$(quale "$strumento" "$cartella" "$nome")
        case $q in
            vecchio|nuovo) visti="$visti $q" ;;
            *) fallisci "$contesto: $nome $q" ;;
        esac
    done
    if [ "$modo" = intero ]; then
        case "$visti" in
            *vecchio*nuovo*|*nuovo*vecchio*) fallisci "$contesto: insieme mescolato:$visti" ;;
        esac
        local avanzi
        avanzi=$(cd "$cartella" && ls -A | grep '^\.~scenario' | tr '\n' ' ')
        [ -z "$avanzi" ] || fallisci "$contesto: avanzi: $avanzi"
    fi
}

prepara() { # strumento cartella
    rm -rf "$2"
    mkdir -p "$2"
    cp "$lavoro/rif/$1_vecchio/"* "$2/"
    [ "$1" = genera ] && cp "$bin/genera_scenario" "$2/"
}

comando() { # strumento cartella
    if [ "$1" = genera ]; then echo "$2/genera_scenario"
    else echo "$bin/compila_scenario -o $2 $linea_b $treno_a"; fi
}

# The next run of one of the three tools, in turn.
riprendi() { # strumento cartella turno
    case $(($3 % 3)) in
        0) "$bin/mostra_scenario" "$2" >/dev/null 2>&1 ;;
        1) "$bin/compila_scenario" --controlla -o "$2" "$linea_b" "$treno_a" >/dev/null 2>&1 ;;
        2) if [ "$1" = genera ]; then "$2/genera_scenario" >/dev/null 2>&1
           else "$bin/compila_scenario" -o "$2" "$linea_b" "$treno_a" >/dev/null 2>&1; fi ;;
    esac
}

for strumento in genera compila; do
    cartella="$lavoro/prova_$strumento"
    for chiamata in rename renameat renameat2 link linkat unlink unlinkat; do
        n=1
        while :; do
            prepara "$strumento" "$cartella"
            # In a subshell, whose report of the killed job goes nowhere.
            # shellcheck disable=SC2046  # the folders hold no blanks
            (strace -f -qq -o /dev/null -e "trace=$chiamata" -e "inject=$chiamata:signal=SIGKILL:when=$n" \
                $(comando "$strumento" "$cartella"); echo $? >"$lavoro/stato") >/dev/null 2>&1
            stato=$(cat "$lavoro/stato")
            # strace ends with the status of its tracee: 137 when it was killed.
            [ $stato -eq 137 ] || break
            uccisioni=$((uccisioni + 1))
            contesto="$strumento ucciso alla chiamata $n di $chiamata"
            controlla "$strumento" "$cartella" singoli "$contesto"
            riprendi "$strumento" "$cartella" "$uccisioni"
            controlla "$strumento" "$cartella" intero "$contesto, dopo la ripresa (turno $((uccisioni % 3)))"
            n=$((n + 1))
        done
        [ $stato -eq 0 ] || fallisci "$strumento senza uccisione ($chiamata, $n) esce con $stato"
        controlla "$strumento" "$cartella" intero "$strumento non ucciso"
    done
    echo "$strumento: $uccisioni uccisioni finora"
done

echo "uccisioni: $uccisioni, guasti: $guasti"
[ $uccisioni -ge 10 ] || { echo "troppo poche uccisioni: strace non ha colpito"; exit 1; }
[ $guasti -eq 0 ]
