#!/usr/bin/env bash
# The menu draws no pointer of its own while the real pointer is outside
# the window (it stood where the real one left, or in the view's top-left
# corner); it shows while the pointer is in.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
xdotool mousemove 2 2
"$GAME" 2>"$OUT/pointer-outside.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1
import -window "$id" "$OUT/pointer-outside.png"
# The pointer's picture is 12 x 12 view pixels, at scale 2; the menu is black there.
corner=$(brightest "$OUT/pointer-outside.png" 24x24+0+0)
awk -v m="$corner" 'BEGIN { exit !(m < 0.05) }' || fail "a pointer is drawn in the corner (brightest $corner)"
xdotool mousemove --window "$id" 40 40
sleep 0.5
xdotool mousemove --window "$id" 41 41
sleep 0.5
import -window "$id" "$OUT/pointer-inside.png"
at=$(brightest "$OUT/pointer-inside.png" 24x24+41+41)
awk -v m="$at" 'BEGIN { exit !(m > 0.3) }' || fail "no pointer where the pointer came in (brightest $at)"
# Out again: gone from where it left.
xdotool mousemove 2 2
sleep 0.5
import -window "$id" "$OUT/pointer-left.png"
for place in 24x24+41+41 24x24+0+0; do
    at=$(brightest "$OUT/pointer-left.png" $place)
    awk -v m="$at" 'BEGIN { exit !(m < 0.05) }' || fail "a pointer is drawn at $place after it left (brightest $at)"
done
xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: no pointer drawn while the real one is outside the window"
