#!/usr/bin/env bash
# The Windows program under wine, on a virtual X display.
#
#   tests/windows/prova_wine.sh LINUX_BUILD WIN64_BUILD [WIN32_BUILD]
#
# LINUX_BUILD holds bin/genera_scenario, WIN64_BUILD (and WIN32_BUILD) the
# cross-compiled bin/genera_scenario.exe; WIN64_BUILD also holds the test
# programs in prove/. Installs what it needs, then checks:
#  - each .exe is a desktop (GUI) program that needs no DLL beyond the system's,
#    and carries its manifest (run as invoker, DPI aware), its version
#    information and its icon;
#  - a run of the 64-bit program in a fresh folder shows the window Form1 with
#    its label "Attendere" while the build runs (kept as attendere.png),
#    ends with status 0 and leaves exactly the files of a Linux run, byte
#    for byte; so does a run of the 32-bit program, when WIN32_BUILD is given,
#    and a run in a folder named with letters outside the system's code page;
#  - the error report of code 1250 (a whole run whose train description has
#    an item in cell 1) is a box with one OK button, no icon and the text
#    " Errore n. 1250" (kept as errore_1250.png); once a key closes it, the
#    process ends at once with status 1, no further step and no file written;
#  - a failure outside the compiler (a folder in the way of the first
#    document, a read-only file) is reported in a box with the error icon
#    that names the file and the reason, "è una cartella" for the folder
#    (kept as guasto_*.png), and nothing of the user's is lost;
#  - a build error is reported in a box with the error icon and the line
#    "errore N: meaning (posizione P m)" (kept as errore_build.png);
#  - at 120 DPI the window and its label have the sizes their twips give.
# Everything it makes stays in WIN64_BUILD/prova_wine/.
#
# Catching the window: the build takes a blink, so the run is made to stand
# still instead of being raced. A small library loaded into wine's processes
# (ferma_scrittura) stops the program with SIGSTOP at its first write into
# its folder: the first bytes of the first document, which the program
# writes only after it has shown and painted its window. The test then reads
# the window, takes the screenshot and lets the program go on (SIGCONT). The
# program itself behaves as in any other run. Each wine process gets the
# library of its own class (wine starts a 32-bit loader even for a 64-bit
# program): LD_PRELOAD names it through $PLATFORM.
#
# Closing a box: the Enter key is posted to the box's own window (premi_invio),
# not typed into whatever window has the keyboard focus.
set -euo pipefail

radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
questo="$radice/tests/windows/prova_wine.sh"

passo() { echo "prova_wine: $*"; }
fallisci() {
    echo "prova_wine: FALLITO: $*" >&2
    exit 1
}
verifiche=0
verificato() {
    verifiche=$((verifiche + 1))
    echo "prova_wine: ok: $*"
}

# ---------------------------------------------------------------- outside X

# The program is a desktop program and imports system DLLs only.
controlla_eseguibile() {
    local exe=$1 objdump=$2
    [[ -f $exe ]] || fallisci "$exe non esiste: compilare prima (make windows)"
    local intestazione
    intestazione="$("$objdump" -p "$exe")"
    grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$intestazione" ||
        fallisci "$exe non è un programma a finestre"
    local dll estranee=""
    while read -r dll; do
        grep -Eiqx '(kernel32|user32|gdi32|msvcrt|advapi32|shell32|ntdll)\.dll' <<<"$dll" || estranee+=" $dll"
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$intestazione")
    [[ -z $estranee ]] || fallisci "$exe chiede DLL che il sistema non ha:$estranee"
    verificato "$(basename "$(dirname "$(dirname "$exe")")")/bin/$(basename "$exe"): programma a finestre," \
        "solo DLL di sistema, $(stat -c %s "$exe") byte"
}

