#!/usr/bin/env python3
"""Two builds of compila_scenario over the same inputs of the fuzz targets
that build (line document, NUL, train document; a second NUL: without the
track plan). The binary files, the exit status and the build's outcome
(codice_errore, posizione_errore, documento, riga) must be the same; the
findings of the check may differ: the pairs whose findings differ are
counted and listed (with --dettagli, each difference), and so are those
where the build error names no line and the new check now gives it one.

    fuzz/differenziale_compila_scenario.py VECCHIO NUOVO CARTELLA... [--dettagli]
"""
import json
import os
import subprocess
import sys
import tempfile


def esegui(programma, cartella, profilo):
    uscita = os.path.join(cartella, 'uscita')
    os.makedirs(uscita)
    opzioni = [] if profilo else ['--senza-profilo']
    p = subprocess.run([programma, 'Prova_linea.txt', 'Prova_1-.txt', '-o', 'uscita', '--json', '--scrivi-sempre']
                       + opzioni, cwd=cartella, capture_output=True)
    file = {}
    for nome in sorted(os.listdir(uscita)):
        with open(os.path.join(uscita, nome), 'rb') as f:
            file[nome] = f.read()
    try:
        j = json.loads(p.stdout)
    except ValueError:
        j = None
    return p.returncode, file, j, p.stdout, p.stderr


def main():
    args = [a for a in sys.argv[1:] if a != '--dettagli']
    dettagli = '--dettagli' in sys.argv
    vecchio, nuovo = os.path.realpath(args[0]), os.path.realpath(args[1])
    totale = uguali = diversi = voci_diverse = riga_dal_controllo = 0
    for cartella in args[2:]:
        for nome in sorted(os.listdir(cartella)):
            percorso = os.path.join(cartella, nome)
            if not os.path.isfile(percorso):
                continue
            totale += 1
            with open(percorso, 'rb') as f:
                parti = f.read().split(b'\0')
            esiti = []
            for programma in (vecchio, nuovo):
                with tempfile.TemporaryDirectory() as lavoro:
                    with open(os.path.join(lavoro, 'Prova_linea.txt'), 'wb') as f:
                        f.write(parti[0])
                    with open(os.path.join(lavoro, 'Prova_1-.txt'), 'wb') as f:
                        f.write(parti[1] if len(parti) > 1 else b'')
                    esiti.append(esegui(programma, lavoro, len(parti) <= 2))
            (sv, fv, jv, ov, ev), (sn, fn, jn, on, en) = esiti
            stessi = sv == sn and fv == fn
            if jv is None or jn is None:
                stessi = stessi and ov == on and ev == en
            else:
                chiavi = ('codice_errore', 'posizione_errore', 'documento', 'celle', 'stazioni', 'segnali',
                          'codici_posati', 'file_scritti')
                stessi = stessi and all(jv[k] == jn[k] for k in chiavi)
                # The line of a build error the compile names none for is the
                # check's, when the check names it.
                if jv['riga'] is None and jn['riga'] is not None:
                    riga_dal_controllo += 1
                    print('riga dal controllo:', percorso)
                else:
                    stessi = stessi and jv['riga'] == jn['riga']
                if jv['diagnostica'] != jn['diagnostica'] or jv['messaggio'] != jn['messaggio']:
                    voci_diverse += 1
                    print('voci diverse:', percorso)
                    if dettagli:
                        a = [json.dumps(d, ensure_ascii=False) for d in jv['diagnostica']]
                        b = [json.dumps(d, ensure_ascii=False) for d in jn['diagnostica']]
                        for d in a:
                            if d not in b:
                                print('    -', d)
                        for d in b:
                            if d not in a:
                                print('    +', d)
            if stessi:
                uguali += 1
            else:
                diversi += 1
                print('ESITO DIVERSO:', percorso)
    print(f'ingressi: {totale}; stessi file, stato ed esito: {uguali}; diversi: {diversi}; '
          f'con voci del controllo diverse: {voci_diverse}, delle quali con la riga dell\'errore ora detta dal '
          f'controllo: {riga_dal_controllo}')
    return 0 if diversi == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
