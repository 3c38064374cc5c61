#!/usr/bin/env bash
# Measures what a new player waits: from a fresh clone to the game's first
# frame with `make run`, the packages already present and no compiler cache.
#   time-to-first-frame.sh [REPOSITORY]   (default: this checkout)
# Runs under its own Xvfb; the first frame is the first non-black shot of the
# window. Prints the clone, build-to-window and total times in seconds.
set -euo pipefail
repo=$(readlink -f "${1:-$(dirname "$0")/..}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CMAKE_CXX_COMPILER_LAUNCHER MIRKVAULT_DATA
export repo work SDL_AUDIODRIVER=dummy MIRKVAULT_SCALE=2
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  t0=$(date +%s.%N)
  git clone -q "$repo" "$work/mirkvault"
  t1=$(date +%s.%N)
  cd "$work/mirkvault"
  make run >"$work/make.log" 2>&1 &
  id=$(xdotool search --sync --onlyvisible --name "Mirkvault" | head -n1)
  until import -window "$id" "$work/shot.png" 2>/dev/null &&
        awk -v b="$(convert "$work/shot.png" -colorspace Gray -format "%[fx:mean]" info:)" "BEGIN { exit !(b > 0.01) }"; do
    sleep 0.1
  done
  t2=$(date +%s.%N)
  xdotool key --window "$id" Escape
  wait
  awk -v a="$t0" -v b="$t1" -v c="$t2" "BEGIN { printf \"clone %.1f s, make run to the first frame %.1f s, total %.1f s\\n\", b - a, c - b, c - a }"
  echo "make run printed $(wc -l <"$work/make.log") lines"
'
