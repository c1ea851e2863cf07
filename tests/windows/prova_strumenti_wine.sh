#!/usr/bin/env bash
# The authors' tools for Windows, and the zip for Windows users, under wine.
#
#   tests/windows/prova_strumenti_wine.sh LINUX_BUILD WIN64_BUILD WIN32_BUILD ZIP
#
# LINUX_BUILD holds bin/genera_scenario, bin/compila_scenario,
# bin/mostra_scenario and bin/fuzz_semi (which writes the built-in
# documents); WIN64_BUILD and WIN32_BUILD the cross-compiled bin/*.exe; ZIP
# is what make dist made. Checks:
#  - each tool .exe is a console program that needs no DLL beyond the
#    system's, with its manifest (asInvoker, UTF-8 as its code page, DPI
#    aware) and its version information;
#  - compila_scenario.exe (64- and 32-bit) on the built-in documents, a small
#    route with a degree sign in a board text, and broken documents: the same
#    status, standard output, standard error and files, byte for byte, as the
#    Linux tool; the same JSON (but for the separator of the paths in
#    file_scritti, the system's own); the documents left as they were;
#  - documents and an output folder named with letters outside the system's
#    code page, given as full paths;
#  - a read-only .sim, and a .dat held open by a program that shares it with
#    nobody: compila_scenario.exe stops with status 2 and the Italian
#    reason, and the earlier set stays byte for byte; let go, a run goes in;
#  - mostra_scenario.exe on the scenarios the Linux tool built: the same
#    listing, JSON, page and drawing, comparison, and errors for spoiled
#    files, as the Linux tool; a page in a folder outside the code page;
#  - the zip holds exactly the files docs/sviluppo.md lists, its text files end
#    their lines in CR LF, and its programs, unpacked into a folder named
#    with blanks and accents, write what the Linux programs write.
# Everything it makes stays in WIN64_BUILD/prova_strumenti/.
set -euo pipefail

radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

passo() { echo "prova_strumenti_wine: $*"; }
fallisci() {
    echo "prova_strumenti_wine: FALLITO: $*" >&2
    exit 1
}
verifiche=0
verificato() {
    verifiche=$((verifiche + 1))
    echo "prova_strumenti_wine: ok: $*"
}

[[ $# -eq 4 ]] || fallisci "uso: $0 LINUX_BUILD WIN64_BUILD WIN32_BUILD ZIP"
linux="$(cd "$1" && pwd)"
win64="$(cd "$2" && pwd)"
win32="$(cd "$3" && pwd)"
zip_dist="$(cd "$(dirname "$4")" && pwd)/$(basename "$4")"

inizio=$SECONDS
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
"$radice/tools/installa_dipendenze.sh" g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386 zip unzip
passo "installazione: $((SECONDS - inizio)) s"

for p in genera_scenario compila_scenario mostra_scenario fuzz_semi; do
    [[ -x $linux/bin/$p ]] || fallisci "$linux/bin/$p non esiste"
done
for p in "$win64"/bin/{genera,compila,mostra}_scenario.exe "$win32"/bin/{genera,compila,mostra}_scenario.exe "$zip_dist"; do
    [[ -f $p ]] || fallisci "$p non esiste: make windows dist"
done

# ------------------------------------------------------------ the .exe files

controlla_strumento() {
    local exe=$1 triplo=$2 nome intestazione risorse manifesto dll estranee=""
    nome="$(basename "$exe" .exe)"
    intestazione="$("$triplo-objdump" -p "$exe")"
    grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]+\(Windows CUI\)' <<<"$intestazione" ||
        fallisci "$exe non è un programma per la console"
    while read -r dll; do
        grep -Eiqx '(kernel32|user32|gdi32|msvcrt|advapi32|shell32|ntdll)\.dll' <<<"$dll" || estranee+=" $dll"
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$intestazione")
    [[ -z $estranee ]] || fallisci "$exe chiede DLL che il sistema non ha:$estranee"
    risorse="$("$triplo-windres" -i "$exe" -O rc 2>&1)" || fallisci "$triplo-windres non legge $exe: $risorse"
    manifesto="$(sed -n '/^1 24 \/\* RT_MANIFEST \*\/$/,/^END$/p' <<<"$risorse" | sed -n 's/^  "\(.*\)"$/\1/p' |
        sed 's/""/"/g; s/\\n$//')"
    local voce
    for voce in '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' \
        '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
        '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' \
        '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'; do
        grep -qF "$voce" <<<"$manifesto" || fallisci "il manifesto di $exe non ha $voce"
    done
    # The file properties show the version the Linux tool prints (the same
    # header makes both): "compila_scenario 1.1" gives 1.1 and 1.1.0.0.
    local versione
    versione="$("$linux/bin/$nome" --versione | sed -n "s/^$nome //p")"
    [[ $versione =~ ^[0-9]+\.[0-9]+$ ]] || fallisci "$nome --versione: '$versione'"
    for voce in "\"OriginalFilename\", \"$nome.exe\"" "\"InternalName\", \"$nome\"" \
        "\"FileVersion\", \"$versione.0.0\"" "\"ProductVersion\", \"$versione\""; do
        grep -qF "VALUE $voce" <<<"$risorse" || fallisci "le informazioni di versione di $exe non hanno $voce"
    done
    verificato "$(basename "$(dirname "$(dirname "$exe")")")/bin/$nome.exe: console, solo DLL di sistema," \
        "manifesto (asInvoker, UTF-8, DPI, percorsi lunghi), versione come --versione"
}
for t in compila_scenario mostra_scenario; do
    controlla_strumento "$win64/bin/$t.exe" x86_64-w64-mingw32
    controlla_strumento "$win32/bin/$t.exe" i686-w64-mingw32
done

# ------------------------------------------------------------ wine

lavoro="$win64/prova_strumenti"
export WINEPREFIX="$lavoro/prefisso" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="${HOME:-$lavoro}"
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/.pronto || ! -f $WINEPREFIX/drive_c/windows/syswow64/kernel32.dll ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$lavoro"
    wineboot -i >"$lavoro/wineboot.log" 2>&1 || fallisci "wineboot: vedi $lavoro/wineboot.log"
    wineserver -w
    touch "$WINEPREFIX/.pronto"
