#!/usr/bin/env bash
# The window records a run without being asked and keeps it beside the
# progress: a level started, walked in, and left by Escape is the newest of
# the last runs, and the tool plays it to the very end it claims.
source "$(dirname "$0")/common.sh"
start_x
start_wm
cd "$DATA"
TOOL="$(dirname "$GAME")/mirkvault-tool"
title="             -= Mirkvault =-"
rm -rf "$XDG_CONFIG_HOME"
"$GAME" 2>"$OUT/replay-kept.err" &
pid=$!
id=$(wait_window "$title")
sleep 0.8
xdotool key Return
sleep 1.5
xdotool keydown Right; sleep 0.7; xdotool keyup Right
xdotool keydown Left; sleep 0.4; xdotool keyup Left
xdotool key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS"
kept="$XDG_CONFIG_HOME/mirkvault/replays/last-1.mvr"
[ -f "$kept" ] || fail "no replay kept: $(ls -R "$XDG_CONFIG_HOME" 2>&1)"
"$TOOL" verify --data "$DATA" "$kept" >"$OUT/replay-kept.txt" 2>&1 || fail "the kept run does not verify: $(cat "$OUT/replay-kept.txt")"
grep -q "claimed: quit" "$OUT/replay-kept.txt" || fail "not a run left by Escape: $(cat "$OUT/replay-kept.txt")"
echo "ok: the window kept its run, and it verifies: $(grep played "$OUT/replay-kept.txt")"
