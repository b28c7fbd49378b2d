#!/usr/bin/env bash
# Runs a command on a virtual display of its own. Xvfb picks a free display number itself
# (-displayfd), so test programs started at the same time never share or steal a display, as
# they can with `xvfb-run -a`.
# usage: with_xvfb.sh WIDTHxHEIGHTxDEPTH command [args...]
set -euo pipefail
screen=$1
shift
numfile=$(mktemp)
trap 'rm -f "$numfile"; [[ -n "${xpid:-}" ]] && kill "$xpid" 2>/dev/null; wait 2>/dev/null || true' EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numfile" 2>/dev/null &
xpid=$!
for _ in $(seq 200); do
  [[ -s "$numfile" ]] && break
  kill -0 "$xpid" 2>/dev/null || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$numfile" ]] || { echo "with_xvfb: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$numfile")"
"$@"
