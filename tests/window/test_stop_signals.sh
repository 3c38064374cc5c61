#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C) end the game as its
# close button does: status 0 and the settings saved. With the About box
# open, the box goes too and no process of the game is left.
source "$(dirname "$0")/common.sh"
start_x
cd "$DATA"
title="             -= Mirkvault =-"
settings="$XDG_CONFIG_HOME/mirkvault/settings"
for signal in TERM INT HUP; do
    rm -rf "$XDG_CONFIG_HOME"
    "$GAME" 2>"$OUT/signal-$signal.err" &
    pid=$!
    id=$(wait_window "$title")
    sleep 0.8
    # The log hidden: a setting that only the end of the game writes.
    xdotool mousemove --window "$id" 10 10 key l
    sleep 0.5
    kill -s "$signal" $pid
    wait_exit $pid 10
    [ "$EXIT_STATUS" = "0" ] || fail "SIG$signal: exit status $EXIT_STATUS"
    grep -qx "log=0" "$settings" 2>/dev/null || fail "SIG$signal: the settings were not saved"
done
# The About box open (Down twice, Return), then SIGTERM.
rm -rf "$XDG_CONFIG_HOME"
"$GAME" 2>"$OUT/signal-about.err" &
pid=$!
id=$(wait_window "$title")
sleep 0.8
xdotool mousemove --window "$id" 10 10 key l
sleep 0.3
xdotool key Down Down Return
wait_window "About Mirkvault" >/dev/null
children=$(pgrep -P $pid || true)
[ -n "$children" ] || echo "note: the About box runs in the game itself here"
kill -s TERM $pid
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "with the About box: exit status $EXIT_STATUS"
grep -qx "log=0" "$settings" || fail "with the About box: the settings were not saved"
for child in $children; do
    ! kill -0 "$child" 2>/dev/null || fail "with the About box: process $child of the game is left"
done
xwininfo -root -tree | grep -qF '"About Mirkvault"' && fail "the About box is still shown"
echo "ok: SIGTERM, SIGINT and SIGHUP end the game as its close button does"
