#!/usr/bin/env bash
# Instruction counts (valgrind's callgrind, counted region only):
#   - one headless race of the longest level against that run's physics replayed on bare Bullet
#     (bench/PhysicsReplay.h), with the engine's ray algorithm and with Bullet's general one;
#   - a frame of racing on courses of 11 and 81 segments (4 racers, then 1): instructions per
#     frame;
#   - the real program (morphway --headless --autoplay) on that level, whole process: the share
#     of dynamic_cast and strcmp (the type tests) in all its instructions.
#   bench/race/callgrind.sh [path/to/bench_race [path/to/morphway]]
set -euo pipefail
bin=${1:-build-bench/bench/bench_race}
program=${2:-$(dirname "$bin")/../morphway}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count() {
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$tmp/$1.out" \
    "$bin" --only="$1" >/dev/null 2>"$tmp/$1.log"
  awk '/^totals:/ {print $2}' "$tmp/$1.out"
}
race=$(count race)
ref=$(count reference)
general=$(count reference-general)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
echo "instructions: race $race, reference $ref (same ray algorithm), ratio $(ratio "$race" "$ref") (needs <= 1.3)"
echo "              reference with Bullet's general rays $general, ratio $(ratio "$race" "$general")"

for racers in 4 1; do
  short=$(count frames:11:$racers)
  long=$(count frames:81:$racers)
  echo "instructions per frame ($racers racers): 11 segments $((short / 1200)), 81 segments $((long / 1200)), ratio $(ratio "$long" "$short") (needs <= 1.15)"
done

"$bin" --late-store="$tmp/late.db"
valgrind --tool=callgrind --callgrind-out-file="$tmp/program.out" \
  "$program" --headless --autoplay --log-level off --prefs "$tmp/late.db" >/dev/null 2>"$tmp/program.log"
total=$(awk '/^totals:/ {print $2}' "$tmp/program.out")
casts=$(callgrind_annotate --inclusive=no --auto=no --threshold=100 "$tmp/program.out" 2>/dev/null |
  awk '/dynamic_cast|do_dyncast|strcmp/ {gsub(",", "", $1); s += $1} END {print s + 0}')
echo "real binary: $total instructions, dynamic_cast + strcmp $casts ($(awk -v a="$casts" -v b="$total" 'BEGIN{printf "%.1f", 100*a/b}')%, needs < 3%)"
