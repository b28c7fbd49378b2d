#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/) with build/morphway --screenshot under Xvfb
# at 540x960. Each moment is a level, a store the game made and sqlite3 seeded (races won, level index, cash)
# and a frame count of an autoplayed run with a fixed seed; the bot plays as it always does, so
# the frame counts find the moments again as long as the levels and the bot stay the same.
# The moments after the line are counted from the frame the player crosses it, read from the
# same run's event log, so they hold when a level or the bot's pace changes.
#   tools/screenshots/take.sh [out_dir]      (from the repository root, after ./dev build)
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=${1:-docs/screenshots}
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# store DB LEVEL_INDEX WINS CASH; SHOT_PREFS adds "('key', value), ..."
store() {
  rm -f "$1"
  # The game makes its store; the moment's values go into it.
  build/morphway --headless --prefs "$1" --frames 1 >/dev/null 2>&1
  sqlite3 "$1" "INSERT OR REPLACE INTO prefs VALUES('LevelIndex', $2), ('Level', $3),
    ('UserCash', $4), ('VehicleIndex', 6)${SHOT_PREFS:+, $SHOT_PREFS};"
}

# finish_frame LEVEL_INDEX WINS CASH: the frame at which the autoplayed player crosses the line
# (the level's completion in the event log, at 60 frames a game second).
finish_frame() {
  local db="$TMP/finish.db" log="$TMP/finish.jsonl" t
  store "$db" "$1" "$2" "$3"
  rm -f "$log"
  build/morphway --headless --prefs "$db" --seed 1 --autoplay --frames 6000 \
    --events-log "$log" >/dev/null 2>&1
  t=$(grep -m1 '"name":"Complete:LevelNumber_' "$log" | sed 's/^{"t":\([0-9.]*\),.*/\1/')
  [[ -n "$t" ]] || { echo "take.sh: the player of level $1 never finished" >&2; exit 1; }
  awk -v t="$t" 'BEGIN { printf "%d", t * 60 + 0.5 }'
}

# shot NAME LEVEL_INDEX WINS CASH FRAMES [extra flags...]
shot() {
  local name=$1 index=$2 wins=$3 cash=$4 frames=$5
  shift 5
  local db="$TMP/$name.db"
  store "$db" "$index" "$wins" "$cash"
  # Headless with a screenshot: drawn on a hidden surface at the fixed frame step, so a frame
  # count is always the same moment.
  xvfb-run -a -s "-screen 0 540x960x24" build/morphway --headless --prefs "$db" --seed 1 \
    --frames "$frames" --screenshot "$OUT/$name.png" "$@" >"$TMP/$name.log" 2>&1 ||
    { echo "take.sh: $name failed"; tail -5 "$TMP/$name.log"; exit 1; }
  echo "$OUT/$name.png"
}

# dshot NAME LEVEL_INDEX FRAMES: the dino race (scene 3) at the store's level position.
dshot() {
  local name=$1 index=$2 frames=$3
  local db="$TMP/$name.db"
  build/morphway --headless --prefs "$db" --frames 1 >/dev/null 2>&1
  sqlite3 "$db" "INSERT OR REPLACE INTO prefs VALUES('LevelIndexer', $index);"
  xvfb-run -a -s "-screen 0 540x960x24" build/morphway --headless --prefs "$db" --seed 1 \
    --scene 3 --autoplay --frames "$frames" --screenshot "$OUT/$name.png" >"$TMP/$name.log" 2>&1 ||
    { echo "take.sh: $name failed"; tail -5 "$TMP/$name.log"; exit 1; }
  echo "$OUT/$name.png"
}

shot menu 25 25 4000 400
shot nine_forms 25 25 4000 560 --autoplay
shot water 1 1 300 840 --autoplay
shot morph 0 0 100 628 --autoplay
# Just past the line: the confetti and the place pop-up. The panel opens two seconds after the
# line and is shot once it has settled.
AT_LINE=28
PANEL=150
won=$(finish_frame 0 0 100)
shot finish 0 0 100 $((won + AT_LINE)) --autoplay
shot win_panel 0 0 100 $((won + PANEL)) --autoplay
# A slow player: the car waits at the stairs, then finishes third.
third=$(MORPHWAY_BOT_REACTION=2.5 finish_frame 0 0 100)
MORPHWAY_BOT_REACTION=2.5 shot stuck_at_stairs 0 0 100 700 --autoplay
MORPHWAY_BOT_REACTION=2.5 shot finish_third 0 0 100 $((third + AT_LINE)) --autoplay
MORPHWAY_BOT_REACTION=2.5 shot third_place_panel 0 0 100 $((third + PANEL)) --autoplay
# The dino race: the jungle of the first level, the six-species level (its river, a switch to
# the swimmer popping in) and the first level's finish.
dshot dino_jungle 0 300
dshot dino_water 11 300
dshot dino_switch 11 237
dshot dino_finish 0 900
# The town: the bot walking up the avenue, paying into the first stall, the building it bought;
# a later visit with the first building paid for and the room behind the fence open.
shot town 3 3 1000 150 --scene 2 --autoplay
shot town_paying 3 3 1000 260 --scene 2 --autoplay
shot town_built 3 3 1000 320 --scene 2 --autoplay
SHOT_PREFS="('Bakery', 200), ('rendererIndex', 1)" shot town_other_room 3 3 3000 1400 --scene 2 --autoplay
