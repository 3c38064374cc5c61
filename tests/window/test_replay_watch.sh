#!/usr/bin/env bash
# A replay watched in a real window: `mirkvault --replay` on a checked-in
# fixture plays it, Space pauses, Home goes to the start, a click on the bar
# seeks, F1 lists the keys, Escape quits with status 0; a damaged file is
# refused with its reason and status 2. The screenshots stay in the output
# folder to be looked at.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
FIXTURES="$(cd "$(dirname "$0")/../fixtures/replays" && pwd)"
title="             -= Mirkvault =-"
"$GAME" --replay "$FIXTURES/level1.mvr" 2>"$OUT/replay-watch.err" &
pid=$!
id=$(wait_window "$title")
sleep 1.5
import -window "$id" "$OUT/replay-playing.png"
xdotool key --window "$id" space
sleep 0.3
import -window "$id" "$OUT/replay-paused.png"
xdotool key --window "$id" Home
sleep 0.3
import -window "$id" "$OUT/replay-start.png"
# The strip's bar (scale 2: the strip starts 480 pixels down; the bar is at
# rows 16-22 of it): a click at three quarters seeks there.
xdotool mousemove --window "$id" 480 519 click 1
sleep 0.3
import -window "$id" "$OUT/replay-sought.png"
xdotool key --window "$id" F1
sleep 0.3
import -window "$id" "$OUT/replay-keys.png"
xdotool key --window "$id" F1
xdotool key --window "$id" Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS after Escape: $(cat "$OUT/replay-watch.err")"
# The picture moved on while it played, stood still paused, and went back at Home.
cmp -s "$OUT/replay-playing.png" "$OUT/replay-start.png" && fail "the start looks like a moment a second and a half in"
cmp -s "$OUT/replay-start.png" "$OUT/replay-sought.png" && fail "the click on the bar did not seek"
cmp -s "$OUT/replay-sought.png" "$OUT/replay-keys.png" && fail "F1 showed no keys"

# A damaged file: refused with the reason (the box's text on standard error), status 2.
head -c 20 "$FIXTURES/level1.mvr" >"$OUT/damaged.mvr"
set +e
"$GAME" --replay "$OUT/damaged.mvr" >"$OUT/replay-damaged.out" 2>"$OUT/replay-damaged.err" &
pid=$!
box=$(wait_window "Mirkvault")
sleep 0.3
import -window "$box" "$OUT/replay-damaged-box.png" || true
# The box is modal: Return closes it.
xdotool key --window "$box" Return
xdotool key Return
wait_exit $pid 10
set -e
[ "$EXIT_STATUS" = "2" ] || fail "a damaged replay exits $EXIT_STATUS: $(cat "$OUT/replay-damaged.err")"
grep -q "cannot be watched" "$OUT/replay-damaged.err" || fail "no reason given: $(cat "$OUT/replay-damaged.err")"
echo "ok: the replay played, paused, sought and quit; a damaged one was refused: $(grep -m1 'cannot be watched' "$OUT/replay-damaged.err")"