fi
# One wine server for the whole test, rather than one per process.
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
inizio_wine=$SECONDS

rm -rf "$lavoro/documenti" "$lavoro/casi" "$lavoro/mostra" "$lavoro/zip"
mkdir -p "$lavoro/documenti"

# A program as a process in folder $1: its status, standard output and
# standard error go to $2.status, $2.out, $2.err.
esegui() {
    local cartella=$1 esito=$2
    shift 2
    local stato=0
    (cd "$cartella" && "$@") >"$esito.out" 2>"$esito.err" </dev/null || stato=$?
    echo "$stato" >"$esito.status"
}

# The same bytes in the two files, or the test fails naming what differs.
uguali() {
    cmp -s "$1" "$2" || fallisci "$3: $1 e $2 differiscono: $(diff <(od -c "$1" | head -20) <(od -c "$2" | head -20) | head -10)"
}

# The file names in folder $1, sorted, each followed by a blank.
contenuto() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }

# Folders $1 and $2 hold the same files with the same bytes.
stesse_cartelle() {
    [[ "$(contenuto "$1")" == "$(contenuto "$2")" ]] ||
        fallisci "$3: $1 ha [$(contenuto "$1")], $2 ha [$(contenuto "$2")]"
    local f
    for f in "$1"/*; do
        [[ -e $f ]] || continue
        uguali "$f" "$2/$(basename "$f")" "$3"
    done
}

# ------------------------------------------------------------ the documents

"$linux/bin/fuzz_semi" "$lavoro/documenti" 2>/dev/null || {
    mkdir -p "$lavoro/documenti/catena" "$lavoro/documenti/lettore_campi"
    "$linux/bin/fuzz_semi" "$lavoro/documenti"
}
d="$lavoro/documenti"
cp "$d/lettore_campi/linea_incorporata" "$d/linea_incorporata.txt"
cp "$d/lettore_campi/treno_incorporato" "$d/treno_incorporato.txt"
crlf() { printf '%s\r\n' "$@"; }
# A 5 km route; its indication board's text ends in the degree sign 0xB0.
crlf '[generale]' 'lunghezza percorso,    5000' 'progressiva chilometrica uno,    0,    0,    0' \
    'ripetizione segnali 4 codici,    0,    0' '[curve]' 'curvas4,  1200,  300' '[pendenze]' 'pendenza,   0,    0' \
    'pendenza,  2000,   5' 'pendenza,  3500,   0' '[cartelli]' \
    'indicatori_vmax,  1000,  100,  100,  100,  0,  100,  100,  100,  0' '[indicazioni]' \
    "cartello_indicatore,  1500,   (Bivio)(20$(printf '\xb0'))" '[fine]' >"$d/linea_piccola.txt"
treno_piccolo() {
    crlf '[generale]' 'numero vetture,    6' 'percentuale massa frenata,    120' 'orologio,    8  15  0' \
        '[aderenze]' 'aderenza,       0,    85' '[vel_limite]' 'velocita,       0,   100' 'velocita,    3000,    80' \
        '[stazioni]' 'stazione,     500,  8,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,15, 0, Monte Alto' \
        "stazione,    $1, 12,  400,  0, 0, 0,  0,0,0,  0,0,0,  0,   8,20, 0, Valle Bassa" \
        '[rallentamenti]' 'rallentamento,    3000,   60,  400,  0,  0,  0' '[segnali]' \
        "segnale,    $2,   2, 4, 1,  0, 0,    2,  2,1,1, 0" 'segnale,    3800,   2, 4, 1,  0, 0,    2,  2,1,1, 0' \
        '[fine]'
}
treno_piccolo 4500 2000 >"$d/treno_piccolo.txt"
treno_piccolo 4520 2000 >"$d/treno_4520.txt"  # errore 8, the files still written
treno_piccolo 4500 0 >"$d/treno_cella_1.txt"   # a signal in cell 1: the identity slot, 1250
crlf '[curve]' 'curvas4,  1200,  300' '[fine]' >"$d/linea_senza_generale.txt" # no cells: nothing written
: >"$d/vuoto.txt"
# A keyword misspelt with the Latin-1 byte 0xE8: a warning quoting it.
sed "s/^pendenza,  2000/pend$(printf '\xe8')nza,  2000/" "$d/linea_piccola.txt" >"$d/linea_latin1.txt"
printf '[\0g\0e\0n\0' >"$d/utf16.txt"
# The small route's line as Notepad saves it as "Unicode" (with its mark) and
# as UTF-8: the degree sign becomes U+00B0, and converted back the byte B0.
{ printf '\xff\xfe'; iconv -f WINDOWS-1252 -t UTF-16LE "$d/linea_piccola.txt"; } >"$d/linea_utf16.txt"
iconv -f WINDOWS-1252 -t UTF-8 "$d/linea_piccola.txt" >"$d/linea_utf8.txt"

# name | line | train | options
casi_compila=(
    "incorporati|linea_incorporata.txt|treno_incorporato.txt|"
    "incorporati_senza_profilo|linea_incorporata.txt|treno_incorporato.txt|--senza-profilo"
    "nome_e_treno|linea_incorporata.txt|treno_incorporato.txt|--nome Prova --treno 12"
    "piccola_con_gradi|linea_piccola.txt|treno_piccolo.txt|"
    "stazione_fuori_griglia|linea_piccola.txt|treno_4520.txt|"
    "parola_latin1|linea_latin1.txt|treno_piccolo.txt|"
    "parola_latin1_controllo|linea_latin1.txt|treno_piccolo.txt|--controlla"
    "stazione_fuori_griglia_scrivi_sempre|linea_piccola.txt|treno_4520.txt|--scrivi-sempre"
    "identita_occupata|linea_piccola.txt|treno_cella_1.txt|"
    "identita_occupata_scrivi_sempre|linea_piccola.txt|treno_cella_1.txt|--scrivi-sempre"
    "senza_generale|linea_senza_generale.txt|treno_piccolo.txt|"
    "documento_vuoto|linea_piccola.txt|vuoto.txt|"
    "documento_utf16|utf16.txt|treno_piccolo.txt|"
    "gemello_utf16|linea_utf16.txt|treno_piccolo.txt|"
    "gemello_utf8_convertito|linea_utf8.txt|treno_piccolo.txt|--converti-utf8"
    "ordine_inverso|treno_piccolo.txt|linea_piccola.txt|"
    "documento_mancante|manca.txt|treno_piccolo.txt|"
    "nome_con_barra|linea_piccola.txt|treno_piccolo.txt|--nome a\\b"
    "opzione_ignota|linea_piccola.txt|treno_piccolo.txt|--ignota"
)

# One run of compila_scenario ($2: the program) in a fresh folder $1 with
# copies of the documents, words and then JSON.
compila_in() {
    local cartella=$1 programma=$2 linea=$3 treno=$4 opzioni=$5 modo
    mkdir -p "$cartella"
    for modo in parole json; do
        rm -rf "$cartella/$modo"
        mkdir -p "$cartella/$modo/uscita"
        cp "$d/$linea" "$d/$treno" "$cartella/$modo/" 2>/dev/null || true
        local extra=()
        [[ $modo == json ]] && extra=(--json)
        # shellcheck disable=SC2086
        esegui "$cartella/$modo" "$cartella/$modo.esito" $programma "$linea" "$treno" -o uscita $opzioni "${extra[@]}"
    done
}

# The tools join a folder and a scenario file's name with the system's
# separator: a Windows output with "/" there, and only there (a backslash
# right before a scenario file's name), for comparing with Linux. In JSON
# the backslash is written doubled.
con_barre() { sed -E 's#\\((Verzana_Lopri|Prova)_)#/\1#g' "$1"; }
json_con_barre() { sed -E 's#\\\\((Verzana_Lopri|Prova)_)#/\1#g' "$1"; }

for caso in "${casi_compila[@]}"; do
    IFS='|' read -r nome linea treno opzioni <<<"$caso"
    base="$lavoro/casi/compila/$nome"
    compila_in "$base/linux" "$linux/bin/compila_scenario" "$linea" "$treno" "$opzioni"
    for classe in 64 32; do
        eval "cartella_win=\$win$classe"
        compila_in "$base/win$classe" "wine $cartella_win/bin/compila_scenario.exe" "$linea" "$treno" "$opzioni"
        for modo in parole json; do
            uguali "$base/linux/$modo.esito.status" "$base/win$classe/$modo.esito.status" \
                "compila_scenario $nome ($modo, $classe bit): stato"
            uguali "$base/linux/$modo.esito.err" <(con_barre "$base/win$classe/$modo.esito.err") \
                "compila_scenario $nome ($modo, $classe bit): stderr"
            if [[ $modo == json ]]; then
                uguali "$base/linux/json.esito.out" <(json_con_barre "$base/win$classe/json.esito.out") \
                    "compila_scenario $nome (JSON, $classe bit)"
            else
                uguali "$base/linux/parole.esito.out" <(con_barre "$base/win$classe/parole.esito.out") \
                    "compila_scenario $nome ($classe bit): stdout"
            fi
            stesse_cartelle "$base/linux/$modo/uscita" "$base/win$classe/$modo/uscita" \
                "compila_scenario $nome ($modo, $classe bit): file scritti"
            for f in "$linea" "$treno"; do
                [[ -f $d/$f ]] || continue
                uguali "$d/$f" "$base/win$classe/$modo/$f" "compila_scenario $nome: il documento $f"
            done
        done
    done
    verificato "compila_scenario $nome: stato $(cat "$base/linux/parole.esito.status")," \
        "$(contenuto "$base/linux/parole/uscita" | wc -w) file, come su Linux (64 e 32 bit, parole e JSON)"
done

# What the cases must show, worked out from the documents (not from Linux).
attendi() {
    local caso=$1 stato=$2 file=$3 testo=$4 base="$lavoro/casi/compila/$1"
    [[ "$(cat "$base/win64/parole.esito.status")" == "$stato" ]] ||
        fallisci "compila_scenario $caso: stato $(cat "$base/win64/parole.esito.status"), atteso $stato"
    [[ "$(contenuto "$base/win64/parole/uscita" | wc -w)" == "$file" ]] ||
        fallisci "compila_scenario $caso: file scritti [$(contenuto "$base/win64/parole/uscita")], attesi $file"
    grep -qF -- "$testo" "$base/win64/parole.esito.out" "$base/win64/parole.esito.err" ||
        fallisci "compila_scenario $caso: manca «$testo»"
}
attendi incorporati 0 3 "compilato senza errori"
attendi incorporati_senza_profilo 0 2 "compilato senza errori"
attendi piccola_con_gradi 0 3 "compilato senza errori: celle 241, stazioni 2, segnali 2, punti di codice posati dal compilatore: 5"
attendi stazione_fuori_griglia 1 0 "treno_4520.txt:12:14: errore 8: posizione della stazione non multipla di 50 (posizione 4520 m)"
attendi stazione_fuori_griglia_scrivi_sempre 1 3 "treno_4520.txt:12:14: errore 8"
attendi parola_latin1 0 3 "linea_latin1.txt:9:1: avviso: 'pend$(printf '\xc3\xa8')nza' non è una parola chiave"
attendi parola_latin1_controllo 0 0 "'pend$(printf '\xc3\xa8')nza'"
attendi identita_occupata 1 0 "errore 1250"
attendi identita_occupata_scrivi_sempre 1 0 "1250"
attendi senza_generale 1 0 "errore"
attendi documento_vuoto 2 0 "vuoto.txt"
attendi documento_utf16 1 0 "utf16.txt: avviso: il documento è salvato in UTF-16 (nel Blocco note: «Unicode»)"
attendi gemello_utf16 0 3 "linea_utf16.txt: avviso: il documento è salvato in UTF-16 (nel Blocco note: «Unicode»)"
attendi gemello_utf8_convertito 0 3 "linea_utf8.txt: avviso: il documento è salvato in UTF-8 (nel Blocco note: «UTF-8»)"
attendi ordine_inverso 0 3 "avviso: i due documenti erano in ordine inverso: 'linea_piccola.txt' è la descrizione della linea"
# The converted documents and the documents in reverse order compile to the
# very bytes of the single-byte documents in their order.
for caso in gemello_utf16 gemello_utf8_convertito ordine_inverso; do
    for classe in 64 32; do
        stesse_cartelle "$lavoro/casi/compila/piccola_con_gradi/linux/parole/uscita" \
            "$lavoro/casi/compila/$caso/win$classe/parole/uscita" "compila_scenario $caso ($classe bit)"
    done
done
verificato "compila_scenario.exe: UTF-16, UTF-8 con --converti-utf8 e documenti in ordine inverso danno i byte" \
    "dei documenti a un byte (64 e 32 bit)"
attendi documento_mancante 2 0 "manca.txt"
[[ "$(cat "$lavoro/casi/compila/nome_e_treno/win64/parole.esito.status")" == 0 &&
    -f $lavoro/casi/compila/nome_e_treno/win64/parole/uscita/Prova_12.sim ]] ||
    fallisci "compila_scenario --nome Prova --treno 12 non ha scritto Prova_12.sim"
verificato "compila_scenario.exe: stati, messaggi e file attesi per ogni caso"

# Letters outside the system's code page, in full Windows paths.
fuori="$lavoro/casi/Łódź è 東京"
mkdir -p "$fuori/uscita"
cp "$d/linea_incorporata.txt" "$fuori/linea ß.txt"
cp "$d/treno_incorporato.txt" "$fuori/treno ß.txt"
fuori_win="Z:${fuori//\//\\}"
esegui "$lavoro" "$lavoro/casi/fuori" wine "$win64/bin/compila_scenario.exe" "$fuori_win\\linea ß.txt" \
    "$fuori_win\\treno ß.txt" -o "$fuori_win\\uscita"
[[ "$(cat "$lavoro/casi/fuori.status")" == 0 ]] ||
    fallisci "compila_scenario.exe in $fuori: stato $(cat "$lavoro/casi/fuori.status"): $(cat "$lavoro/casi/fuori.err")"
stesse_cartelle "$lavoro/casi/compila/incorporati/linux/parole/uscita" "$fuori/uscita" "compila_scenario.exe in $fuori"
uguali "$d/linea_incorporata.txt" "$fuori/linea ß.txt" "il documento in $fuori"
esegui "$lavoro" "$lavoro/casi/fuori_json" wine "$win32/bin/compila_scenario.exe" "$fuori_win\\linea ß.txt" \
    "$fuori_win\\manca ß.txt" -o "$fuori_win\\uscita"
grep -qF "manca ß.txt" "$lavoro/casi/fuori_json.err" ||
    fallisci "compila_scenario.exe (32 bit) non nomina il documento mancante in $fuori: $(cat "$lavoro/casi/fuori_json.err")"
verificato "compila_scenario.exe: documenti e cartella di uscita in '$fuori_win'"

# ------------------------------------------------------------ a file in the way

# An earlier build in the output folder with a read-only .sim, then with the
# .dat held open by another program that shares it with nobody: each run of
# compila_scenario.exe on another line stops before writing anything, with
# status 2 and the Italian reason, and leaves the earlier set byte for byte.
# Then, the file let go, a run goes through.
intralcio="$lavoro/casi/intralcio"
rm -rf "$intralcio" && mkdir -p "$intralcio/prima"
sed 's/^lunghezza percorso,    100000/lunghezza percorso,    99000/' "$d/linea_incorporata.txt" >"$intralcio/linea_corta.txt"
cp "$d/treno_incorporato.txt" "$intralcio/treno.txt"
"$linux/bin/compila_scenario" -o "$intralcio/prima" "$d/linea_incorporata.txt" "$d/treno_incorporato.txt" >/dev/null 2>&1 ||
    fallisci "compila_scenario (Linux) sui documenti incorporati"
insieme_di_prima() {  # $1: what is being tried
    local f
    for f in "$intralcio/prima"/*; do uguali "$f" "$intralcio/uscita/$(basename "$f")" "$1"; done
    [[ -z "$(find "$intralcio/uscita" -name '.~scenario*')" ]] || fallisci "$1: file temporanei rimasti"
}
rm -rf "$intralcio/uscita" && cp -r "$intralcio/prima" "$intralcio/uscita"
chmod a-w "$intralcio/uscita/Verzana_Lopri_670.sim"
esegui "$intralcio" "$intralcio/sola_lettura" wine "$win64/bin/compila_scenario.exe" linea_corta.txt treno.txt -o uscita
chmod u+w "$intralcio/uscita/Verzana_Lopri_670.sim"
[[ "$(cat "$intralcio/sola_lettura.status")" == 2 ]] ||
    fallisci "un .sim di sola lettura: stato $(cat "$intralcio/sola_lettura.status")"
grep -qF "Verzana_Lopri_670.sim': Access denied. (il file è di sola lettura" "$intralcio/sola_lettura.err" ||
    fallisci "un .sim di sola lettura: $(cat "$intralcio/sola_lettura.err")"
insieme_di_prima "un .sim di sola lettura"
verificato "compila_scenario.exe: un .sim di sola lettura lascia la build di prima, stato 2"

rm -f "$intralcio/pronto" "$intralcio/basta"
(cd "$intralcio/uscita" && wine "$win64/prove/tieni_aperto.exe" Verzana_Lopri_670.dat ..\\pronto ..\\basta) &
tenuto=$!
for _ in $(seq 1 300); do [[ -e $intralcio/pronto ]] && break; sleep 0.1; done
[[ -e $intralcio/pronto ]] || fallisci "tieni_aperto.exe non ha aperto il file"
esegui "$intralcio" "$intralcio/aperto" wine "$win64/bin/compila_scenario.exe" linea_corta.txt treno.txt -o uscita
touch "$intralcio/basta"
wait "$tenuto" || fallisci "tieni_aperto.exe"
[[ "$(cat "$intralcio/aperto.status")" == 2 ]] || fallisci "un .dat aperto altrove: stato $(cat "$intralcio/aperto.status")"
grep -qF "Verzana_Lopri_670.dat': Sharing violation. (il file è aperto in un altro programma, forse nel simulatore" \
    "$intralcio/aperto.err" || fallisci "un .dat aperto altrove: $(cat "$intralcio/aperto.err")"
insieme_di_prima "un .dat aperto altrove"
verificato "compila_scenario.exe: un .dat aperto senza condivisione lascia la build di prima, stato 2"

esegui "$intralcio" "$intralcio/libero" wine "$win64/bin/compila_scenario.exe" linea_corta.txt treno.txt -o uscita
[[ "$(cat "$intralcio/libero.status")" == 0 ]] || fallisci "a file liberi: stato $(cat "$intralcio/libero.status")"
# The Linux tool's files of the new build, in place of the earlier ones.
(cd "$intralcio" && "$linux/bin/compila_scenario" -o prima linea_corta.txt treno.txt >/dev/null 2>&1) ||
    fallisci "compila_scenario (Linux) sulla linea corta"
insieme_di_prima "a file liberi, la nuova build"
verificato "compila_scenario.exe: a file liberi la nuova build entra intera"

# ------------------------------------------------------------ mostra_scenario

m="$lavoro/mostra"
mkdir -p "$m"
for nome in incorporati incorporati_senza_profilo nome_e_treno piccola_con_gradi stazione_fuori_griglia_scrivi_sempre; do
    cp -r "$lavoro/casi/compila/$nome/linux/parole/uscita" "$m/$nome"
done
cp -r "$m/incorporati" "$m/troncato"
truncate -s -7 "$m/troncato/Verzana_Lopri_670.dat"
cp -r "$m/incorporati" "$m/estraneo"
cp "$m/piccola_con_gradi/Verzana_Lopri_670.sim" "$m/estraneo/"

# name | options (the folder first)
casi_mostra=(
    "elenco|incorporati"
    "da_un_file|incorporati/Verzana_Lopri_670.sim"
    "elenco_json|incorporati --json"
    "senza_profilo|incorporati_senza_profilo --senza-profilo"
    "nome_e_treno|nome_e_treno --nome Prova --treno 12 --json"
    "gradi|piccola_con_gradi"
    "gradi_json|piccola_con_gradi --json"
    "pagina|piccola_con_gradi --html pagina.html --svg disegno.svg"
    "pagina_incorporati|incorporati --html pagina.html"
    "confronto|piccola_con_gradi --confronta stazione_fuori_griglia_scrivi_sempre"
    "confronto_json|piccola_con_gradi --confronta stazione_fuori_griglia_scrivi_sempre --json"
    "troncato|troncato"
    "estraneo|estraneo"
    "cartella_mancante|manca"
    "pagina_sopra_lo_scenario|incorporati --html incorporati/Verzana_Lopri_670.sim"
)
for caso in "${casi_mostra[@]}"; do
    IFS='|' read -r nome opzioni <<<"$caso"
    for chi in linux win64 win32; do
        rm -f "$m"/pagina.html "$m"/disegno.svg
        case $chi in
            linux) programma="$linux/bin/mostra_scenario" ;;
            win64) programma="wine $win64/bin/mostra_scenario.exe" ;;
            win32) programma="wine $win32/bin/mostra_scenario.exe" ;;
        esac
        # shellcheck disable=SC2086
        esegui "$m" "$m/$nome.$chi" $programma $opzioni
        for f in pagina.html disegno.svg; do
            [[ -f $m/$f ]] && mv "$m/$f" "$m/$nome.$chi.$f"
        done
    done
    for chi in win64 win32; do
        uguali "$m/$nome.linux.status" "$m/$nome.$chi.status" "mostra_scenario $nome ($chi): stato"
        uguali "$m/$nome.linux.err" <(con_barre "$m/$nome.$chi.err") "mostra_scenario $nome ($chi): stderr"
        if [[ $opzioni == *--json* ]]; then
            uguali "$m/$nome.linux.out" <(json_con_barre "$m/$nome.$chi.out") "mostra_scenario $nome ($chi): JSON"
        else
            uguali "$m/$nome.linux.out" <(con_barre "$m/$nome.$chi.out") "mostra_scenario $nome ($chi): stdout"
        fi
        for f in pagina.html disegno.svg; do
            [[ -f $m/$nome.linux.$f ]] || continue
            uguali "$m/$nome.linux.$f" <(con_barre "$m/$nome.$chi.$f") "mostra_scenario $nome ($chi): $f"
        done
    done
    verificato "mostra_scenario $nome: stato $(cat "$m/$nome.linux.status"), come su Linux (64 e 32 bit)"
done
# What the cases must show, from the documents: the board's degree sign as
# UTF-8 and its byte in hex; the pages written; the errors.
grep -qF "$(printf '(Bivio)(20\xc2\xb0)')" "$m/gradi.win64.out" || fallisci "l'elenco non mostra il segno di grado"
grep -qF " b0 29)" "$m/gradi.win64.out" || fallisci "l'elenco non mostra il byte 0xB0"
[[ -s $m/pagina.win64.pagina.html && -s $m/pagina.win64.disegno.svg ]] || fallisci "pagina o disegno non scritti"
for caso in troncato estraneo cartella_mancante pagina_sopra_lo_scenario; do
    [[ "$(cat "$m/$caso.win64.status")" == 2 ]] || fallisci "mostra_scenario $caso: stato $(cat "$m/$caso.win64.status")"
done
[[ "$(cat "$m/confronto.win64.status")" == 1 ]] || fallisci "mostra_scenario --confronta: nessuna differenza"
uguali "$m/elenco.win64.out" "$m/da_un_file.win64.out" "mostra_scenario.exe dato il file .sim"
uguali "$m/elenco.win32.out" "$m/da_un_file.win32.out" "mostra_scenario.exe (32 bit) dato il file .sim"
verificato "mostra_scenario.exe: segno di grado, pagine, confronto ed errori attesi; un file .sim come la sua cartella"

# A page into a folder outside the code page, given as a full path.
mkdir -p "$fuori/pagine"
esegui "$m" "$lavoro/casi/pagina_fuori" wine "$win64/bin/mostra_scenario.exe" incorporati \
    --html "$fuori_win\\pagine\\pàgina ß.html"
[[ "$(cat "$lavoro/casi/pagina_fuori.status")" == 0 ]] ||
    fallisci "mostra_scenario.exe in $fuori: $(cat "$lavoro/casi/pagina_fuori.err")"
uguali "$m/pagina_incorporati.linux.pagina.html" <(con_barre "$fuori/pagine/pàgina ß.html") "la pagina in $fuori"
[[ "$(contenuto "$fuori/pagine")" == "pàgina ß.html " ]] || fallisci "in $fuori/pagine: $(contenuto "$fuori/pagine")"
verificato "mostra_scenario.exe: la pagina in '$fuori_win\\pagine', uguale a quella di Linux"

# A page that cannot be written: status 2, the page named, nothing left behind.
prima="$(contenuto "$m")"
esegui "$m" "$lavoro/casi/pagina_mancante" wine "$win64/bin/mostra_scenario.exe" incorporati --html 'manca\p.html'
[[ "$(cat "$lavoro/casi/pagina_mancante.status")" == 2 ]] ||
    fallisci "mostra_scenario.exe --html in una cartella mancante: stato $(cat "$lavoro/casi/pagina_mancante.status")"
grep -q '^mostra_scenario: manca\\p.html: impossibile scrivere: ' "$lavoro/casi/pagina_mancante.err" ||
    fallisci "mostra_scenario.exe --html in una cartella mancante: $(cat "$lavoro/casi/pagina_mancante.err")"
[[ "$(contenuto "$m")" == "$prima" ]] || fallisci "mostra_scenario.exe ha lasciato file in $m"
verificato "mostra_scenario.exe: una pagina che non si può scrivere, stato 2 e nessun file lasciato"

# ------------------------------------------------------------ the zip

# docs/sviluppo.md lists the zip's files in the block that follows the line
# "The zip holds:", one name an indented line.
attesi="$(awk '/^The zip holds:$/ {dentro = 1; next} dentro && /^    [^ ]/ {print $1; visto = 1; next}
               dentro && visto && !/^    / {exit}' "$radice/docs/sviluppo.md" | LC_ALL=C sort)"
[[ -n $attesi ]] || fallisci "docs/sviluppo.md non elenca il contenuto dello zip"
presenti="$(unzip -Z1 "$zip_dist" | LC_ALL=C sort)"
[[ "$presenti" == "$attesi" ]] || fallisci "lo zip contiene:
$presenti
docs/sviluppo.md elenca:
$attesi"
verificato "lo zip contiene esattamente i $(wc -l <<<"$attesi") file che docs/sviluppo.md elenca"

z="$lavoro/zip/Cartella di prova è à ù"
mkdir -p "$z"
unzip -q "$zip_dist" -d "$z"
z="$z/scenario_builder"
for p in genera_scenario compila_scenario mostra_scenario; do
    uguali "$win64/bin/$p.exe" "$z/$p.exe" "lo zip: $p.exe"
done
for p in genera_scenario compila_scenario mostra_scenario; do
    uguali "$win32/bin/$p.exe" "$z/32bit/$p.exe" "lo zip: 32bit/$p.exe"
done
# The guide starts with the UTF-8 BOM, so that Notepad reads its accents.
[[ "$(head -c 3 "$z/GUIDA.txt" | od -An -tx1 | tr -d ' ')" == efbbbf ]] || fallisci "GUIDA.txt non comincia con il BOM UTF-8"
# "[words](target)" read as "words", on both sides of a comparison.
senza_link() { perl -pe 's{\[([^\]]*)\]\([^)]*\)}{$1}g'; }
testi=(tools/distribuzione/GUIDA.txt:GUIDA.txt)
for manuale in documenti compila_scenario mostra_scenario formati; do testi+=("docs/$manuale.md:docs/$manuale.md"); done
for coppia in "${testi[@]}"; do
    sorgente="$radice/${coppia%%:*}" testo="$z/${coppia#*:}"
    [[ -z "$(tr -d '\n' <"$testo" | tr -d '\r')" ]] && fallisci "$testo è vuoto"
    # Every line ends in CR LF: no LF without its CR, no CR without its LF.
    [[ "$(grep -c $'[^\r]$\|^$' "$testo" || true)" == 0 ]] || fallisci "$testo ha righe senza CR LF"
    [[ "$(tr -d '\n' <"$testo" | tr -cd '\r' | wc -c)" == "$(tr -cd '\n' <"$testo" | wc -c)" ]] ||
        fallisci "$testo ha CR fuori posto"
    # The same words as the source; only links may have lost their targets.
    uguali <(tr -d '\r' <"$sorgente" | senza_link) <(tr -d '\r' <"$testo" | sed '1s/^\xef\xbb\xbf//' | senza_link) \
        "lo zip: ${coppia#*:}"
    # Every link left leads to a page the zip holds, an anchor or the web.
    while IFS= read -r bersaglio; do
        file="${bersaglio%%#*}"
        [[ -z $file || $file == http://* || $file == https://* || -f "$(dirname "$testo")/$file" ]] ||
            fallisci "lo zip: ${coppia#*:} rimanda a $file, che lo zip non contiene"
    done < <(grep -oE '\]\([^)]*\)' "$testo" | sed -E 's/^\]\((.*)\)$/\1/')
done
# No Linux build material for the authors: no make, no build folder, no
# "mkdir -p" (cmd makes a folder named -p).
for t in "$z/GUIDA.txt" "$z"/docs/documenti.md; do
    ! grep -nE 'mkdir -p|(^|[^a-z_])make (run|test|build|windows|dist)|cmake' "$t" ||
        fallisci "$t parla di come costruire su Linux"
done
verificato "lo zip: i programmi costruiti a 64 e 32 bit; GUIDA e manuali con righe CR LF, senza istruzioni per Linux"

# The samples: the reference's complete route, single-byte with CR LF; both
# dropped on the tool compile, by their names, to Collina_2041.
for f in Collina_linea.txt Collina_2041-.txt; do
    [[ "$(grep -c $'[^\r]$\|^$' "$z/esempi/$f" || true)" == 0 ]] || fallisci "esempi/$f ha righe senza CR LF"
    ! LC_ALL=C grep -q $'[\x80-\xff]' "$z/esempi/$f" || fallisci "esempi/$f non è testo ASCII"
done
grep -qx $'lunghezza percorso,    20000\r' "$z/esempi/Collina_linea.txt" || fallisci "esempi/Collina_linea.txt non è la linea di 20 km"

# Its programs, run from the unpacked folder, against the Linux programs.
g_linux="$lavoro/zip/genera_linux"
mkdir -p "$g_linux"
cp "$linux/bin/genera_scenario" "$g_linux/"
esegui "$g_linux" "$lavoro/zip/genera_linux" ./genera_scenario
rm "$g_linux/genera_scenario"
for exe in genera_scenario.exe 32bit/genera_scenario.exe; do
    esegui "$z" "$lavoro/zip/genera" wine "$z/$exe"
    [[ "$(cat "$lavoro/zip/genera.status")" == 0 ]] || fallisci "$z/$exe: stato $(cat "$lavoro/zip/genera.status")"
    cartella="$(dirname "$z/$exe")"
    mkdir -p "$lavoro/zip/uscita_genera"
    rm -rf "$lavoro/zip/uscita_genera"/*
    for f in "$g_linux"/*; do mv "$cartella/$(basename "$f")" "$lavoro/zip/uscita_genera/"; done
    stesse_cartelle "$g_linux" "$lavoro/zip/uscita_genera" "$exe dallo zip"
done
mkdir -p "$z/prova/incorporati"
cp "$d/linea_incorporata.txt" "$d/treno_incorporato.txt" "$z/prova/"
esegui "$z/prova" "$lavoro/zip/compila" wine "$z/compila_scenario.exe" linea_incorporata.txt treno_incorporato.txt \
    -o incorporati
uguali <(sed "s/scritti in 'uscita'/scritti in 'incorporati'/" "$lavoro/casi/compila/incorporati/linux/parole.esito.out") \
    "$lavoro/zip/compila.out" "compila_scenario.exe dallo zip"
stesse_cartelle "$lavoro/casi/compila/incorporati/linux/parole/uscita" "$z/prova/incorporati" \
    "compila_scenario.exe dallo zip"
esegui "$z/prova" "$lavoro/zip/mostra" wine "$z/mostra_scenario.exe" incorporati
uguali "$m/elenco.linux.out" <(con_barre "$lavoro/zip/mostra.out") "mostra_scenario.exe dallo zip"
[[ "$(cat "$lavoro/zip/mostra.status")" == 0 ]] || fallisci "mostra_scenario.exe dallo zip: $(cat "$lavoro/zip/mostra.err")"
verificato "i programmi dello zip, in '$z', scrivono quello che scrivono i programmi di Linux"

# The samples, with the zip's 32-bit tools: named by the builder's rule, they
# compile to Collina_2041 beside themselves (from elsewhere, with -o to
# their folder), and the .sim shows as its folder does.
e="$z/esempi"
esegui "$lavoro" "$lavoro/zip/esempi" wine "$z/32bit/compila_scenario.exe" "Z:${e//\//\\}\\Collina_linea.txt" \
    "Z:${e//\//\\}\\Collina_2041-.txt" -o "Z:${e//\//\\}"
[[ "$(cat "$lavoro/zip/esempi.status")" == 0 && -z "$(cat "$lavoro/zip/esempi.err")" ]] ||
    fallisci "gli esempi dello zip: $(cat "$lavoro/zip/esempi.err")"
grep -qF "compilato senza errori: celle 541, stazioni 5, segnali 7, punti di codice posati dal compilatore: 10; scritti in" \
    "$lavoro/zip/esempi.out" || fallisci "gli esempi dello zip: $(cat "$lavoro/zip/esempi.out")"
[[ "$(contenuto "$e")" == "Collina_2041-.txt Collina_2041.dat Collina_2041.sim Collina_linea.dat Collina_linea.txt \
Verzana_Lopri_670-.txt Verzana_Lopri_linea.txt " ]] ||
    fallisci "gli esempi dello zip: in esempi/ [$(contenuto "$e")]"
esegui "$e" "$lavoro/zip/esempi_mostra" wine "$z/32bit/mostra_scenario.exe" Collina_2041.sim
grep -q "^Scenario 'Collina', treno '2041'" "$lavoro/zip/esempi_mostra.out" ||
    fallisci "mostra_scenario.exe (32 bit) sull'esempio: $(cat "$lavoro/zip/esempi_mostra.err")"
verificato "gli esempi dello zip compilano in Collina_2041 con i programmi a 32 bit dello zip"
# The built-in route's documents: dropped-style, by their names, to the builder's own three files.
mkdir -p "$lavoro/zip/incorporato"
esegui "$e" "$lavoro/zip/esempi_incorporato" wine "$z/compila_scenario.exe" Verzana_Lopri_linea.txt \
    Verzana_Lopri_670-.txt -o "Z:${lavoro//\//\\}\\zip\\incorporato"
[[ "$(cat "$lavoro/zip/esempi_incorporato.status")" == 0 ]] ||
    fallisci "i documenti incorporati dello zip: $(cat "$lavoro/zip/esempi_incorporato.err")"
for f in Verzana_Lopri_linea.dat Verzana_Lopri_670.sim Verzana_Lopri_670.dat; do
    uguali "$g_linux/$f" "$lavoro/zip/incorporato/$f" "i documenti incorporati dello zip: $f"
done
verificato "i documenti dello scenario incorporato, nello zip, danno i file del generatore"

# ------------------------------------------------------------ from the desktop

# A console of its own (simulated: SCENARIO_PROVA_CONSOLE_PROPRIA=1). The two
# documents dropped train first, no -o, started in another folder: the files
# beside the line document, as the Linux tool writes them in the same case;
# "Premi Invio per chiudere"; and the program ends only once Enter comes,
# three seconds after the start.
p="$lavoro/desktop"
rm -rf "$p"
for chi in linux win64 win32; do
    mkdir -p "$p/$chi/documenti" "$p/$chi/altrove"
    cp "$d/linea_piccola.txt" "$p/$chi/documenti/Valle_linea.txt"
    cp "$d/treno_piccolo.txt" "$p/$chi/documenti/Valle_12-.txt"
    case $chi in
        linux) programma=("$linux/bin/compila_scenario") dir="$p/$chi/documenti" ;;
        win64) programma=(wine "$win64/bin/compila_scenario.exe") dir="Z:${p//\//\\}\\$chi\\documenti" ;;
        win32) programma=(wine "$win32/bin/compila_scenario.exe") dir="Z:${p//\//\\}\\$chi\\documenti" ;;
    esac
    [[ $chi == linux ]] && separatore=/ || separatore='\'
    date +%s%N >"$p/$chi.inizio"
    (cd "$p/$chi/altrove" && { sleep 3; echo; } | {
        SCENARIO_PROVA_CONSOLE_PROPRIA=1 "${programma[@]}" "$dir${separatore}Valle_12-.txt" \
            "$dir${separatore}Valle_linea.txt" >"$p/$chi.out" 2>"$p/$chi.err"
        echo $? >"$p/$chi.status"
        date +%s%N >"$p/$chi.fine"
    })
    [[ "$(cat "$p/$chi.status")" == 0 ]] || fallisci "dal desktop ($chi): $(cat "$p/$chi.err")"
    (($(cat "$p/$chi.fine") - $(cat "$p/$chi.inizio") >= 2900000000)) ||
        fallisci "dal desktop ($chi): il programma non ha atteso Invio"
    [[ "$(tail -c 25 "$p/$chi.err")" == $'\nPremi Invio per chiudere' ]] || fallisci "dal desktop ($chi): $(cat "$p/$chi.err")"
    grep -qF "scritti in '$dir': Valle_linea.dat, Valle_12.sim, Valle_12.dat" "$p/$chi.out" ||
        fallisci "dal desktop ($chi): $(cat "$p/$chi.out")"
    [[ -z "$(contenuto "$p/$chi/altrove")" ]] || fallisci "dal desktop ($chi): file in altrove: $(contenuto "$p/$chi/altrove")"
done
for chi in win64 win32; do
    stesse_cartelle "$p/linux/documenti" "$p/$chi/documenti" "dal desktop ($chi)"
done
verificato "dal desktop: Premi Invio per chiudere e l'attesa, i file accanto al documento della linea, documenti" \
    "in ordine inverso, come su Linux (64 e 32 bit)"

# mostra_scenario given the .sim: the page beside the files, handed to the
# browser (recorded in a file by SCENARIO_PROVA_APRI), then the pause.
for chi in win64 win32; do
    eval "cartella_win=\$$chi"
    dir="Z:${p//\//\\}\\$chi\\documenti"
    (cd "$p/$chi/altrove" && { printf '\n' | SCENARIO_PROVA_CONSOLE_PROPRIA=1 SCENARIO_PROVA_APRI="$dir\\aperti" \
        wine "$cartella_win/bin/mostra_scenario.exe" "$dir\\Valle_12.sim" >"$p/$chi.mostra.out" 2>"$p/$chi.mostra.err"; })
    [[ -s "$p/$chi/documenti/Valle_12.html" ]] || fallisci "mostra_scenario dal desktop ($chi): $(cat "$p/$chi.mostra.err")"
    [[ "$(tr -d '\r' <"$p/$chi/documenti/aperti")" == "$dir\\Valle_12.html" ]] ||
        fallisci "mostra_scenario dal desktop ($chi): aperto [$(cat "$p/$chi/documenti/aperti")]"
    grep -qF "scritta la pagina $dir\\Valle_12.html" "$p/$chi.mostra.out" ||
        fallisci "mostra_scenario dal desktop ($chi): $(cat "$p/$chi.mostra.out")"
    grep -qF "Premi Invio per chiudere" "$p/$chi.mostra.err" || fallisci "mostra_scenario dal desktop ($chi): nessuna pausa"
done
verificato "mostra_scenario dal desktop: la pagina accanto al file .sim, aperta nel browser (64 e 32 bit)"

# cmd's trap: -o "uscita\" hands the program 'uscita"'; the hint says so.
mkdir -p "$lavoro/trappola"
cp "$d/linea_piccola.txt" "$d/treno_piccolo.txt" "$lavoro/trappola/"
# The line as typed at the prompt, from a batch file: cmd hands it on raw.
printf '%s\r\n' "Z:${win64//\//\\}\\bin\\compila_scenario.exe linea_piccola.txt treno_piccolo.txt -o \"uscita\\\"" \
    >"$lavoro/trappola/prova.bat"
esegui "$lavoro/trappola" "$lavoro/trappola/esito" wine cmd /c prova.bat
grep -qF "compila_scenario: la cartella di uscita 'uscita\"' non esiste: una barra rovesciata subito prima delle" \
    "$lavoro/trappola/esito.err" || fallisci "la trappola di cmd: $(cat "$lavoro/trappola/esito.err")"
grep -qF "togli la barra finale (scrivi \"uscita\")" "$lavoro/trappola/esito.err" ||
    fallisci "la trappola di cmd: $(cat "$lavoro/trappola/esito.err")"
verificato "compila_scenario.exe: -o \"uscita\\\" dal prompt, con il consiglio"

# A path over 260 characters, on the 64-bit tools.
lungo="$lavoro/lungo"
for k in 1 2 3 4 5 6; do lungo+="/cartella_numero_${k}_con_un_nome_piuttosto_lungo_per_superare"; done
rm -rf "$lavoro/lungo"
mkdir -p "$lungo/uscita"
cp "$d/linea_piccola.txt" "$lungo/Valle_linea.txt"
cp "$d/treno_piccolo.txt" "$lungo/Valle_12-.txt"
lungo_win="Z:${lungo//\//\\}"
((${#lungo_win} > 300)) || fallisci "il percorso lungo ha solo ${#lungo_win} caratteri"
esegui "$lavoro" "$lavoro/casi/lungo" wine "$win64/bin/compila_scenario.exe" "$lungo_win\\Valle_linea.txt" \
    "$lungo_win\\Valle_12-.txt" -o "$lungo_win\\uscita"
[[ "$(cat "$lavoro/casi/lungo.status")" == 0 ]] || fallisci "percorso lungo: $(cat "$lavoro/casi/lungo.err")"
for f in Valle_linea.dat Valle_12.sim Valle_12.dat; do
    uguali "$p/linux/documenti/$f" "$lungo/uscita/$f" "percorso lungo: $f"
done
esegui "$lavoro" "$lavoro/casi/lungo_mostra" wine "$win64/bin/mostra_scenario.exe" "$lungo_win\\uscita\\Valle_12.sim" \
    --html "$lungo_win\\uscita\\pagina.html"
[[ "$(cat "$lavoro/casi/lungo_mostra.status")" == 0 && -s "$lungo/uscita/pagina.html" ]] ||
    fallisci "percorso lungo, mostra_scenario: $(cat "$lavoro/casi/lungo_mostra.err")"
verificato "percorso di ${#lungo_win} caratteri: compila_scenario.exe e mostra_scenario.exe (64 bit)"

passo "sotto wine: $((SECONDS - inizio_wine)) s"
passo "tutto bene: $verifiche verifiche"
