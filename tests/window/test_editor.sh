#!/usr/bin/env bash
# The level editor in a real window: a new level drawn with the mouse, saved
# with Ctrl+S, the keys shown with F1, left with Escape. The screenshots stay
# in the output folder to be looked at.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
level="$OUT/edited.lev"
rm -f "$level"
"$GAME" --edit "$level" 2>"$OUT/editor.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1
import -window "$id" "$OUT/editor-new.png"
# The wall round the edge is drawn: the view's top row is not black.
[ "$(brightest "$OUT/editor-new.png" 640x8+0+0)" != "0" ] || fail "no wall drawn round the new level"
# A line of ladder along row 9 (scale 2: a tile is 32 pixels on screen).
xdotool key --window "$id" bracketright
xdotool mousemove --window "$id" 100 300 mousedown 1
for x in 140 180 220 260; do xdotool mousemove --window "$id" $x 300; sleep 0.05; done
xdotool mouseup 1
sleep 0.3
xdotool key --window "$id" ctrl+s
sleep 0.5
import -window "$id" "$OUT/editor-drawn.png"
[ -s "$level" ] || fail "Ctrl+S wrote nothing"
build_tool=$(dirname "$GAME")/mirkvault-tool
if [ -x "$build_tool" ]; then
    "$build_tool" decompile "$level" "$OUT/edited.txt" >/dev/null || fail "the saved level does not decompile"
    grep -q 'HHHHH' "$OUT/edited.txt" || fail "no line of ladder in the saved level: $(cat "$OUT/edited.txt")"
fi
changed=$(compare -metric AE "$OUT/editor-new.png" "$OUT/editor-drawn.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 1000 ] || fail "the view did not change after drawing ($changed pixels)"
xdotool key --window "$id" F1
sleep 0.4
import -window "$id" "$OUT/editor-help.png"
xdotool key --window "$id" F1
# Saved: Escape leaves at once.
xdotool key --window "$id" Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: the editor drew, saved and left"
