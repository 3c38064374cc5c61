#!/usr/bin/env bash
# Under LeakSanitizer (the asan build only): the game started in a real window
# on the menu and ended with Escape leaves nothing allocated. Leaks inside
# the system's own libraries that SDL loads are suppressed by the list given
# as the fourth argument (tests/lsan.supp), which names only third-party
# libraries.
source "$(dirname "$0")/common.sh"
SUPPRESSIONS=$(readlink -f "$4")
[ -f "$SUPPRESSIONS" ] || fail "no suppressions file $4"
start_x
cd "$DATA"
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$SUPPRESSIONS"
"$GAME" 2>"$OUT/leaks.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1
xdotool mousemove --window "$id" 100 100 key Escape
wait_exit $pid 60
status=$EXIT_STATUS
if grep -q "LeakSanitizer" "$OUT/leaks.err"; then
    cat "$OUT/leaks.err" >&2
    fail "LeakSanitizer reported leaks"
fi
[ "$status" = "0" ] || fail "exit status $status"
echo "ok: started, ended on Escape, no leaks"
