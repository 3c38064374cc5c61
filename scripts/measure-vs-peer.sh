#!/usr/bin/env bash
# How light the game is, measured against Debian's jumpnbump (a small SDL2
# platformer) in the same conditions: each runs with its default settings in
# an X server of its own (Xvfb, 1280 x 1024, no GPU), one after the other.
#
#   usage: scripts/measure-vs-peer.sh [BUILD_DIR]        (default: build)
#   environment: WARMUP=5 SECONDS_MEASURED=30 LEVEL=17 STARTS=7 PRESSES=60
#
# Prints for both: CPU per shown frame and per frame that changed the screen,
# CPU in % of one core, the X server's CPU meanwhile, frames a second, peak
# memory (VmHWM), the time from start to the first frame that is not all
# black (min and median of STARTS starts), and the input latency (median and
# 95th percentile of PRESSES key presses), then the ratios and the goals.
# Every run (each measured run, each start) gets a settings folder of its own,
# fresh and empty (XDG_CONFIG_HOME and HOME), so a window size or anything
# else saved on this machine never counts.
#
# The frames a program shows are counted from outside, the same way for both:
# a small preloaded library counts their calls to SDL's presenting functions,
# and apart those that sent something (a present of no changed rectangle
# shows nothing new: about half the game's on a still level).
# The first frame is watched with a small Xlib poller, on a server that keeps
# its state between the starts (-noreset), as a desktop's does: there the
# window manager and the panels stay connected, so the server never resets.
# A bare Xvfb resets whenever its last client leaves and rebuilds its keymap
# then, which holds up the next program's first request by tens of
# milliseconds; that wait is shown too, on its own line ("resetting server").
# The input latency is the time from a key press sent with XTest (Left and
# Right in turn, at random gaps) to the first picture on the screen in which
# the player's pixels changed, watched by a small poller
# (scripts/measure/input_latency.c: it leaves out what moves by itself and
# finds the player as what answers the keys).
# The pollers and the counter are compiled here into a temporary folder.
# jumpnbump and the X headers are installed with apt-get when missing; they
# are only needed for this script.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game=$build/mirkvault
data=$build/data
peer=/usr/games/jumpnbump
warmup=${WARMUP:-5}
seconds=${SECONDS_MEASURED:-30}
level=${LEVEL:-17}
starts=${STARTS:-7}
presses=${PRESSES:-60}

[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 2; }

