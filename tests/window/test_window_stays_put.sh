#!/usr/bin/env bash
# A window moved by the player opens again exactly where it was, start
# after start, under a window manager that frames it: the place kept is the
# frame's (kept as the inside's, it crept down by the title bar each time).
source "$(dirname "$0")/common.sh"
start_x
start_wm
cd "$DATA"
title="             -= Mirkvault =-"
place() { xdotool getwindowgeometry "$1" | awk '/Position/ {print $2}'; }
"$GAME" 2>"$OUT/stays-put-0.err" &
pid=$!
id=$(wait_window "$title")
sleep 0.8
xdotool windowmove "$id" 200 150
sleep 0.5
moved=$(place "$id")
xdotool key Escape
wait_exit $pid 10
grep -q "^position=" "$XDG_CONFIG_HOME/mirkvault/settings" || fail "no position saved"
for start in 1 2 3 4 5; do
    "$GAME" 2>"$OUT/stays-put-$start.err" &
    pid=$!
    id=$(wait_window "$title")
    sleep 0.8
    now=$(place "$id")
    xdotool key Escape
    wait_exit $pid 10
    [ "$now" = "$moved" ] || fail "start $start: the window is at $now, it was left at $moved ($(grep position= "$XDG_CONFIG_HOME/mirkvault/settings"))"
done
echo "ok: five starts at $moved, where the window was left"
