#!/usr/bin/env bash
# The zip for Windows users (make dist).
#
#   tools/distribuzione/crea_zip.sh WIN64_BUILD WIN32_BUILD ZIP COMPILA_SCENARIO
#
# Packs, under one folder scenario_builder/, what a Windows author needs and
# nothing about building on Linux: the three 64-bit programs, the three
# 32-bit ones in 32bit/, the Italian guide GUIDA.txt (UTF-8 with its BOM, so
# that every Notepad shows its accents), the authors' manuals of docs/ with
# CR LF line ends, and in esempi/ the complete example route of the
# reference as two documents named by the builder's rule, single-byte with
# CR LF, as Notepad saves "ANSI", and the built-in route's own documents as
# COMPILA_SCENARIO (a program of this machine) exports them. docs/sviluppo.md lists the same files;
# tests/windows/prova_strumenti_wine.sh checks the two agree.
set -euo pipefail

[[ $# -eq 4 ]] || {
    echo "uso: $0 WIN64_BUILD WIN32_BUILD ZIP COMPILA_SCENARIO" >&2
    exit 2
}
radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
win64="$(cd "$1" && pwd)"
win32="$(cd "$2" && pwd)"
zip_finale="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
compila="$4"

lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT
cartella="$lavoro/scenario_builder"
mkdir -p "$cartella/32bit" "$cartella/docs" "$cartella/esempi"

for programma in genera_scenario compila_scenario mostra_scenario; do
    cp "$win64/bin/$programma.exe" "$cartella/"
    cp "$win32/bin/$programma.exe" "$cartella/32bit/"
done

# Text with CR LF line ends, whatever the source had (LF, or already CR LF).
con_crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
manuali=(documenti compila_scenario mostra_scenario formati)
# A link to a page the zip does not hold (the README, the maintainers'
# manual) keeps its words and loses its target: "[words](../README.md)"
# becomes "words". Links between the zipped manuals, to anchors and to the
# web stay as they are.
senza_link_esterni() {
    local tenuti
    tenuti="$(IFS='|'; echo "${manuali[*]}")"
    perl -pe 's{\[([^\]]*)\]\((?!(?:'"$tenuti"')\.md(?:[#)])|#|https?:)[^)]*\)}{$1}g' "$1"
}
for manuale in "${manuali[@]}"; do
    senza_link_esterni "$radice/docs/$manuale.md" >"$lavoro/manuale"
    con_crlf "$lavoro/manuale" "$cartella/docs/$manuale.md"
    rm "$lavoro/manuale"
done
printf '\xef\xbb\xbf' >"$cartella/GUIDA.txt"
sed -e 's/\r$//' -e 's/$/\r/' "$radice/tools/distribuzione/GUIDA.txt" >>"$cartella/GUIDA.txt"

# The reference's complete route, from its own code blocks: what the
# reference states is what the samples hold.
blocco() {
    awk -v inizio="\`\`\`$1 percorso_completo" '$0 == inizio {dentro = 1; next}
        dentro && /^```/ {exit} dentro {print}' "$radice/docs/documenti.md"
}
for coppia in linea:Collina_linea.txt treno:Collina_2041-.txt; do
    blocco "${coppia%%:*}" >"$lavoro/esempio"
    [[ -s $lavoro/esempio ]] || {
        echo "crea_zip: docs/documenti.md non ha il blocco ${coppia%%:*} percorso_completo" >&2
        exit 1
    }
    con_crlf "$lavoro/esempio" "$cartella/esempi/${coppia#*:}"
    rm "$lavoro/esempio"
done

# The built-in route, byte for byte as the builder writes it, under the
# builder's own names.
mkdir -p "$lavoro/incorporati"
"$compila" --esporta-incorporati "$lavoro/incorporati" >/dev/null
cp "$lavoro/incorporati/linea.txt" "$cartella/esempi/Verzana_Lopri_linea.txt"
cp "$lavoro/incorporati/treno.txt" "$cartella/esempi/Verzana_Lopri_670-.txt"

rm -f "$zip_finale"
# -X: no Unix extra fields (owners, times beyond the DOS ones); -D: no
# entries for the folders themselves, only the files.
(cd "$lavoro" && zip -q -r -X -D "$zip_finale" scenario_builder)
echo "crea_zip: $zip_finale"
