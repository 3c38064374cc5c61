#!/usr/bin/env bash
# A click on "New game" in the real window starts the first level.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
"$GAME" 2>"$OUT/click.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 0.8
# The entry spans (120,84)-(196,112) of the view (the first of four rows); the
# window shows it at scale 2.
xdotool mousemove --window "$id" 300 196
sleep 0.3
import -window "$id" "$OUT/menu.png"
xdotool click 1
sleep 1.5
import -window "$id" "$OUT/level.png"
changed=$(compare -metric AE "$OUT/menu.png" "$OUT/level.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 50000 ] || fail "the view did not change after the click ($changed pixels)"
# The level's status line sits at the top of the view.
status_line=$(convert "$OUT/level.png" -crop 472x28+160+2 -colorspace Gray -format "%[fx:maxima]" info:)
awk -v m="$status_line" 'BEGIN { exit !(m > 0.9) }' || fail "no status line in the level"
xdotool key Escape
wait_exit $pid 10
status=$EXIT_STATUS
[ "$status" = "0" ] || fail "exit status $status"
echo "ok: the click started the game"
