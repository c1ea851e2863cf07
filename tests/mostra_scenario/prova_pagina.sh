#!/usr/bin/env bash
# The page of the built-in scenario in a real browser, headless: the rendered
# document must hold one label per station and one marker per signal of the
# built-in documents, the console must stay silent, and the page must load
# nothing from outside. The screenshot stays as the test's artifact.
#
#   prova_pagina.sh BIN ARTEFATTI
#     BIN        the folder with genera_scenario and mostra_scenario
#     ARTEFATTI  where mostra_scenario.png (1440 px wide), mostra_scenario_stretta.png
#                (800 px), pagina.html and dom.html are kept
#
# Installs Debian's chromium (through tools/installa_dipendenze.sh) when missing.
set -euo pipefail
bin="$1"
artefatti="$2"
radice="$(cd "$(dirname "$0")/../.." && pwd)"

if ! command -v chromium >/dev/null 2>&1; then
  "$radice/tools/installa_dipendenze.sh" chromium
fi

lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT
mkdir -p "$artefatti"
rm -f "$artefatti/mostra_scenario.png" "$artefatti/mostra_scenario_stretta.png" "$artefatti/dom.html" "$artefatti/pagina.html"

cp "$bin/genera_scenario" "$lavoro/"
(cd "$lavoro" && ./genera_scenario >/dev/null)
"$bin/mostra_scenario" "$lavoro" --html "$artefatti/pagina.html" >/dev/null

guasto() {
  echo "prova_pagina: $*" >&2
  exit 1
}

# Self-contained: no script, no link, no source, no address but the SVG and XHTML namespaces.
pagina="$artefatti/pagina.html"
if grep -qi '<script' "$pagina"; then guasto "la pagina contiene uno script"; fi
if grep -qiE '(src|href)=' "$pagina"; then guasto "la pagina carica una risorsa esterna"; fi
if grep -o 'https\?://[^"]*' "$pagina" | grep -qvE '^http://www.w3.org/(2000/svg|1999/xhtml)$'; then
  guasto "la pagina nomina un indirizzo esterno"
fi

browser() {
  local profilo
  profilo="$(mktemp -d "$lavoro/profilo.XXXXXX")"
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profilo" "$@"
}

browser --enable-logging=stderr --v=0 --dump-dom "file://$pagina" >"$artefatti/dom.html" 2>"$lavoro/console.txt" ||
  guasto "chromium --dump-dom non riuscito: $(tail -5 "$lavoro/console.txt")"
browser --screenshot="$artefatti/mostra_scenario.png" --window-size=1440,1500 "file://$pagina" \
  >/dev/null 2>"$lavoro/schermata.txt" || guasto "chromium --screenshot non riuscito: $(tail -5 "$lavoro/schermata.txt")"
browser --screenshot="$artefatti/mostra_scenario_stretta.png" --window-size=800,1100 "file://$pagina" \
  >/dev/null 2>"$lavoro/schermata.txt" || guasto "chromium --screenshot non riuscito: $(tail -5 "$lavoro/schermata.txt")"

if grep -q ':CONSOLE' "$lavoro/console.txt"; then
  guasto "messaggi nella console: $(grep ':CONSOLE' "$lavoro/console.txt")"
fi
[ -s "$artefatti/mostra_scenario.png" ] || guasto "nessuna schermata"
[ -s "$artefatti/mostra_scenario_stretta.png" ] || guasto "nessuna schermata stretta"

# The built-in train description has 12 station lines and 37 signal lines; every
# signal finds a free cell.
stazioni="$(grep -o 'class="etichetta-stazione"' "$artefatti/dom.html" | wc -l)"
segnali="$(grep -o '<g class="segnale">' "$artefatti/dom.html" | wc -l)"
[ "$stazioni" -eq 12 ] || guasto "etichette di stazione: $stazioni invece di 12"
[ "$segnali" -eq 37 ] || guasto "segnali: $segnali invece di 37"
grep -q '<polyline class="binario"' "$artefatti/dom.html" || guasto "manca la pianta della linea"
# Every layer of the diagram is in the rendered document.
for strato in 'class="curva-destra"' 'class="curva-sinistra"' 'class="montagna"' '<polyline class="pendenza"' \
  '<polyline class="quota"' '<polyline class="velocita"' '<polyline class="aderenza"' 'class="etichetta-cartello"' \
  'class="orario-stazione"' 'class="codice codice-documento"' 'class="etichetta-fine-linea"' 'class="voce-legenda"'; do
  grep -q "$strato" "$artefatti/dom.html" || guasto "manca lo strato $strato"
done
echo "prova_pagina: 12 stazioni, 37 segnali, ogni strato, console silenziosa; schermate in $artefatti/mostra_scenario.png e mostra_scenario_stretta.png"