# The resources of the program, read back from the .exe: the manifest (run as
# invoker, DPI aware), the version information and the icon.
controlla_risorse() {
    local exe=$1 windres=$2 risorse
    risorse="$("$windres" -i "$exe" -O rc 2>&1)" || fallisci "$windres non legge le risorse di $exe: $risorse"
    # The manifest comes back as C strings, its quotes doubled.
    local manifesto
    manifesto="$(sed -n '/^1 24 \/\* RT_MANIFEST \*\/$/,/^END$/p' <<<"$risorse" | sed -n 's/^  "\(.*\)"$/\1/p' |
        sed 's/""/"/g; s/\\n$//')"
    [[ -n $manifesto ]] || fallisci "$exe non ha il manifesto"
    grep -Eq '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' <<<"$manifesto" ||
        fallisci "il manifesto di $exe non chiede asInvoker: $manifesto"
    grep -Eq '<dpiAware[^>]*>true</dpiAware>' <<<"$manifesto" ||
        fallisci "il manifesto di $exe non dichiara la consapevolezza dei DPI: $manifesto"
    grep -q '^1 VERSIONINFO$' <<<"$risorse" || fallisci "$exe non ha le informazioni di versione"
    local valore
    for valore in '"OriginalFilename", "genera_scenario.exe"' '"InternalName", "genera_scenario"' \
        '"FileVersion", "1.0.0.0"' '"FileDescription", "Genera lo scenario del treno 670 Roma Termini - Terni"'; do
        grep -qF "VALUE $valore" <<<"$risorse" || fallisci "le informazioni di versione di $exe non hanno $valore"
    done
    grep -q '^ FILETYPE 0x1$' <<<"$risorse" || fallisci "le informazioni di versione di $exe non dicono programma"
    grep -q '^1 14 /\* RT_GROUP_ICON \*/$' <<<"$risorse" || fallisci "$exe non ha la sua icona"
    verificato "$(basename "$(dirname "$(dirname "$exe")")")/bin/$(basename "$exe"): manifesto (asInvoker," \
        "DPI), informazioni di versione, icona"
}

fuori_da_x() {
    [[ $# -ge 2 && $# -le 3 ]] || fallisci "uso: $0 LINUX_BUILD WIN64_BUILD [WIN32_BUILD]"
    local linux win64 win32=""
    linux="$(cd "$1" && pwd)"
    win64="$(cd "$2" && pwd)"
    [[ $# -eq 3 ]] && win32="$(cd "$3" && pwd)"

    local inizio=$SECONDS pacchetti=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 g++-multilib wine wine64 xvfb xauth
        xdotool imagemagick fonts-wine fonts-liberation)
    if [[ -n $win32 ]]; then
        # The 32-bit program runs in wine's 32-bit half, a package of the i386 architecture.
        dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
        pacchetti+=(wine32:i386)
    fi
    "$radice/tools/installa_dipendenze.sh" "${pacchetti[@]}"
    passo "installazione: $((SECONDS - inizio)) s"

    controlla_eseguibile "$win64/bin/genera_scenario.exe" x86_64-w64-mingw32-objdump
    controlla_risorse "$win64/bin/genera_scenario.exe" x86_64-w64-mingw32-windres
    if [[ -n $win32 ]]; then
        controlla_eseguibile "$win32/bin/genera_scenario.exe" i686-w64-mingw32-objdump
        controlla_risorse "$win32/bin/genera_scenario.exe" i686-w64-mingw32-windres
    fi
    [[ -x $linux/bin/genera_scenario ]] || fallisci "$linux/bin/genera_scenario non esiste"

    local lavoro="$win64/prova_wine"
    mkdir -p "$lavoro"
    # One library per class of process, in the folder that $PLATFORM names.
    # The dynamic linker may name the platform after the processor rather
    # than the class (a 64-bit glibc calls an Intel processor with AVX2
    # "haswell"), so each library stands under every name its class can take.
    local classe nome
    rm -rf "$lavoro/precarica"
    for classe in 64 32; do
        mkdir -p "$lavoro/precarica/$classe"
        g++ "-m$classe" -std=c++20 -O2 -Wall -Wextra -Werror -shared -fPIC \
            -o "$lavoro/precarica/$classe/ferma_scrittura.so" \
            "$radice/tests/windows/ferma_scrittura/ferma_scrittura.cpp" -ldl
    done
    for nome in x86_64 haswell xeon_phi; do
        ln -sfn 64 "$lavoro/precarica/$nome"
    done
    for nome in i686 i586 i486 i386; do
        ln -sfn 32 "$lavoro/precarica/$nome"
    done

    inizio=$SECONDS
    xvfb-run -a -s "-screen 0 800x600x24" "$questo" --dentro-x "$linux" "$win64" "$verifiche" "$win32" </dev/null
    passo "prova sotto wine: $((SECONDS - inizio)) s"
}

# ----------------------------------------------------------------- inside X

# The wine prefix of this test: wine's fonts but the bitmap "MS Sans Serif"
# (it renders badly at 24 points; the outline fonts stand in), and a virtual
# desktop, in which windows have their frame. Made once, then kept; made
# anew when the 32-bit program is to run and the prefix has no 32-bit half.
prepara_prefisso() {
    [[ -f $WINEPREFIX/.pronto && (-z $win32 || -f $WINEPREFIX/drive_c/windows/syswow64/kernel32.dll) ]] && return
    rm -rf "$WINEPREFIX"
    local caratteri="$WINEPREFIX/drive_c/windows/Fonts" f
    mkdir -p "$caratteri"
    for f in /usr/share/wine/fonts/*; do
        case ${f##*/} in
            sserif* | ssee* | ssef*) ;;
            *) cp "$f" "$caratteri/" ;;
        esac
    done
    wineboot -i >"$lavoro/wineboot.log" 2>&1 || fallisci "wineboot: vedi $lavoro/wineboot.log"
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null
    wineserver -w
    touch "$WINEPREFIX/.pronto"
}

