#!/usr/bin/env bash
# What `mirkvault-tool solve` costs on the two levels that once ate the
# machine, built here from generated sources:
#   ladders-1024  the largest map allowed (1024 x 1024 tiles), a field of
#                 ladders the player can climb anywhere, and one key sealed
#                 in stone: the search never ends by itself;
#   keys-1000     a 128 x 64 field of ladders with 1000 keys on it.
# Each is searched for SECONDS of processor time (and --max-memory 1024, the
# default, where the tool knows it); prints the peak resident memory
# (/usr/bin/time -v), the states found and states a second, and the tool's
# last line on standard error (why it stopped). Then the level editor's
# verdict on each as the window runs it (on its thread, to its end,
# mirkvault-tool editor-shot --memory): the peak resident memory, what is
# still resident once the verdict is in, and the verdict the bar shows.
#   usage: scripts/measure-search-memory.sh [TOOL] [SECONDS]
#   TOOL defaults to build/mirkvault-tool; give an older build's to compare
#   (MIRKVAULT_DATA names the data folder when build/data is not made yet).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$(realpath "${1:-$root/build/mirkvault-tool}")
seconds=${2:-10}
data=${MIRKVAULT_DATA:-$root/build/data}
[ -x "$tool" ] && [ -d "$data/pics" ] || { echo "build the game first ($tool, $data)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The ladder field: stone all round, ladders inside, the player standing on
# the bottom floor at the left. With SEALED, a cell of stone near the top
# right corner (columns C-5..C-3, rows 3..5) with nothing but air inside.
field() {  # field COLUMNS ROWS [SEALED]: the map lines
  awk -v c="$1" -v r="$2" -v sealed="${3:-}" 'BEGIN {
    print "map"
    for (j = 0; j < r; j++) {
      line = ""
      for (i = 0; i < c; i++) {
        t = (i == 0 || j == 0 || i == c - 1 || j == r - 1) ? "#" : "H"
        if (sealed && i >= c - 5 && i <= c - 3 && j >= 3 && j <= 5) t = (i == c - 4 && j == 4) ? "." : "#"
        line = line t
      }
      print line
    }
    print "end" }'
}

{
  echo "title Ladders everywhere"
  field 1024 1024 sealed
  echo "player x=20 y=$((16 * 1023 - 15))"
  echo "key x=$((16 * 1020 + 5)) y=$((16 * 4 + 4))"
} >"$work/ladders-1024.txt"

{
  echo "title A thousand keys"
  field 128 64
  echo "player x=20 y=$((16 * 63 - 15))"
  for k in $(seq 0 999); do
    echo "key x=$((24 + (k % 40) * 48)) y=$((24 + (k / 40) * 38))"
  done
} >"$work/keys-1000.txt"

bounded=()
"$tool" solve --help | grep -q -- --max-memory && bounded=(--max-memory 1024)
printf '%-14s %10s %10s %12s  %s\n' level "peak MB" states "states/s" "how it ended"
for level in ladders-1024 keys-1000; do
  "$tool" compile "$work/$level.txt" "$work/$level.lev" >/dev/null
  status=0
  /usr/bin/time -v "$tool" solve --data "$data" --max-seconds "$seconds" --max-states 1000000000 "${bounded[@]}" \
    --out "$work/found.script" "$work/$level.lev" 2>"$work/err" || status=$?
  peak=$(awk '/Maximum resident set size/ { printf "%.0f", $NF / 1024 }' "$work/err")
  read -r states secs < <(awk '/^searched/ { print $2, $7 }' "$work/err")
  rate=$(awk -v n="${states:-0}" -v s="${secs:-0}" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
  last=$(grep -v -e '^\s' -e '^Command' -e '^searched' "$work/err" | tail -n1 || true)
  printf '%-14s %10s %10s %12s  exit %d: %s\n' "$level" "$peak" "${states:-?}" "$rate" "$status" "$last"
done

# The editor's verdict. An older tool without --memory: the peak only.
printf '\n%-14s %10s %10s  %s\n' "editor on" "peak MB" "after MB" "the verdict"
printf 'verdict\n' >"$work/verdict.script"
for level in ladders-1024 keys-1000; do
  if "$tool" editor-shot --help | grep -q -- --memory; then
    /usr/bin/time -v "$tool" editor-shot --memory --data "$data" --script "$work/verdict.script" \
      "$work/$level.lev" "$work/shot.bmp" 2>"$work/err" || true
    read -r after peak < <(awk '/^memory:/ { print $2, $5 }' "$work/err")
    said=$(sed -n 's/^verdict: //p' "$work/err")
  else
    /usr/bin/time -v "$tool" editor-shot --data "$data" --script "$work/verdict.script" \
      "$work/$level.lev" "$work/shot.bmp" 2>"$work/err" || true
    peak=$(awk '/Maximum resident set size/ { printf "%.0f", $NF / 1024 }' "$work/err")
    after='?' said='?'
  fi
  printf '%-14s %10s %10s  %s\n' "$level" "${peak:-?}" "${after:-?}" "$said"
done
