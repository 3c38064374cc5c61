#!/usr/bin/env bash
# Started from a folder that has nothing to do with the game, it still finds
# its data beside the program: the menu shows and Escape ends it with status
# 0. A level file named relative to that folder is played from there.
source "$(dirname "$0")/common.sh"
start_x
unset MIRKVAULT_DATA
away=$(mktemp -d)
trap 'stop_x; rm -rf "$away"' EXIT
cd "$away"

# Takes shots of window $1 into $2 until its game view (the top 640x480 at
# scale 2; the log strip below is never black) is not black: a slow machine
# may take a while to the first frame. Fails after ten seconds.
wait_lit() {
    local b=0
    for _ in $(seq 20); do
        sleep 0.5
        import -window "$1" "$2" 2>/dev/null || continue
        b=$(convert "$2" -crop 640x480+0+0 +repage -colorspace Gray -format "%[fx:mean]" info:)
        awk -v b="$b" 'BEGIN { exit !(b > 0.01) }' && return 0
    done
    fail "the game view is black (brightness $b)"
}

"$GAME" 2>"$OUT/anywhere.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
wait_lit "$id" "$OUT/anywhere.png"
xdotool mousemove --window "$id" 100 100 key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
grep -q "File not found\|no folder holds" "$OUT/anywhere.err" && fail "data not found: $(cat "$OUT/anywhere.err")"

# The player's own level, by a name relative to where they stand.
mkdir mine
cp "$DATA/levels/level1.lev" mine/vault.lev
"$GAME" mine/vault.lev 2>"$OUT/anywhere-level.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
wait_lit "$id" "$OUT/anywhere-level.png"
xdotool mousemove --window "$id" 100 100 key Escape
wait_exit $pid 10
grep -q "load level\|not loaded" "$OUT/anywhere-level.err" && fail "the level was not read: $(cat "$OUT/anywhere-level.err")"
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
echo "ok: data found from an unrelated folder; a relative level file read from there"
