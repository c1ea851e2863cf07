#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed programs run.
#
#   tests/installazione/prova_installazione.sh BUILD PREFIX
#
# Checks: the prefix holds exactly the three programs in bin/, the README in
# share/doc/scenario_builder/ and every manual of docs/ in its docs/ (the
# same bytes as the sources); no program misses a library; the installed builder writes
# its six files next to itself; the installed compila_scenario compiles a
# small route and the installed mostra_scenario shows it and the builder's
# scenario.
set -euo pipefail

radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fallisci() {
    echo "prova_installazione: FALLITO: $*" >&2
    exit 1
}
[[ $# -eq 2 ]] || fallisci "uso: $0 BUILD PREFIX"
build=$1 prefisso=$2

rm -rf "$prefisso"
cmake --install "$build" --prefix "$prefisso" >/dev/null || fallisci "cmake --install non riesce"

doc=share/doc/scenario_builder
attesi="$( {
    printf '%s\n' bin/compila_scenario bin/genera_scenario bin/mostra_scenario "$doc/README.md"
    for m in "$radice"/docs/*.md; do echo "$doc/docs/${m##*/}"; done
} | LC_ALL=C sort)"
presenti="$(cd "$prefisso" && find . -type f -printf '%P\n' | LC_ALL=C sort)"
[[ "$presenti" == "$attesi" ]] || fallisci "installati:
$presenti
attesi:
$attesi"
cmp -s "$radice/README.md" "$prefisso/$doc/README.md" || fallisci "README.md diverso"
for m in "$radice"/docs/*.md; do
    cmp -s "$m" "$prefisso/$doc/docs/${m##*/}" || fallisci "docs/${m##*/} diverso"
done
[[ -f $prefisso/$doc/docs/documenti.md && -f $prefisso/$doc/docs/formati.md ]] || fallisci "manuali mancanti"

bin="$prefisso/bin"
for p in genera_scenario compila_scenario mostra_scenario; do
    [[ -x $bin/$p ]] || fallisci "$bin/$p non eseguibile"
    ! ldd "$bin/$p" | grep -q "not found" || fallisci "$p: librerie mancanti: $(ldd "$bin/$p" | grep "not found")"
done

# The builder writes next to its own executable.
"$bin/genera_scenario" >/dev/null || fallisci "genera_scenario installato: stato $?"
for f in Verzana_Lopri_670_scheda_treno.txt Verzana_Lopri_670_rallentamenti.txt Verzana_Lopri_670_note.txt \
    Verzana_Lopri_linea.dat Verzana_Lopri_670.sim Verzana_Lopri_670.dat; do
    [[ -f $bin/$f ]] || fallisci "genera_scenario installato non ha scritto $f"
done
# 2141 cells of 15 bytes: the built-in line is 100000 m, plus 7000 m.
[[ "$(stat -c %s "$bin/Verzana_Lopri_670.dat")" == 32115 ]] || fallisci "Verzana_Lopri_670.dat non ha 32115 byte"

# The README's small route (5000 m plus 7000 m: 241 cells).
lavoro="$prefisso/prova"
mkdir -p "$lavoro/scenario"
crlf() { printf '%s\r\n' "$@"; }
crlf '[generale]' 'lunghezza percorso,    5000' 'progressiva chilometrica uno,    0,    0,    0' \
    'ripetizione segnali 4 codici,    0,    0' '[curve]' 'curvas4,  1200,  300' '[pendenze]' 'pendenza,   0,    0' \
    'pendenza,  2000,   5' 'pendenza,  3500,   0' '[cartelli]' \
    'indicatori_vmax,  1000,  100,  100,  100,  0,  100,  100,  100,  0' '[indicazioni]' \
    'cartello_indicatore,  1500,   (Bivio)(Prova)' '[fine]' >"$lavoro/linea.txt"
crlf '[generale]' 'numero vetture,    6' 'percentuale massa frenata,    120' 'orologio,    8  15  0' \
    '[aderenze]' 'aderenza,       0,    85' '[vel_limite]' 'velocita,       0,   100' 'velocita,    3000,    80' \
    '[stazioni]' 'stazione,     500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,15, 0, Monte Alto' \
    'stazione,    4500, 12,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,20, 0, Valle Bassa' \
    '[rallentamenti]' 'rallentamento,    3000,   60,  400,  0,  0,  0' '[segnali]' \
    'segnale,    2000,   2, 4, 1,  0, 0,    2,  2,1,1, 0' 'segnale,    3800,   2, 4, 1,  0, 0,    2,  2,1,1, 0' \
    '[fine]' >"$lavoro/treno.txt"
esito="$(cd "$lavoro" && "$bin/compila_scenario" linea.txt treno.txt -o scenario)" ||
    fallisci "compila_scenario installato: stato $?"
[[ $esito == "compilato senza errori: celle 241, stazioni 2, segnali 2, punti di codice posati dal compilatore: 5; scritti in 'scenario': Verzana_Lopri_linea.dat, Verzana_Lopri_670.sim, Verzana_Lopri_670.dat" ]] ||
    fallisci "compila_scenario installato: $esito"
[[ "$(stat -c %s "$lavoro/scenario/Verzana_Lopri_670.dat")" == $((241 * 15)) ]] ||
    fallisci "compila_scenario installato: Verzana_Lopri_670.dat non ha 241 celle"

elenco="$("$bin/mostra_scenario" "$lavoro/scenario")" || fallisci "mostra_scenario installato: stato $?"
grep -q "^Scenario 'Verzana_Lopri', treno '670'" <<<"$elenco" || fallisci "mostra_scenario installato: $elenco"
grep -q "stazione 'Valle Bassa'" <<<"$elenco" || fallisci "mostra_scenario installato non mostra Valle Bassa"
"$bin/mostra_scenario" "$bin" --json >/dev/null || fallisci "mostra_scenario installato sullo scenario del generatore"
echo "prova_installazione: ok: $prefisso"
