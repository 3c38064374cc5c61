#!/usr/bin/env bash
# A new player's first Return starts level 1, even with the pointer resting
# where Exit appears: the window opening under it is no move of the
# player's, and the pointer's light is for clicking, not for Return.
source "$(dirname "$0")/common.sh"
start_x
start_wm
cd "$DATA"
title="             -= Mirkvault =-"
# Where the window opens (centred, with a fresh settings folder each time).
"$GAME" 2>"$OUT/first-return-place.err" &
pid=$!
id=$(wait_window "$title")
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool key Escape
wait_exit $pid 10
rm -rf "$XDG_CONFIG_HOME"
# Exit spans (120,120)-(194,148) of the view (the second of four rows), at
# scale 2 from the window's corner.
xdotool mousemove $((X + 314)) $((Y + 268))
sleep 0.3
"$GAME" 2>"$OUT/first-return.err" &
pid=$!
id=$(wait_window "$title")
sleep 1.0
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool getmouselocation --shell > "$OUT/first-return-pointer.txt"
import -window "$id" "$OUT/first-return-menu.png"
xdotool key Return
sleep 1.5
kill -0 $pid 2>/dev/null || { wait_exit $pid 1; fail "Return ended the game (status $EXIT_STATUS)"; }
import -window "$id" "$OUT/first-return-level.png"
# The level's status line sits at the top of the view, where the menu has none.
status_line=$(brightest "$OUT/first-return-level.png" 472x28+160+2)
awk -v m="$status_line" 'BEGIN { exit !(m > 0.9) }' || fail "no status line: level 1 did not start"
xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: the first Return started level 1 with the pointer where Exit appears"
