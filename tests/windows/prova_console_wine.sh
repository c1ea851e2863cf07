#!/usr/bin/env bash
# compila_scenario.exe in a console of its own, as Explorer starts it when
# files are dropped on it: wine's console window on a virtual X display, no
# test hook. Checks that the program finds that it owns its console, writes
# the files beside the line document (it is started in another folder),
# takes the two documents given train first, waits for Enter with "Premi
# Invio per chiudere" and ends once Enter comes; and leaves a screenshot of
# the console, with its accented messages, for a person to look at.
#
#   tests/windows/prova_console_wine.sh WIN64_BUILD
#
# Everything it makes stays in WIN64_BUILD/prova_console/; the screenshot is
# WIN64_BUILD/prova_console/console.png.
set -euo pipefail

radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
questo="$radice/tests/windows/prova_console_wine.sh"
fallisci() {
    echo "prova_console_wine: FALLITO: $*" >&2
    exit 1
}

if [[ ${1:-} != --dentro-x ]]; then
    [[ $# -eq 1 ]] || fallisci "uso: $0 WIN64_BUILD"
    "$radice/tools/installa_dipendenze.sh" wine wine64 xvfb xauth xdotool imagemagick
    win64="$(cd "$1" && pwd)"
    [[ -f $win64/bin/compila_scenario.exe ]] || fallisci "$win64/bin/compila_scenario.exe non esiste: make windows"
    exec xvfb-run -a -s "-screen 0 1024x600x24" "$questo" --dentro-x "$win64" </dev/null
fi

win64=$2
lavoro="$win64/prova_console"
export WINEPREFIX="$lavoro/prefisso" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="${HOME:-$lavoro}"
if [[ ! -f $WINEPREFIX/.pronto ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$lavoro"
    wineboot -i >"$lavoro/wineboot.log" 2>&1 || fallisci "wineboot: vedi $lavoro/wineboot.log"
    wineserver -w
    touch "$WINEPREFIX/.pronto"
fi
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

d="$lavoro/Documenti è più"
rm -rf "$d" "$lavoro/altrove"
mkdir -p "$d" "$lavoro/altrove"
# A misspelt keyword with the Latin-1 letter 0xE8, a board text saved in UTF-8.
printf '%s\r\n' '[generale]' 'lunghezza percorso, 10000' '[pendenze]' "pend$(printf '\xe8')nza, 500, 2" \
    '[indicazioni]' "cartello_indicatore, 2000, (Citt$(printf '\xc3\xa0'))" '[fine]' >"$d/Valle_linea.txt"
printf '%s\r\n' '[generale]' '[stazioni]' 'stazione, 1000, 12, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 30, 0, Prova' \
    '[fine]' >"$d/Valle_12-.txt"
dw="Z:${d//\//\\}"

cd "$lavoro/altrove"
wine wineconsole "Z:${win64//\//\\}\\bin\\compila_scenario.exe" "$dw\\Valle_12-.txt" "$dw\\Valle_linea.txt" &
pid=$!
# The files appear; the console stays open, waiting.
for _ in $(seq 60); do
    [[ -f $d/Valle_12.dat ]] && break
    sleep 1
done
sleep 3
import -window root "$lavoro/console.png"
[[ -f $d/Valle_linea.dat && -f $d/Valle_12.sim && -f $d/Valle_12.dat ]] ||
    fallisci "i file non sono accanto al documento della linea: $(ls "$d")"
[[ -z "$(ls "$lavoro/altrove")" ]] || fallisci "file nella cartella di avvio: $(ls "$lavoro/altrove")"
kill -0 "$pid" 2>/dev/null || fallisci "il programma non ha atteso Invio"
xdotool key Return
for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
done
! kill -0 "$pid" 2>/dev/null || fallisci "il programma non è finito dopo Invio"
echo "prova_console_wine: ok: console propria, file accanto alla linea, attesa di Invio; schermata in $lavoro/console.png"
