#!/usr/bin/env bash
# The real window under random input for a while (120 s unless a fourth
# argument says otherwise): keys held and released, mouse moves and clicks,
# the focus taken away and given back, and resizes when the window can be
# resized. The game must not crash, must not hang (it still ends on Escape
# within seconds), and its memory must stay flat.
# Usage: random_run.sh GAME DATA OUT [SECONDS]
source "$(dirname "$0")/common.sh"
seconds=${4:-120}
RANDOM=13
start_x
cd "$DATA"
"$GAME" 2>"$OUT/random.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
# Another window to take the focus away to.
xmessage -geometry +900+20 "elsewhere" >/dev/null 2>&1 &
other_pid=$!
trap 'kill $other_pid 2>/dev/null || true; stop_x' EXIT
sleep 1
other=$(wait_window "xmessage")

# Without a window manager nothing holds a fixed-size window to its size, so
# the game's own hints say whether resizing is something it takes.
resizable=0
if ! xprop -id "$id" WM_NORMAL_HINTS | grep -q "program specified maximum size"; then resizable=1; fi
# The window's pictures follow its size, and the memory they took stays with
# the process once freed: the largest size the run can reach is taken once
# before the memory is first read, so that the check sees what grows, not
# the largest window met so far.
if [ $resizable = 1 ]; then
    geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }')
    xdotool windowsize "$id" 1280 940 || true; sleep 1
    xdotool windowsize "$id" "${geometry%x*}" "${geometry#*x}" || true; sleep 1
fi

# Never a click on Exit (it ends the game), About (a modal box) or Replays
# (the watcher, which the last Escape would only leave). Resizes change the
# scale and so where the entries are: the view is centred across the
# window's width at the top, at the largest whole scale that fits, so a
# point is kept away from where the entries are at any scale from 1 to 4
# (view 110..206 x 130..223, the entries with a margin, with Continue listed
# or not; Replays' corner 232..316 x 206..236).
on_exit_or_about() {
    local x=$1 y=$2 s vx vy
    for s in 1 2 3 4; do
        vx=$(( (x - (w - 320 * s) / 2) / s )); vy=$(( y / s ))
        # Exit, About and Replays: the column's rows from 117 down, in four
        # rows or five.
        if [ $vx -ge 110 ] && [ $vx -le 206 ] && [ $vy -ge 117 ] && [ $vy -le 236 ]; then return 0; fi
    done
    return 1
}
# The memory the game itself holds: its own pages (RssAnon). Left out: the
# pages of the libraries it maps (RssFile), which come and go with the
# kernel's page cache and the code paths a run happens to take, and the
# shared memory the window's picture goes to the X server in (RssShmem),
# which is as large as the window is at that moment, and so follows the
# random resizes (seen here: 1.4 to 4.3 MB and back within one run, the
# game's own pages flat).
rss() { awk '/^RssAnon:/ { print $2 }' /proc/$pid/status; }
geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }')
w=${geometry%x*}; h=${geometry#*x}
# No Return: in the menus the arrows move a light, and Return would run
# whatever it rests on, Exit (the end) and About (a modal box) among them.
# Games start by clicks on New game or Continue.
keys=(Left Right Up Down Left Right space a)
start=$SECONDS; next_sample=$((start + 20)); first_rss=""; last_rss=""; actions=0
while [ $((SECONDS - start)) -lt "$seconds" ]; do
    kill -0 $pid 2>/dev/null || fail "the game ended by itself after $((SECONDS - start)) s (see $OUT/random.err)"
    r=$((RANDOM % 100))
    if [ $r -lt 45 ]; then
        k=${keys[$((RANDOM % ${#keys[@]}))]}
        xdotool keydown --window "$id" "$k"; sleep 0.0$((RANDOM % 9 + 1)); xdotool keyup --window "$id" "$k"
    elif [ $r -lt 85 ]; then
        x=$((RANDOM % w)); y=$((RANDOM % h))
        xdotool mousemove --window "$id" $x $y
        if [ $r -lt 70 ] && ! on_exit_or_about $x $y; then
            xdotool click 1
        fi
    elif [ $r -lt 93 ]; then
        xdotool windowfocus "$other" 2>/dev/null || true; sleep 0.2
        xdotool windowfocus "$id" 2>/dev/null || true
    elif [ $resizable = 1 ]; then
        xdotool windowsize "$id" $((320 + RANDOM % 960)) $((240 + RANDOM % 700)) || true
        geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }')
        w=${geometry%x*}; h=${geometry#*x}
    fi
    actions=$((actions + 1))
    if [ $SECONDS -ge $next_sample ]; then
        last_rss=$(rss); [ -n "$first_rss" ] || first_rss=$last_rss
        next_sample=$((SECONDS + 20))
    fi
    sleep 0.0$((RANDOM % 5))
done
kill -0 $pid 2>/dev/null || fail "the game ended by itself"
last_rss=$(rss)
import -window "$id" "$OUT/random-end.png" || true
xdotool windowfocus "$id" 2>/dev/null || true
xdotool key --window "$id" Escape
wait_exit $pid 10
grep -qiE "sanitizer|runtime error" "$OUT/random.err" && fail "a sanitizer report (see $OUT/random.err)"
[ -n "$first_rss" ] || first_rss=$last_rss
growth=$((last_rss - first_rss))
echo "random run: $actions actions in $seconds s, resizable $resizable, memory ${first_rss} kB after 20 s, ${last_rss} kB at the end"
[ $growth -le 3072 ] || fail "memory grew by $growth kB"
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS after Escape"
echo "ok: no crash, no hang, memory flat"
