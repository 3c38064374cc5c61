# Shared by the window tests: a real X server (Xvfb) and helpers.
# Usage inside a test: source common.sh GAME DATA OUT
set -euo pipefail
GAME=$(readlink -f "$1"); DATA=$(readlink -f "$2"); OUT=$(readlink -m "$3")
mkdir -p "$OUT"
export MIRKVAULT_SCALE=2 SDL_AUDIODRIVER=dummy
# Settings are read from and saved to the test's own fresh folder, never the
# user's, and never what another test left (a fullscreen, a size).
export XDG_CONFIG_HOME="$OUT/config-$(basename "$0" .sh)"
rm -rf "$XDG_CONFIG_HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The screen is 1280 x 1024 unless SCREEN (WIDTHxHEIGHT) says otherwise.
start_x() {
    # The server picks a free display itself and names it when ready: two
    # tests starting at once (other builds on the machine) never share one.
    local number="$OUT/display.$$"
    rm -f "$number"
    Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024}x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do
        if [ -s "$number" ]; then
            export DISPLAY=:$(head -n1 "$number")
            rm -f "$number"
            for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
            break
        fi
        sleep 0.1
    done
    fail "no X server"
}
# A window manager, for what only one does: fullscreen, maximising.
start_wm() {
    openbox --sm-disable >"$OUT/openbox.log" 2>&1 &
    WM_PID=$!
    # Twenty seconds: it starts slowly while the machine builds or tests.
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    sed "s/^/openbox: /" "$OUT/openbox.log" >&2
    fail "no window manager"
}
stop_x() {
    # Only what was started: "kill 0" would end the whole process group. A
    # game left running by a failed check would hold the test open.
    local job
    for job in $(jobs -p); do kill "$job" 2>/dev/null || true; done
    if [ -n "${WM_PID:-}" ]; then kill "$WM_PID" 2>/dev/null || true; fi
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    # The server must be gone before the next test starts its own: one still
    # shutting down frees its display number first and removes its socket
    # last, and would take the socket of a new server on the same number.
    wait 2>/dev/null || true
}
trap stop_x EXIT

# Waits for a window named exactly $1; prints its id.
wait_window() {
    local id=""
    # Thirty seconds: a machine busy with a parallel build starts slowly.
    for _ in $(seq 300); do
        id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}' | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    local err
    for err in "$OUT"/*.err; do [ -s "$err" ] && sed "s|^|$(basename "$err"): |" "$err" >&2; done
    fail "no window named '$1'"
}

# The client size of window $1, as WIDTHxHEIGHT.
window_size() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'; }

# Waits until window $1 has the size $2 (WIDTHxHEIGHT).
wait_size() {
    for _ in $(seq 50); do
        [ "$(window_size "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "window is $(window_size "$1"), expected $2"
}

# Brightest grey (0..1) in a part (GEOMETRY as for -crop) of an image.
brightest() { convert "$1" -crop "$2" -colorspace Gray -format "%[fx:maxima]" info:; }

# Mean brightness (0..1) of an image.
brightness() { convert "$1" -colorspace Gray -format "%[fx:mean]" info:; }

# Waits for the game (process $1, a child of this shell) to end within $2
# seconds; its exit status lands in EXIT_STATUS.
wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            set +e; wait "$pid"; EXIT_STATUS=$?; set -e
            return 0
        fi
        sleep 0.1
    done
    kill "$pid"; fail "the game did not end"
}
