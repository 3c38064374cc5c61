#!/usr/bin/env bash
# Without pics/art.bmp the player learns why in one message box, which
# names the missing file and every folder searched (a player who started the
# game from a desktop has no standard error to read), and on standard error;
# the program ends without a frame, with status 2. The program is copied
# beside the broken data, so no folder it searches holds the data.
source "$(dirname "$0")/common.sh"
start_x
copy=$(mktemp -d)
cp -r "$DATA"/. "$copy"/
rm "$copy/pics/art.bmp"
cp "$GAME" "$copy/mirkvault"
unset MIRKVAULT_DATA
cd "$copy"
./mirkvault 2>"$OUT/missing.err" &
pid=$!
caption="Mirkvault cannot start"
id=$(wait_window "$caption")
sleep 0.3
xdotool mousemove --window "$id" 20 20
import -window "$id" "$OUT/box-${caption// /-}.png" || true
# The box is as tall as its lines: the reason and the three folders.
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$HEIGHT" -gt 90 ] || fail "the box is $HEIGHT pixels high: it cannot hold the folders searched"
xdotool key --window "$id" Return
xdotool key Return
wait_exit $pid 10
status=$EXIT_STATUS
grep -q "^$caption: no folder holds the game's data (pics/art.bmp" "$OUT/missing.err" || fail "no reason on stderr: $(cat "$OUT/missing.err")"
! grep -q "Error init application" "$OUT/missing.err" || fail "a second box after the reason"
for folder in "$copy (the current folder)" "$copy/data (data beside the program)" \
              "$(dirname "$copy")/share/games/mirkvault (the installed data)"; do
    grep -qxF "  $folder: pics/art.bmp missing" "$OUT/missing.err" || fail "stderr does not name $folder"
done
# A launcher or a script must be able to tell the failed start.
[ "$status" = "2" ] || fail "exit status $status, expected 2"
rm -rf "$copy"
echo "ok: one box with the reason and the folders searched, answered, program ended with 2"
