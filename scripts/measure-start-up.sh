#!/usr/bin/env bash
# How long the game takes to show its first frame, against the floor: a bare
# SDL2 program (scripts/measure/bare_window.c) that opens a window of the same
# size and shows one frame through the window's framebuffer, as the game does
# without a GPU. Both start in turns, ROUNDS times each, on one X server that
# keeps its state between the starts (Xvfb -noreset, 1280 x 1024, as a
# desktop's does), each game start with a fresh, empty settings folder; the
# first frame is the first that is not all black (scripts/measure/first_frame.c).
#
#   usage: scripts/measure-start-up.sh [BUILD_DIR]       (default: build)
#   environment: ROUNDS=15
#
# Prints the min and median of both, the ratio of the medians (goal: at most
# 1.2), and how many shared libraries each has the loader map at its start.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game=$build/mirkvault
data=$build/data
rounds=${ROUNDS:-15}
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 2; }

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v cc >/dev/null || need+=(gcc libc6-dev)
[ -f /usr/include/X11/Xlib.h ] || need+=(libx11-dev)
pkg-config --exists sdl2 2>/dev/null || need+=(libsdl2-dev pkg-config)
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
# shellcheck disable=SC2046
cc -O2 -o "$tmp/bare_window" "$root/scripts/measure/bare_window.c" $(pkg-config --cflags --libs sdl2)

for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -br -noreset -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 && break
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "cannot start Xvfb" >&2; exit 1; }

fresh_home() { mktemp -d "$tmp/home.XXXXXX"; }

# The game's window as it opens with default settings.
home=$(fresh_home)
(cd "$data" && HOME=$home XDG_CONFIG_HOME=$home/.config exec "$game") >"$tmp/game.log" 2>&1 &
program_pid=$!
id=$(xdotool search --sync --onlyvisible --class mirkvault | head -n1)
eval "$(xdotool getwindowgeometry --shell "$id")"
kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
program_pid=""
# The libraries the dynamic loader maps before main (the game opens more
# later: the mixer with the sound, after its first frames).
game_libs=$(ldd "$game" | grep -c '=>')
bare_libs=$(ldd "$tmp/bare_window" | grep -c '=>')

games=() bares=()
for _ in $(seq "$rounds"); do
  home=$(fresh_home)
  games+=("$(cd "$data" && HOME=$home XDG_CONFIG_HOME=$home/.config "$tmp/first_frame" 5000 "$game" 2>>"$tmp/game.log")")
  sleep 0.3
  bares+=("$("$tmp/first_frame" 5000 "$tmp/bare_window" "$WIDTH" "$HEIGHT" 2>>"$tmp/bare.log")")
  sleep 0.3
done

stats() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
  printf "%.1f %.1f\n", v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
read -r g_min g_med < <(stats "${games[@]}")
read -r b_min b_med < <(stats "${bares[@]}")
printf '\nFirst frame of a %s x %s window, %s starts each in turns (ms):\n' "$WIDTH" "$HEIGHT" "$rounds"
printf '%-26s %8s %8s %10s\n' "" "min" "median" "libraries"
printf '%-26s %8s %8s %10s\n' "Mirkvault" "$g_min" "$g_med" "$game_libs"
printf '%-26s %8s %8s %10s\n' "bare SDL window" "$b_min" "$b_med" "$bare_libs"
awk -v g="$g_med" -v b="$b_med" 'BEGIN { r = (b > 0 ? g / b : 0);
  printf "\nratio of the medians %.2f (goal: at most 1.2: %s)\n", r, (r <= 1.2 ? "met" : "NOT met") }'
