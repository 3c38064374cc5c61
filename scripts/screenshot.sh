#!/usr/bin/env bash
# Takes a screenshot of the running game in a real window under Xvfb.
#   screenshot.sh GAME DATA_DIR OUT.png [LEVEL.lev] [SECONDS] [KEY...]
# Without a level (or with "-") the menu shows; with one, that level is
# played directly. KEYs are xdotool key names pressed before the wait.
set -euo pipefail
export GAME=$(readlink -f "$1") DATA=$(readlink -f "$2") OUT=$(readlink -m "$3")
LEVEL=${4:--}; export WAIT=${5:-2}
shift $(( $# < 5 ? $# : 5 ))
if [ "$LEVEL" != "-" ]; then LEVEL=$(readlink -f "$LEVEL"); else LEVEL=""; fi
export LEVEL
mkdir -p "$(dirname "$OUT")"
export MIRKVAULT_SCALE=${MIRKVAULT_SCALE:-2} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  cd "$DATA"
  if [ -n "$LEVEL" ]; then "$GAME" "$LEVEL" & else "$GAME" & fi
  pid=$!
  id=$(xdotool search --sync --onlyvisible --name "Mirkvault" | head -n1)
  xdotool mousemove --window "$id" 300 300
  for k in "$@"; do xdotool keydown "$k"; sleep 0.4; xdotool keyup "$k"; done
  sleep "$WAIT"
  import -window "$id" "$OUT"
  xdotool key Escape
  wait $pid
' _ "$@"
echo "saved $OUT"