ferma_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# The display's DPI for the wine processes started from now on.
imposta_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
    ferma_wine # the next process starts a wineserver and a desktop that read it
}

# A fresh folder holding only the given program.
cartella_nuova() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$2" "$1/"
}

# The names in folder $1 but $2, sorted, each followed by a blank.
contenuto() {
    find "$1" -mindepth 1 -maxdepth 1 ! -name "${2:-}" -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '
}

# Waits at most $2 seconds for process $1 to end.
aspetta_fine() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# What the window titled $1 shows, into file $2.
leggi_finestra() {
    wine "$win64/prove/leggi_finestra.exe" "$1" >"$2" </dev/null || fallisci "nessuna finestra \"$1\""
}

# The fraction of dark pixels in a rectangle of the screenshot.
scuri() {
    /usr/bin/convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -format '%[fx:1-mean]' info:
}

# Presses Enter in the box titled $1, posted to the box's own window: its
# default button.
premi_invio() {
    wine "$win64/prove/premi_invio.exe" "$1" </dev/null || fallisci "nessun box \"$1\" da chiudere"
}

# The place of the wine desktop on the X screen, into desktop_x, desktop_y:
# the coordinates wine gives are relative to it.
origine_desktop() {
    local geometria
    desktop_x=0 desktop_y=0
    geometria="$(xdotool search --name '^Default - Wine desktop$' getwindowgeometry --shell 2>/dev/null | head -3 || true)"
    [[ $geometria =~ X=([0-9]+) ]] && desktop_x=${BASH_REMATCH[1]}
    [[ $geometria =~ Y=([0-9]+) ]] && desktop_y=${BASH_REMATCH[1]}
    return 0
}

