#!/usr/bin/env bash
# The zip for Windows users (make dist).
#
#   tools/distribuzione/crea_zip.sh WIN64_BUILD WIN32_BUILD ZIP
#
# Packs, under one folder scenario_builder/: the three 64-bit programs, the
# 32-bit builder in 32bit/, the README and the manuals of docs/ with CR LF
# line ends, and the Italian note LEGGIMI.txt. docs/sviluppo.md lists the
# same files; tests/windows/prova_strumenti_wine.sh checks the two agree.
set -euo pipefail

[[ $# -eq 3 ]] || {
    echo "uso: $0 WIN64_BUILD WIN32_BUILD ZIP" >&2
    exit 2
}
radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
win64="$(cd "$1" && pwd)"
win32="$(cd "$2" && pwd)"
zip_finale="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"

lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT
cartella="$lavoro/scenario_builder"
mkdir -p "$cartella/32bit" "$cartella/docs"

for programma in genera_scenario compila_scenario mostra_scenario; do
    cp "$win64/bin/$programma.exe" "$cartella/"
done
cp "$win32/bin/genera_scenario.exe" "$cartella/32bit/"

# Text with CR LF line ends, whatever the source had (LF, or already CR LF).
con_crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
con_crlf "$radice/README.md" "$cartella/README.md"
for manuale in "$radice"/docs/*.md; do
    con_crlf "$manuale" "$cartella/docs/${manuale##*/}"
done
con_crlf "$radice/tools/distribuzione/LEGGIMI.txt" "$cartella/LEGGIMI.txt"

rm -f "$zip_finale"
# -X: no Unix extra fields (owners, times beyond the DOS ones); -D: no
# entries for the folders themselves, only the files.
(cd "$lavoro" && zip -q -r -X -D "$zip_finale" scenario_builder)
echo "crea_zip: $zip_finale"
