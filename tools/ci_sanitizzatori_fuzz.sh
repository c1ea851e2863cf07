#!/usr/bin/env bash
# The second half of `make test`: the whole test suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), then each fuzz
# target for a bounded time on its corpus (build-fuzz). Fails on the first
# failing test, sanitizer report or fuzz crash. Installs clang and the fuzzer
# runtime when missing; can be run again at any time.
#
#   FUZZ_SECONDI   seconds per fuzz target (default 60; 0 skips fuzzing)
#   ASAN_BUILD, FUZZ_BUILD   build folders (default build-asan, build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

secondi="${FUZZ_SECONDI:-60}"
asan="${ASAN_BUILD:-build-asan}"
fuzz="${FUZZ_BUILD:-build-fuzz}"
# The fuzz targets, as fuzz/CMakeLists.txt reads them.
mapfile -t bersagli < <(grep -E '^[a-z_]+$' fuzz/bersagli.txt)
[[ ${#bersagli[@]} -gt 0 ]] || { echo "fuzz/bersagli.txt non elenca bersagli" >&2; exit 1; }

./tools/installa_dipendenze.sh clang libclang-rt-14-dev

echo "== test sotto AddressSanitizer e UndefinedBehaviorSanitizer ($asan)"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSCENARIO_SANITIZE=ON -DSCENARIO_WERROR=ON
cmake --build "$asan" -j2
# Any report ends the process that made it (the build has -fno-sanitize-recover),
# so a report is a failed test; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$asan" --output-on-failure -j2
unset ASAN_OPTIONS UBSAN_OPTIONS

if [ "$secondi" -le 0 ]; then
  echo "== fuzzing saltato (FUZZ_SECONDI=$secondi)"
  exit 0
fi

echo "== fuzzing, $secondi s per bersaglio ($fuzz)"
cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSCENARIO_FUZZ=ON -DSCENARIO_TESTS=OFF -DSCENARIO_WERROR=ON
cmake --build "$fuzz" -j2 --target fuzz_semi "${bersagli[@]/#/fuzz_}"

# Seeds from the documents the program writes today, beside the committed corpus.
for b in "${bersagli[@]}"; do mkdir -p "$fuzz/semi/$b"; done
"$fuzz/bin/fuzz_semi" "$fuzz/semi"
# The check reads the same input as the whole build.
cp "$fuzz/semi/catena/"* "$fuzz/semi/controllo/"

# A failing input, printed last so that the end of a CI log is enough to
# replay it where the build folder is gone: the property that failed, then
# the input in base64 (`base64 -d > fuzz/regressioni/<target>/<name>`).
riporta_artefatti() {
  local b="$1" artefatti="$2" log="$3" f
  for f in "$artefatti"/*; do
    [ -f "$f" ] || continue
    echo "-- $(basename "$f"), $(stat -c %s "$f") byte, in base64:"
    base64 -w 76 "$f"
  done
  grep -m1 -A1 'proprietà violata' "$log" || true
  echo "fuzz_$b ha trovato un errore: l'input è in $artefatti/ (e in base64 qui sopra)." >&2
  echo "Copiarlo in fuzz/regressioni/$b/ (un nome che dica cosa prova) ne fa un test di regressione." >&2
}

for b in "${bersagli[@]}"; do
  lavoro="$fuzz/lavoro/$b"        # inputs found by earlier runs; fuzz/corpus stays as committed
  artefatti="$fuzz/artefatti/$b"
  mkdir -p "$lavoro" "$artefatti"
  echo "-- fuzz_$b"
  if ! "$fuzz/bin/fuzz_$b" -max_total_time="$secondi" -timeout=25 -rss_limit_mb=2048 -max_len=16384 \
      -dict=fuzz/scenario.dict -artifact_prefix="$artefatti/" -print_final_stats=1 \
      "$lavoro" "fuzz/corpus/$b" "$fuzz/semi/$b" >"$fuzz/$b.log" 2>&1; then
    tail -n 60 "$fuzz/$b.log"
    riporta_artefatti "$b" "$artefatti" "$fuzz/$b.log"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$fuzz/$b.log" || true
done
echo "== sanitizzatori e fuzzing: nessun errore"