# The box that leggi_finestra described in $1 shows the error icon: an icon
# control that holds an icon, and in the screenshot $2, where that control
# stands, the red of the error sign (the question, warning and information
# signs are blue or yellow).
controlla_icona_di_errore() {
    local righe=$1 immagine=$2 riga_box riga_icona
    riga_icona="$(grep -E '^figlio classe=Static .* icona=1 ' "$righe" || true)"
    [[ -n $riga_icona && $(grep -c . <<<"$riga_icona") -eq 1 ]] || fallisci "il box non mostra una sola icona: $righe"
    riga_box="$(grep '^finestra ' "$righe")"
    [[ $riga_box =~ \ x=(-?[0-9]+)\ y=(-?[0-9]+)\  ]] || fallisci "il box non ha posizione: $righe"
    local box_x=${BASH_REMATCH[1]} box_y=${BASH_REMATCH[2]}
    [[ $riga_icona =~ \ x=([0-9]+)\ y=([0-9]+)\ l=([0-9]+)\ a=([0-9]+)\  ]] || fallisci "icona senza posizione: $righe"
    local x=${BASH_REMATCH[1]} y=${BASH_REMATCH[2]} l=${BASH_REMATCH[3]} a=${BASH_REMATCH[4]}
    [[ $l -ge 16 && $a -ge 16 ]] || fallisci "l'icona del box è di $l x $a pixel: $righe"
    origine_desktop
    # A box that has not painted its icon yet is looked at again, for at
    # most 5 s.
    local rosso i
    for ((i = 0; i < 10; i++)); do
        rosso="$(/usr/bin/convert "$immagine" -crop "${l}x${a}+$((desktop_x + box_x + x))+$((desktop_y + box_y + y))" \
            +repage -fx '(r > 0.55 && g < 0.35 && b < 0.35) ? 1 : 0' -format '%[fx:mean]' info:)"
        awk -v r="$rosso" 'BEGIN { exit !(r > 0.2) }' && break
        sleep 0.5
        /usr/bin/import -window root "$immagine"
    done
    awk -v r="$rosso" 'BEGIN { exit !(r > 0.2) }' ||
        fallisci "l'icona del box non è quella di errore (rosso $rosso): $immagine"
    icona_rossa=$rosso
}

# The reference: the Linux program in a fresh folder.
corsa_linux() {
    cartella_nuova "$lavoro/linux" "$linux/bin/genera_scenario"
    local stato=0
    (cd "$lavoro/linux" && ./genera_scenario >/dev/null) || stato=$?
    [[ $stato -eq 0 ]] || fallisci "il programma Linux finisce con $stato"
    [[ -f $lavoro/linux/Verzana_Lopri_670.sim && -f $lavoro/linux/Verzana_Lopri_670.dat ]] ||
        fallisci "il programma Linux non scrive i file binari"
}

