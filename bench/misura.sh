# What the benchmark scripts share; each sources it. Times are microseconds.

# Microseconds, from the shell itself: no process started to read the clock.
adesso() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }

# The p-th percentile (p in 0..100) of the values on standard input.
percentile() {
  sort -g | awk -v p="$1" '{ v[NR] = $1 } END { i = int((NR - 1) * p / 100 + 0.5) + 1; print v[i] }'
}
mediana() { percentile 50; }

# a / b with two decimals.
rapporto() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The built-in scenario, as one run of GENERA_SCENARIO leaves it, in FOLDER
# (made if missing), without the program itself.
#   scenario_incorporato GENERA_SCENARIO FOLDER
scenario_incorporato() {
  mkdir -p "$2"
  cp "$1" "$2/genera_scenario"
  "$2/genera_scenario" >/dev/null
  rm "$2/genera_scenario"
}
