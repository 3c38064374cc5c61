#!/usr/bin/env bash
# F11 and Alt+Return switch between the window and fullscreen; Return held
# with Alt does not start a game from the menu; in fullscreen the view is
# larger, and a click on "New game" still starts the first level.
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
# The screen is 1280 x 1024: the view at 3x with the log under it, centred,
# from x 160. The title's first row of pixels is at view y 30.
for _ in $(seq 30); do
    sleep 0.3
    import -window root "$OUT/fullscreen-menu.png"
    title=$(brightest "$OUT/fullscreen-menu.png" 729x102+280+90)
    awk -v m="$title" 'BEGIN { exit !(m > 0.5) }' && break
done
awk -v m="$title" 'BEGIN { exit !(m > 0.5) }' || fail "no title at 3x in fullscreen ($title)"
# The status line (view x 80..316, y 0..16) shows only in a game.
status_area=708x48+400+0
menu_status=$(brightest "$OUT/fullscreen-menu.png" "$status_area")
awk -v m="$menu_status" 'BEGIN { exit !(m < 0.1) }' || fail "Alt+Return started a game ($menu_status)"

# "New game" spans (120,100)-(196,128) of the view.
xdotool mousemove --window "$id" $((160 + 158 * 3)) $((114 * 3))
sleep 0.3
xdotool click 1
for _ in $(seq 30); do
    sleep 0.3
    import -window root "$OUT/fullscreen-level.png"
    level_status=$(brightest "$OUT/fullscreen-level.png" "$status_area")
    awk -v m="$level_status" 'BEGIN { exit !(m > 0.9) }' && break
done
awk -v m="$level_status" 'BEGIN { exit !(m > 0.9) }' || fail "the click did not start a game ($level_status)"

xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: fullscreen both ways, the menu's pointer still on its entries"
