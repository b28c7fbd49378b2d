#!/usr/bin/env bash
# The real game in a window under Xvfb (540x960, llvmpipe), autoplayed for SECONDS: frame times
# from --frame-stats and the process's resident memory every 10 s.
# usage: bench/window/windowed_run.sh SECONDS OUTDIR [BINARY]
# Writes OUTDIR/frames.txt (per frame, summary at the end), OUTDIR/rss.txt ("seconds kB") and
# OUTDIR/game.log, with a fresh preference store in OUTDIR.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:?seconds}
out=${2:?output folder}
bin=${3:-build/morphway}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/prefs.db* "$out/rss.txt"
tests/support/with_xvfb.sh 540x960x24 bash -c '
  "$1" --autoplay --seconds "$2" --prefs "$3/prefs.db" --frame-stats "$3/frames.txt" \
    >"$3/game.log" 2>&1 &
  pid=$!
  start=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    awk -v t=$((SECONDS - start)) "/^VmRSS/ {print t, \$2}" "/proc/$pid/status" >>"$3/rss.txt" || true
    sleep 10
  done
  wait "$pid"' _ "$bin" "$seconds" "$out"
grep '^#' "$out/frames.txt" | tail -5
echo "resident memory (s kB):" $(tr '\n' ' ' <"$out/rss.txt")
