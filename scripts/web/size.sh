#!/usr/bin/env bash
# The page's download, file by file and in total, as a browser gets it with gzip; fails when
# the total passes the budget (6 MB).
set -euo pipefail
site=${1:?usage: size.sh SITE}
budget=$((6 * 1000 * 1000))
total=0
for f in "$site"/*; do
  [[ -f "$f" ]] || continue
  n=$(gzip -6 -c "$f" | wc -c)
  total=$((total + n))
  printf 'web: %-14s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" "$n"
done
awk -v t="$total" -v b="$budget" 'BEGIN { printf "web: the page is %.2f MB gzipped (budget %d MB)\n", t / 1e6, b / 1e6 }'
if ((total > budget)); then
  echo "web: error: the page is over its download budget" >&2
  exit 1
fi
