#!/usr/bin/env bash
# The game opens its window on the menu, shows something, and Escape ends it
# with status 0.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
"$GAME" 2>"$OUT/start.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1
import -window "$id" "$OUT/start.png"
geometry=$(xdotool getwindowgeometry "$id" | grep Geometry | awk '{print $2}')
[ "$geometry" = "640x742" ] || fail "window is $geometry, expected 640x742 at scale 2"
b=$(brightness "$OUT/start.png")
awk -v b="$b" 'BEGIN { exit !(b > 0.01) }' || fail "the window is black (brightness $b)"
xdotool mousemove --window "$id" 100 100 key Escape
wait_exit $pid 10
status=$EXIT_STATUS
[ "$status" = "0" ] || fail "exit status $status"
echo "ok: started, drew, ended on Escape"
