#!/usr/bin/env bash
# The menu's Replays in a real window: a click on it lists the kept runs
# (two kept there beforehand), Return watches the lit one, Escape goes back
# to the list and again to the menu; New game, and V in play watches the
# level's best run while the game waits paused, Escape comes back to it, and
# Escape there ends the game. The screenshots stay in the output folder to
# be looked at.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
FIXTURES="$(cd "$(dirname "$0")/../fixtures/replays" && pwd)"
title="             -= Mirkvault =-"
mkdir -p "$XDG_CONFIG_HOME/mirkvault/replays"
cp "$FIXTURES/level5.mvr" "$XDG_CONFIG_HOME/mirkvault/replays/last-1.mvr"
cp "$FIXTURES/level1.mvr" "$XDG_CONFIG_HOME/mirkvault/replays/best-level1.mvr"
"$GAME" 2>"$OUT/replays-menu.err" &
pid=$!
id=$(wait_window "$title")
sleep 1
import -window "$id" "$OUT/replays-menu.png"
# Scale 2: Replays is (120,192)-(196,220) of the view, the last of four rows.
xdotool mousemove --window "$id" 316 412 click 1
sleep 0.5
import -window "$id" "$OUT/replays-list.png"
xdotool key --window "$id" Return
sleep 1.2
import -window "$id" "$OUT/replays-watching.png"
xdotool key --window "$id" Escape
sleep 0.3
import -window "$id" "$OUT/replays-list-again.png"
xdotool key --window "$id" Escape
sleep 0.3
import -window "$id" "$OUT/replays-menu-again.png"
kill -0 $pid 2>/dev/null || fail "the game ended on the way back to the menu: $(cat "$OUT/replays-menu.err")"
cmp -s "$OUT/replays-menu.png" "$OUT/replays-list.png" && fail "the click on Replays showed no list"
cmp -s "$OUT/replays-list.png" "$OUT/replays-watching.png" && fail "Return watched nothing"
# A new game: the banner, then V watches level 1's best.
xdotool key --window "$id" Return
sleep 1.6
import -window "$id" "$OUT/replays-playing.png"
xdotool key --window "$id" v
sleep 1
import -window "$id" "$OUT/replays-best.png"
cmp -s "$OUT/replays-playing.png" "$OUT/replays-best.png" && fail "V showed no best run"
xdotool key --window "$id" Escape
sleep 0.3
import -window "$id" "$OUT/replays-back-to-game.png"
kill -0 $pid 2>/dev/null || fail "the game ended on the way back from the best run"
xdotool key --window "$id" Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS: $(cat "$OUT/replays-menu.err")"
echo "ok: Replays listed the kept runs, one watched, back to the list and the menu, then out"
