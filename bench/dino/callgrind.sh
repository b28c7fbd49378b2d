#!/usr/bin/env bash
# Instruction counts of one headless dino race of the longest dino level and of that run's
# physics replayed on bare Bullet (bench/PhysicsReplay.h), with the engine's ray algorithm and
# with Bullet's general one, side by side (valgrind's callgrind, counted region only).
#   bench/dino/callgrind.sh [path/to/bench_dino]
set -euo pipefail
bin=${1:-build-bench/bench/bench_dino}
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
echo "instructions: race $race, reference $ref (same ray algorithm), ratio $(ratio "$race" "$ref") (needs <= 1.5)"
echo "              reference with Bullet's general rays $general, ratio $(ratio "$race" "$general")"