corsa_windows() {
    local corsa="$lavoro/corsa" fermato="$lavoro/fermato.pid"
    cartella_nuova "$corsa" "$win64/bin/genera_scenario.exe"
    rm -f "$fermato"
    # $PLATFORM is for the dynamic linker to expand, in each process.
    # shellcheck disable=SC2016
    FERMA_SCRITTURA_IN="$corsa" FERMA_SCRITTURA_PID="$fermato" \
        LD_PRELOAD="$lavoro/precarica/"'$PLATFORM'"/ferma_scrittura.so" \
        wine "$corsa/genera_scenario.exe" </dev/null 2>"$lavoro/corsa.err" &
    local programma=$! i
    for ((i = 0; i < 600; i++)); do
        [[ -s $fermato ]] && break
        kill -0 "$programma" 2>/dev/null || fallisci "il programma è finito senza scrivere nella sua cartella"
        sleep 0.1
    done
    [[ -s $fermato ]] || fallisci "il programma non scrive nella sua cartella entro 60 s"
    local pid
    pid="$(cat "$fermato")"
    [[ $(ps -o state= -p "$pid") == T* ]] || fallisci "il programma ($pid) non si è fermato"

    # Standing still in the middle of the build: the window must be there.
    [[ -n $(xdotool search --name '^Form1$' || true) ]] || fallisci "X non ha nessuna finestra \"Form1\""
    verificato "durante la build X mostra la finestra \"Form1\""
    /usr/bin/import -window root "$lavoro/attendere.png"
    leggi_finestra Form1 "$lavoro/form1.txt"
    # At 96 DPI: client 4200 x 2688 twips = 280 x 179 pixels (179.2 rounded);
    # label at 960, 960 twips = 64, 64 pixels, 2652 x 792 twips = 177 x 53.
    [[ $(grep -c '^finestra ' "$lavoro/form1.txt") -eq 1 ]] || fallisci "non una sola Form1: $lavoro/form1.txt"
    local riga_form1 riga_label1
    riga_form1="$(grep '^finestra ' "$lavoro/form1.txt")"
    [[ $riga_form1 =~ ^finestra\ classe=Form1\ visibile=1\ x=([0-9]+)\ y=([0-9]+)\ interno=280x179\ dpi=96\ titolo=Form1$ ]] ||
        fallisci "Form1 non è come atteso: $riga_form1"
    local interno_x=${BASH_REMATCH[1]} interno_y=${BASH_REMATCH[2]}
    verificato "Form1 visibile, area interna 280 x 179 pixel a 96 DPI"
    riga_label1="$(grep '^figlio ' "$lavoro/form1.txt")"
    [[ $riga_label1 == "figlio classe=Static id=1 visibile=1 x=64 y=64 l=177 a=53 icona=0 testo=Attendere" ]] ||
        fallisci "Label1 non è come attesa: $riga_label1"
    verificato "Label1 \"Attendere\" a 64, 64 pixel, 177 x 53"

    # The screenshot shows the label's text painted on the window's background.
    origine_desktop
    local ox=$((desktop_x + interno_x)) oy=$((desktop_y + interno_y))
    local testo sfondo
    testo="$(scuri "$lavoro/attendere.png" "177x53+$((ox + 64))+$((oy + 64))")"
    sfondo="$(scuri "$lavoro/attendere.png" "280x60+$ox+$oy")"
    awk -v t="$testo" -v s="$sfondo" 'BEGIN { exit !(t > 0.05 && t < 0.5 && s == 0) }' ||
        fallisci "lo screenshot non mostra il testo dipinto (scuri: label $testo, sopra $sfondo)"
    verificato "screenshot $lavoro/attendere.png: testo dipinto nella label (scuri $testo), sfondo chiaro"

    kill -CONT "$pid"
    aspetta_fine "$programma" 120 || fallisci "il programma non finisce entro 120 s dopo la ripresa"
    local stato=0
    wait "$programma" || stato=$?
    [[ $stato -eq 0 ]] || fallisci "il programma Windows finisce con $stato"
    verificato "il programma Windows finisce con 0"
    # Each process loaded the library of its class: the dynamic linker had
    # nothing to complain of.
    ! grep -E 'ld\.so|wrong ELF class|cannot be preloaded' "$lavoro/corsa.err" ||
        fallisci "il linker dinamico si lamenta della libreria precaricata: $lavoro/corsa.err"
    verificato "nessun processo di wine riceve una libreria precaricata di un'altra classe"

    stessi_file_della_corsa_linux "$corsa"
}

# The folder of a Windows run holds the files of the Linux run, byte for byte.
stessi_file_della_corsa_linux() {
    local elenco_linux elenco_windows f
    elenco_linux="$(contenuto "$lavoro/linux" genera_scenario)"
    elenco_windows="$(contenuto "$1" genera_scenario.exe)"
    [[ $elenco_windows == "$elenco_linux" ]] ||
        fallisci "file diversi: Linux [$elenco_linux], Windows [$elenco_windows] in $1"
    for f in $elenco_linux; do
        cmp "$lavoro/linux/$f" "$1/$f" || fallisci "$1/$f diverso da quello del programma Linux"
    done
    verificato "$(basename "$1"): stessi file della corsa Linux, byte per byte: $elenco_linux"
}

# The 32-bit program computes the track plan with the same arithmetic: the
# same files. (It runs without the stop: the window is the 64-bit one's.)
corsa_windows_32() {
    local corsa="$lavoro/corsa_32" stato=0
    cartella_nuova "$corsa" "$win32/bin/genera_scenario.exe"
    timeout 120 wine "$corsa/genera_scenario.exe" </dev/null || stato=$?
    [[ $stato -eq 0 ]] || fallisci "il programma a 32 bit finisce con $stato"
    verificato "il programma a 32 bit finisce con 0"
    stessi_file_della_corsa_linux "$corsa"
}

