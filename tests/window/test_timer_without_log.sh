#!/usr/bin/env bash
# The speedrun timer stays in sight with the log hidden: it is drawn in the
# view's bottom-left corner (it went with the strip before).
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
"$GAME" levels/level3.lev 2>"$OUT/timer.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1
xdotool mousemove --window "$id" 300 300 key t
sleep 0.3
xdotool key l
sleep 1.5
import -window "$id" "$OUT/timer-without-log.png"
# The view (480 rows at scale 2) stands in the middle of the window; the
# timer's white text in its bottom-left corner.
height=$(identify -format "%h" "$OUT/timer-without-log.png")
corner=$(convert "$OUT/timer-without-log.png" -crop 200x24+4+$(( (height - 480) / 2 + 452 )) -fill black +opaque white -fill white -opaque white -format "%[fx:mean]" info:)
awk -v m="$corner" 'BEGIN { exit !(m > 0.02) }' || fail "no timer in the view's corner (white share $corner)"
xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: the timer shows in the view's corner with the log hidden"
