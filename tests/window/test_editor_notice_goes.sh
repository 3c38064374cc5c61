#!/usr/bin/env bash
# A notice over the editor's bar (the music's, the volume's) goes after its
# two seconds as it does over the game's log, though nothing else on the
# bar changed meanwhile (it stayed there until the pointer moved).
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
level="$OUT/notice.lev"
cp levels/level1.lev "$level"
# The pointer outside the window: the bar's line of the tile under it
# stays as it is.
xdotool mousemove 2 2
"$GAME" --edit "$level" 2>"$OUT/editor-notice.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
# The verdict done, the bar still.
sleep 4
size=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')
w=${size%x*}; h=${size#*x}
# The bar: under the view, 240 rows at scale 2.
bar=${w}x$((h - 480))+0+480
import -window "$id" "$OUT/notice-before.png"
xdotool key --window "$id" 9
sleep 0.5
import -window "$id" "$OUT/notice-shown.png"
shown=$(compare -metric AE -crop "$bar" "$OUT/notice-before.png" "$OUT/notice-shown.png" null: 2>&1 || true)
[ "${shown%% *}" != "0" ] || fail "no notice for the music key over the bar"
sleep 2.5
import -window "$id" "$OUT/notice-gone.png"
left=$(compare -metric AE -crop "$bar" "$OUT/notice-before.png" "$OUT/notice-gone.png" null: 2>&1 || true)
[ "${left%% *}" = "0" ] || fail "the notice is still over the bar after its time ($left pixels differ)"
xdotool key --window "$id" Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: the editor's notice goes after its time"