# Starts CARTELLA/NOME.exe under wine in the background (its pid in the
# caller's $programma), waits up to 60 s for its box, titled NOME, and once
# the box has painted itself (it runs its own message loop) takes a
# screenshot of the screen into IMMAGINE.
avvia_fino_al_box() {  # cartella nome immagine [circostanza]
    wine "$1/$2.exe" </dev/null &
    programma=$!
    local box
    box="$(timeout 60 xdotool search --sync --name "^$2\$" | head -1 || true)"
    [[ -n $box ]] || fallisci "nessun box \"$2\" entro 60 s${4:+ $4}"
    sleep 0.5
    /usr/bin/import -window root "$3"
}

# The box of error 1250 and what follows it.
errore_1250() {
    local cartella="$lavoro/errore_1250"
    cartella_nuova "$cartella" "$win64/prove/errore_1250.exe"
    local programma
    avvia_fino_al_box "$cartella" errore_1250 "$lavoro/errore_1250.png"
    leggi_finestra errore_1250 "$lavoro/errore_1250.txt"
    local righe="$lavoro/errore_1250.txt"
    [[ $(grep -c '^finestra ' "$righe") -eq 1 ]] || fallisci "non un solo box: $righe"
    grep -q '^finestra classe=#32770 visibile=1 .* titolo=errore_1250$' "$righe" ||
        fallisci "il box non ha il titolo del programma: $righe"
    [[ $(grep -Ec '^figlio classe=Button id=-?[0-9]+ visibile=1 ' "$righe") -eq 1 ]] ||
        fallisci "il box non ha un solo bottone: $righe"
    grep -Eq '^figlio classe=Button id=1 visibile=1 .* testo=OK$' "$righe" || fallisci "il bottone non è OK: $righe"
    grep -Eq '^figlio classe=Static .* visibile=1 .* icona=0 testo= Errore n\. 1250$' "$righe" ||
        fallisci "il box non dice \" Errore n. 1250\": $righe"
    ! grep -q ' icona=1 ' "$righe" || fallisci "il box mostra un'icona: $righe"
    verificato "box \"errore_1250\": \" Errore n. 1250\", un solo bottone OK, nessuna icona ($lavoro/errore_1250.png)"

    premi_invio errore_1250
    aspetta_fine "$programma" 30 || fallisci "il programma non finisce dopo la chiusura del box"
    local stato=0
    wait "$programma" || stato=$?
    [[ $stato -eq 1 ]] || fallisci "dopo il box il programma finisce con $stato invece di 1"
    [[ -z $(contenuto "$cartella" errore_1250.exe) ]] ||
        fallisci "dopo il box è stato fatto altro: $(contenuto "$cartella" errore_1250.exe)"
    verificato "chiuso il box con un tasto, il processo finisce subito con 1, nessun passo successivo, nessun file"
}

# The same window at 120 DPI: every size follows the display's DPI. The
# program of error 1250 shows it for as long as its box waits.
a_120_dpi() {
    imposta_dpi 120
    local cartella="$lavoro/dpi_120"
    cartella_nuova "$cartella" "$win64/prove/errore_1250.exe"
    local programma
    avvia_fino_al_box "$cartella" errore_1250 "$lavoro/attendere_120_dpi.png" "a 120 DPI"
    leggi_finestra Form1 "$lavoro/form1_120_dpi.txt"
    # At 120 DPI: client 4200 x 2688 twips = 350 x 224 pixels; label at
    # 960, 960 twips = 80, 80 pixels, 2652 x 792 twips = 221 x 66.
    grep -Eqx 'finestra classe=Form1 visibile=1 x=[0-9]+ y=[0-9]+ interno=350x224 dpi=120 titolo=Form1' \
        "$lavoro/form1_120_dpi.txt" || fallisci "Form1 a 120 DPI non è come attesa: $lavoro/form1_120_dpi.txt"
    grep -qx 'figlio classe=Static id=1 visibile=1 x=80 y=80 l=221 a=66 icona=0 testo=Attendere' \
        "$lavoro/form1_120_dpi.txt" || fallisci "Label1 a 120 DPI non è come attesa: $lavoro/form1_120_dpi.txt"
    verificato "a 120 DPI Form1 ha 350 x 224 pixel, Label1 80, 80, 221 x 66 ($lavoro/attendere_120_dpi.png)"
    premi_invio errore_1250
    aspetta_fine "$programma" 30 || fallisci "il programma non finisce dopo la chiusura del box"
    wait "$programma" || true
    imposta_dpi 96
}

