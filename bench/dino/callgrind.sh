#!/usr/bin/env bash
# Instruction counts of one headless dino race of the longest dino level and of the bare Bullet
# program doing the same physics work, side by side (valgrind's callgrind, counted region only).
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
echo "instructions: race $race, reference $ref, ratio $(awk -v a="$race" -v b="$ref" 'BEGIN{printf "%.2f", a/b}') (needs <= 1.5)"
