#!/usr/bin/env bash
# F11 and Alt+Return switch between the window and fullscreen; Return held
# with Alt does not start a game from the menu; in fullscreen on a 1920 x
# 1080 screen the view is 4x with three lines of the log at 3x under it, and
# a click on "New game" still starts the first level.
SCREEN=1920x1080
source "$(dirname "$0")/common.sh"
start_x
start_wm
cd "$DATA"
"$GAME" 2>"$OUT/fullscreen.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 0.8
wait_size "$id" 640x742
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')

xdotool key F11
wait_size "$id" "$screen"
xdotool key F11
wait_size "$id" 640x742

# The pointer off the menu's entries, and the focus and the pointer's
# entering settled first: SDL reads the keyboard's state again as the
# pointer comes back into the window, and when that falls between xdotool's
# Alt and its Return, the Return comes alone and chooses the entry the
# pointer lights (Exit, under the screen's middle, would end the game).
xdotool mousemove 0 0
sleep 0.5
xdotool key alt+Return
wait_size "$id" "$screen"
# The view at 4x, centred, from x 320, the log's 120 rows under it at 3x.
# The title's first row of pixels is at view y 30.
for _ in $(seq 30); do
    sleep 0.3
    import -window root "$OUT/fullscreen-menu.png"
    title=$(brightest "$OUT/fullscreen-menu.png" 972x136+480+120)
    awk -v m="$title" 'BEGIN { exit !(m > 0.5) }' && break
done
awk -v m="$title" 'BEGIN { exit !(m > 0.5) }' || fail "no title at 4x in fullscreen ($title)"
# The status line (view x 80..316, y 0..16) shows only in a game.
status_area=944x64+640+0
menu_status=$(brightest "$OUT/fullscreen-menu.png" "$status_area")
awk -v m="$menu_status" 'BEGIN { exit !(m < 0.1) }' || fail "Alt+Return started a game ($menu_status)"

# "New game" spans (120,84)-(196,112) of the view, the first of four rows.
xdotool mousemove --window "$id" $((320 + 158 * 4)) $((98 * 4))
sleep 0.3
xdotool click 1
for _ in $(seq 30); do
    sleep 0.3
    import -window root "$OUT/fullscreen-level.png"
    level_status=$(brightest "$OUT/fullscreen-level.png" "$status_area")
    awk -v m="$level_status" 'BEGIN { exit !(m > 0.9) }' && break
done
awk -v m="$level_status" 'BEGIN { exit !(m > 0.9) }' || fail "the click did not start a game ($level_status)"
# Off the first ledge onto the middle one, and off that to the left: four
# lines in the log (a fall and a landing each). The newest three show at
# 3x: the newest's letters on the strip's rows 27..36, the two before it 11
# rows higher each.
xdotool keydown Right
sleep 2.5
xdotool keyup Right
sleep 0.5
xdotool keydown Left
sleep 1.5
xdotool keyup Left
sleep 1.5
import -window root "$OUT/fullscreen-log.png"
for row in 5 16 27; do
    ink=$(brightest "$OUT/fullscreen-log.png" 1800x30+0+$((960 + row * 3)))
    awk -v m="$ink" 'BEGIN { exit !(m > 0.5) }' || fail "no log line at the strip's row $row ($ink)"
done

xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: fullscreen both ways, the view at 4x over three lines of the log, the pointer still on the entries"
