#!/usr/bin/env bash
# The ghost in the real window: with the setting on and a best run of level 1
# kept, the run races beside the idle player as a pale blue figure; G in play
# takes it off, says so, and the setting is saved as the game ends.
source "$(dirname "$0")/common.sh"
SOLUTION="$(cd "$(dirname "$0")/../.." && pwd)/assets/levels/level1.solution"
start_x
cd "$DATA"
TOOL="$(dirname "$GAME")/mirkvault-tool"
title="             -= Mirkvault =-"
kept="$XDG_CONFIG_HOME/mirkvault"
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$kept/replays"
"$TOOL" record --script "$SOLUTION" "$DATA/levels/level1.lev" "$kept/replays/best-level1.mvr" >"$OUT/ghost-record.txt" 2>&1 ||
    fail "no run recorded: $(cat "$OUT/ghost-record.txt")"
printf 'ghost=1\n' >"$kept/settings"
# Pixels of the ghost's pale blue: far more blue than red, and light.
ghostly() { convert "$1" -fx "(b > 0.74 && b > r + 0.12 && g > 0.45) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:; }
"$GAME" 2>"$OUT/ghost-race.err" &
pid=$!
id=$(wait_window "$title")
sleep 0.8
xdotool key Return
# The banner's second, then the best run walks off along the top floor.
sleep 1.9
import -window "$id" "$OUT/ghost-on.png"
xdotool key g
sleep 0.4
import -window "$id" "$OUT/ghost-off.png"
xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS: $(cat "$OUT/ghost-race.err")"
on=$(ghostly "$OUT/ghost-on.png")
off=$(ghostly "$OUT/ghost-off.png")
# At the tests' scale of 2, the figure's outline alone is some 150 pixels.
[ "$on" -gt $((off + 150)) ] || fail "no ghost seen: $on pale blue pixels with it on, $off with it off"
grep -qx "ghost=0" "$kept/settings" || fail "the setting was not saved: $(cat "$kept/settings")"
if grep -v "^display:" "$OUT/ghost-race.err" | grep -q .; then fail "said: $(cat "$OUT/ghost-race.err")"; fi
echo "ok: the ghost raced ($on pale blue pixels, $off after G) and its setting was saved"