# A folder whose name has blanks and letters outside the system's code page
# (Windows-1252 here): the program still finds its folder and writes there.
cartella_non_ascii() {
    local corsa="$lavoro/Łódź è 東京" stato=0
    cartella_nuova "$corsa" "$win64/bin/genera_scenario.exe"
    timeout 120 wine "$corsa/genera_scenario.exe" </dev/null || stato=$?
    [[ $stato -eq 0 ]] || fallisci "nella cartella \"$corsa\" il programma finisce con $stato"
    stessi_file_della_corsa_linux "$corsa"
}

# A failure outside the compiler is shown in a box with the error icon that
# names the file and the reason; once the box is closed the process ends
# with status 1 and what stood in the way is left as it was. The cases:
#   cartella      a folder in the way of the first document: nothing written,
#                 and the box says that a folder is in the way
#   sola_lettura  a read-only notes file of the user's: the two descriptions,
#                 written before it, are there; the notes keep their bytes
guasto() {
    local caso=$1 cartella="$lavoro/guasto_$1" nome verbo motivo dopo
    cartella_nuova "$cartella" "$win64/bin/genera_scenario.exe"
    case $caso in
        cartella)
            nome=Verzana_Lopri_linea.txt
            mkdir "$cartella/$nome"
            verbo=creare
            motivo="è una cartella"
            dopo="$nome "
            ;;
        sola_lettura)
            nome=Verzana_Lopri_670_note.txt
            printf 'note di chi usa il programma' >"$cartella/$nome"
            chmod 444 "$cartella/$nome"
            # Windows refuses to open a read-only file for writing; wine run
            # by root opens it and refuses only to delete it.
            verbo='(creare|cancellare)'
            motivo='.+'
            dopo="Verzana_Lopri_670-.txt $nome Verzana_Lopri_linea.txt "
            ;;
    esac
    local programma
    avvia_fino_al_box "$cartella" genera_scenario "$lavoro/guasto_$caso.png" "($caso)"
    leggi_finestra genera_scenario "$lavoro/guasto_$caso.txt"
    local nome_windows messaggio
    nome_windows="$(winepath -w "$cartella/$nome" 2>/dev/null)"
    messaggio="$(sed -n 's/^figlio classe=Static .* icona=0 testo=\(genera_scenario: .*\)/\1/p' "$lavoro/guasto_$caso.txt")"
    [[ $messaggio =~ ^genera_scenario:\ impossibile\ $verbo\ \'(.*)\':\ ($motivo)$ &&
        ${BASH_REMATCH[-2]} == "$nome_windows" ]] ||
        fallisci "il box non nomina $nome_windows e il motivo: $lavoro/guasto_$caso.txt"
    grep -Eq '^figlio classe=Button id=1 visibile=1 .* testo=OK$' "$lavoro/guasto_$caso.txt" ||
        fallisci "il box non ha il bottone OK: $lavoro/guasto_$caso.txt"
    controlla_icona_di_errore "$lavoro/guasto_$caso.txt" "$lavoro/guasto_$caso.png"
    verificato "guasto in un box con l'icona di errore (rosso $icona_rossa) ($caso): $messaggio"
    premi_invio genera_scenario
    aspetta_fine "$programma" 30 || fallisci "il programma non finisce dopo la chiusura del box"
    local stato=0
    wait "$programma" || stato=$?
    [[ $stato -eq 1 ]] || fallisci "dopo il guasto il programma finisce con $stato invece di 1"
    [[ $(contenuto "$cartella" genera_scenario.exe) == "$dopo" ]] ||
        fallisci "dopo il guasto la cartella ha: $(contenuto "$cartella" genera_scenario.exe)"
    if [[ $caso == sola_lettura ]]; then
        [[ $(cat "$cartella/$nome") == 'note di chi usa il programma' ]] || fallisci "le note dell'utente sono cambiate"
    fi
    verificato "dopo il guasto ($caso) il processo finisce con 1, nessun file binario, $nome com'era"
}

