#!/usr/bin/env bash
# Without pics/art.bmp the player learns why, in two message boxes and on
# standard error, and the program ends without a frame, with status 2. The
# program is copied beside the broken data, so no folder it searches holds
# the data; standard error also names the missing file and every folder searched.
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
for caption in "NDX error" "Error"; do
    id=$(wait_window "$caption")
    sleep 0.3
    xdotool mousemove --window "$id" 20 20
    import -window "$id" "$OUT/box-${caption// /-}.png" || true
    xdotool key --window "$id" Return
    xdotool key Return
    sleep 0.3
done
wait_exit $pid 10
status=$EXIT_STATUS
grep -qx "NDX error: File not found / Bad file" "$OUT/missing.err" || fail "no kit error on stderr"
grep -qx "Error: Error init application" "$OUT/missing.err" || fail "no init error on stderr"
for folder in "$copy (the current folder)" "$copy/data (data beside the program)" \
              "$(dirname "$copy")/share/games/mirkvault (the installed data)"; do
    grep -qxF "  $folder: pics/art.bmp missing" "$OUT/missing.err" || fail "stderr does not name $folder"
done
# A launcher or a script must be able to tell the failed start.
[ "$status" = "2" ] || fail "exit status $status, expected 2"
rm -rf "$copy"
echo "ok: both boxes shown and answered, program ended"