need=()
[ -x "$peer" ] || need+=(jumpnbump)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v cc >/dev/null || need+=(gcc libc6-dev)
[ -f /usr/include/X11/Xlib.h ] || need+=(libx11-dev)
[ -f /usr/include/X11/extensions/XShm.h ] || need+=(libxext-dev)
[ -f /usr/include/X11/extensions/XTest.h ] || need+=(libxtst-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${need[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

tmp=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

cc -O2 -o "$tmp/first_frame" "$root/scripts/measure/first_frame.c" -lX11
cc -O2 -shared -fPIC -o "$tmp/count_frames.so" "$root/scripts/measure/count_frames.c" -ldl
cc -O2 -o "$tmp/input_latency" "$root/scripts/measure/input_latency.c" -lX11 -lXext -lXtst

# start_x [XVFB OPTIONS...]
start_x() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # -br: a black root, so anything the program draws is seen.
    Xvfb ":$n" -br -screen 0 1280x1024x24 -nolisten tcp "$@" >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
  done
  echo "cannot start Xvfb" >&2
  exit 1
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
frames_of() { od -An -tu8 -N8 "$1" | tr -d ' '; }
changed_of() { od -An -tu8 -j8 -N8 "$1" | tr -d ' '; }
# A settings folder of its own for each run, fresh and empty.
fresh_home() { mktemp -d "$tmp/home.XXXXXX"; }
now() { date +%s.%N; }

# measure NAME DIR PROGRAM [ARGS...]: sets the globals cpu_ms cpu_changed_ms fps
# cpu_pct x_pct peak_mb
measure() {
  local name=$1 dir=$2; shift 2
  local counter=$tmp/$name.count home
  home=$(fresh_home)
  start_x
  rm -f "$counter"
  (cd "$dir" && HOME=$home XDG_CONFIG_HOME=$home/.config FRAME_COUNTER_FILE=$counter \
    LD_PRELOAD=$tmp/count_frames.so exec "$@") >"$tmp/$name.log" 2>&1 &
  program_pid=$!
  sleep "$warmup"
  kill -0 "$program_pid" 2>/dev/null || { echo "$name stopped early:" >&2; cat "$tmp/$name.log" >&2; exit 1; }
  local f0 c0 t0 x0 w0 f1 c1 t1 x1 w1
  f0=$(frames_of "$counter"); c0=$(changed_of "$counter"); t0=$(ticks_of "$program_pid"); x0=$(ticks_of "$xvfb_pid")
  w0=$(now)
  sleep "$seconds"
  f1=$(frames_of "$counter"); c1=$(changed_of "$counter"); t1=$(ticks_of "$program_pid"); x1=$(ticks_of "$xvfb_pid")
  w1=$(now)
  peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$program_pid/status")
  kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
  program_pid=""
  stop_x
  local hz; hz=$(getconf CLK_TCK)
  read -r cpu_ms cpu_changed_ms fps cpu_pct x_pct peak_mb < <(awk -v f="$((f1 - f0))" -v c="$((c1 - c0))" \
    -v t="$((t1 - t0))" -v x="$((x1 - x0))" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v kb="$peak_kb" 'BEGIN {
      wall = w1 - w0; cpu = t / hz;
      printf "%.3f %.3f %.1f %.1f %.1f %.1f\n", (f > 0 ? cpu * 1000 / f : 0), (c > 0 ? cpu * 1000 / c : 0), f / wall,
             100 * cpu / wall, 100 * x / hz / wall, kb / 1024 }')
}

# first_frame NAME DIR XVFB_OPTION PROGRAM [ARGS...]: sets first_min
# first_median (ms). XVFB_OPTION: -noreset, or "" for a server that resets.
first_frame() {
  local name=$1 dir=$2 option=$3; shift 3
  local times=()
  if [ -n "$option" ]; then start_x "$option"; else start_x; fi
  for _ in $(seq "$starts"); do
    local home; home=$(fresh_home)
    times+=("$(cd "$dir" && HOME=$home XDG_CONFIG_HOME=$home/.config "$tmp/first_frame" 5000 "$@" \
      2>>"$tmp/$name.first.log")")
    sleep 0.3
  done
  stop_x
  read -r first_min first_median < <(printf '%s\n' "${times[@]}" | sort -n | awk '
    { v[NR] = $1 } END { printf "%.0f %.0f\n", v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
}

# latency NAME DIR PROGRAM [ARGS...]: sets lat_median lat_p95 (ms)
latency() {
  local name=$1 dir=$2; shift 2
  local home out; home=$(fresh_home)
  start_x
  (cd "$dir" && HOME=$home XDG_CONFIG_HOME=$home/.config exec "$@") >"$tmp/$name.latency.log" 2>&1 &
  program_pid=$!
  sleep "$warmup"
  kill -0 "$program_pid" 2>/dev/null || { echo "$name stopped early:" >&2; cat "$tmp/$name.latency.log" >&2; exit 1; }
  out=$("$tmp/input_latency" "$presses" Left Right 2>>"$tmp/$name.latency.log") ||
    { echo "$name: the latency probe failed:" >&2; cat "$tmp/$name.latency.log" >&2; exit 1; }
  read -r lat_median lat_p95 _ lat_missed <<<"$out"
  [ "$lat_missed" = 0 ] || echo "$name: $lat_missed of $presses presses answered by nothing within 300 ms" >&2
  kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
  program_pid=""
  stop_x
}

echo "Measuring ${seconds} s after a ${warmup} s warm-up; level $level; $starts starts each; $presses presses each."
measure game "$data" "$game" "$data/levels/level$level.lev"
g_cpu_ms=$cpu_ms g_cpu_changed_ms=$cpu_changed_ms g_fps=$fps g_cpu=$cpu_pct g_x=$x_pct g_mem=$peak_mb
measure peer "$tmp" "$peer"
p_cpu_ms=$cpu_ms p_cpu_changed_ms=$cpu_changed_ms p_fps=$fps p_cpu=$cpu_pct p_x=$x_pct p_mem=$peak_mb
first_frame game "$data" -noreset "$game"
g_first_min=$first_min g_first_med=$first_median
first_frame peer "$tmp" -noreset "$peer"
p_first_min=$first_min p_first_med=$first_median
first_frame game "$data" "" "$game"
g_reset_med=$first_median
first_frame peer "$tmp" "" "$peer"
p_reset_med=$first_median
latency game "$data" "$game" "$data/levels/level$level.lev"
g_lat_med=$lat_median g_lat_p95=$lat_p95
latency peer "$tmp" "$peer"
p_lat_med=$lat_median p_lat_p95=$lat_p95

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT met") }'; }

printf '\n%-34s %12s %12s %8s\n' "" "Mirkvault" "jumpnbump" "ratio"
printf '%-34s %12s %12s %8s\n' "CPU per shown frame (ms)" "$g_cpu_ms" "$p_cpu_ms" "$(ratio "$g_cpu_ms" "$p_cpu_ms")"
printf '%-34s %12s %12s %8s\n' "CPU per changed frame (ms)" "$g_cpu_changed_ms" "$p_cpu_changed_ms" \
  "$(ratio "$g_cpu_changed_ms" "$p_cpu_changed_ms")"
printf '%-34s %12s %12s %8s\n' "CPU (% of one core)" "$g_cpu" "$p_cpu" "$(ratio "$g_cpu" "$p_cpu")"
printf '%-34s %12s %12s %8s\n' "X server's CPU meanwhile (%)" "$g_x" "$p_x" "$(ratio "$g_x" "$p_x")"
printf '%-34s %12s %12s %8s\n' "frames shown a second" "$g_fps" "$p_fps" "$(ratio "$g_fps" "$p_fps")"
printf '%-34s %12s %12s %8s\n' "peak memory (MB)" "$g_mem" "$p_mem" "$(ratio "$g_mem" "$p_mem")"
printf '%-34s %12s %12s %8s\n' "first non-black frame, min (ms)" "$g_first_min" "$p_first_min" \
  "$(ratio "$g_first_min" "$p_first_min")"
printf '%-34s %12s %12s %8s\n' "first non-black frame, median (ms)" "$g_first_med" "$p_first_med" \
  "$(ratio "$g_first_med" "$p_first_med")"
printf '%-34s %12s %12s %8s\n' "  the same, resetting server (ms)" "$g_reset_med" "$p_reset_med" \
  "$(ratio "$g_reset_med" "$p_reset_med")"
printf '%-34s %12s %12s %8s\n' "input latency, median (ms)" "$g_lat_med" "$p_lat_med" \
  "$(ratio "$g_lat_med" "$p_lat_med")"
printf '%-34s %12s %12s %8s\n' "input latency, 95th percentile (ms)" "$g_lat_p95" "$p_lat_p95" \
  "$(ratio "$g_lat_p95" "$p_lat_p95")"
echo
echo "Goals, as ratios to jumpnbump in this run: CPU per changed frame <= 0.2:" \
  "$(verdict "$(ratio "$g_cpu_changed_ms" "$p_cpu_changed_ms")" 0.2); peak memory <= 0.3:" \
  "$(verdict "$(ratio "$g_mem" "$p_mem")" 0.3); first frame (median) <= 0.5:" \
  "$(verdict "$(ratio "$g_first_med" "$p_first_med")" 0.5); input latency (median) <= 0.6:" \
  "$(verdict "$(ratio "$g_lat_med" "$p_lat_med")" 0.6); and the game's 95th percentile of input latency" \
  "<= 10 ms: $(verdict "$g_lat_p95" 10)"
