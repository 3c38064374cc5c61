#!/usr/bin/env bash
# With no display to reach, the game says so and ends at once (status 1):
# it never runs on unseen, drawing where nobody can see or stop it.
source "$(dirname "$0")/common.sh"
cd "$DATA"
# A display number no server listens on, and none at all.
for display in ":$((900 + RANDOM % 90))" ""; do
    set +e
    DISPLAY=$display WAYLAND_DISPLAY= timeout 20 "$GAME" 2>"$OUT/nodisplay.err"
    status=$?
    set -e
    [ "$status" = "1" ] || fail "DISPLAY='$display': exit status $status, expected 1"
    grep -q "cannot open a display" "$OUT/nodisplay.err" || fail "DISPLAY='$display': no word of the display"
done
echo "ok: no display, a message and status 1"