# A build error of the whole run, in the box of the program that makes it
# (errore_build: the run with the station at 4500 m moved to 4520 m, off the
# 50 m grid): the error icon, the line of error 8 with its position, one OK
# button; closed, the process ends with 1, and the binary files are written
# from what was compiled, as after any build error.
errore_build() {
    local cartella="$lavoro/errore_build" righe="$lavoro/errore_build.txt"
    cartella_nuova "$cartella" "$win64/prove/errore_build.exe"
    local programma
    avvia_fino_al_box "$cartella" errore_build "$lavoro/errore_build.png"
    leggi_finestra errore_build "$righe"
    [[ $(grep -c '^finestra ' "$righe") -eq 1 ]] || fallisci "non un solo box: $righe"
    grep -qx 'figlio classe=Static .* icona=0 testo=genera_scenario: errore 8: posizione della stazione non multipla di 50 (posizione 4520 m)' \
        "$righe" || fallisci "il box non riporta l'errore 8 a 4520 m: $righe"
    [[ $(grep -Ec '^figlio classe=Button ' "$righe") -eq 1 ]] &&
        grep -Eq '^figlio classe=Button id=1 visibile=1 .* testo=OK$' "$righe" ||
        fallisci "il box non ha il solo bottone OK: $righe"
    controlla_icona_di_errore "$righe" "$lavoro/errore_build.png"
    verificato "errore di build in un box con l'icona di errore (rosso $icona_rossa): errore 8 a 4520 m"
    premi_invio errore_build
    aspetta_fine "$programma" 30 || fallisci "il programma non finisce dopo la chiusura del box"
    local stato=0
    wait "$programma" || stato=$?
    [[ $stato -eq 1 ]] || fallisci "dopo l'errore di build il programma finisce con $stato invece di 1"
    local f
    for f in Verzana_Lopri_linea.dat Verzana_Lopri_670.sim Verzana_Lopri_670.dat; do
        [[ -s $cartella/$f ]] || fallisci "dopo l'errore di build manca $f"
    done
    verificato "dopo l'errore di build il processo finisce con 1, i file binari sono scritti"
}

dentro_x() {
    linux=$1
    win64=$2
    verifiche=$3
    win32=${4:-}
    lavoro="$win64/prova_wine"
    export WINEPREFIX="$lavoro/prefisso" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="${HOME:-$lavoro}"
    # wine reads Unix file names in the locale's character set: UTF-8, as they are written.
    export LC_ALL=C.UTF-8
    # This prefix's wineserver goes before the X display does.
    trap ferma_wine EXIT
    local inizio=$SECONDS
    prepara_prefisso
    imposta_dpi 96
    passo "prefisso di wine pronto: $((SECONDS - inizio)) s"
    corsa_linux
    corsa_windows
    [[ -z $win32 ]] || corsa_windows_32
    cartella_non_ascii
    errore_1250
    guasto cartella
    guasto sola_lettura
    errore_build
    a_120_dpi
    passo "tutto come atteso: $verifiche verifiche; screenshot in $lavoro"
}

if [[ ${1:-} == --dentro-x ]]; then
    shift
    dentro_x "$@"
else
    fuori_da_x "$@"
fi
