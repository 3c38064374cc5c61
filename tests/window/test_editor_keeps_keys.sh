#!/usr/bin/env bash
# The player's own keys survive a run of the level editor: the editor's
# verdict plays headless games on a thread of its own with the default keys,
# and none of that reaches the keys the window saves at the end. The key and
# button lines of the settings file come back byte for byte.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
mkdir -p "$XDG_CONFIG_HOME/mirkvault"
settings="$XDG_CONFIG_HOME/mirkvault/settings"
printf '%s\n' "key.walk_left=A" "key.walk_right=D" "key.climb_up=W,Up" "pad.pause=Y" >"$settings"
grep -E '^(key|pad)\.' "$settings" >"$OUT/keys-before.txt"
# A level the game's verdict can work on (a player and keys).
level="$OUT/keys.lev"
cp levels/level1.lev "$level"
"$GAME" --edit "$level" 2>"$OUT/editor-keys.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 0.5
# Tiles painted one at a time, each a change that starts a verdict anew
# while the last may still run.
xdotool key --window "$id" bracketright
for x in 100 140 180 220 260; do
    xdotool mousemove --window "$id" $x 300 click 1
    sleep 0.3
done
sleep 1
xdotool key --window "$id" ctrl+s
sleep 0.3
xdotool key --window "$id" Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
cmp -s levels/level1.lev "$level" && fail "the painted tiles were not saved"
grep -E '^(key|pad)\.' "$settings" >"$OUT/keys-after.txt" || true
cmp "$OUT/keys-before.txt" "$OUT/keys-after.txt" ||
    fail "the keys changed: $(diff "$OUT/keys-before.txt" "$OUT/keys-after.txt" | tr '\n' ' ')"
echo "ok: the player's keys survived the editor and its verdicts"
