#!/usr/bin/env bash
# How fast the simulator writes a frame trace: 100,000 frames of level 19
# (the busiest) with --trace /dev/null, and the same without a trace.
# Prints frames a second by the clock and by the CPU time the run used (the
# same on a quiet machine; the CPU figure holds on a busy one too).
# Goals: at least 200,000 frames a second without the trace, 150,000 with it.
#   usage: scripts/measure-trace-speed.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
frames=${2:-100000}
tool=$build/mirkvault-tool
level=$build/data/levels/level19.lev
[ -x "$tool" ] && [ -f "$level" ] || { echo "build the game first ($tool, $level)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none

run() {  # run LABEL [ARGS...]: one timed run, best of three
  local label=$1; shift
  local best_wall="" best_cpu=""
  for _ in 1 2 3; do
    local out
    out=$( { /usr/bin/time -f "%e %U %S" "$tool" sim --frames "$frames" "$@" "$level" >/dev/null; } 2>&1 | tail -n1)
    read -r wall user sys <<<"$out"
    local cpu; cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    best_wall=$(awk -v a="$wall" -v b="${best_wall:-1e9}" 'BEGIN { print (a < b ? a : b) }')
    best_cpu=$(awk -v a="$cpu" -v b="${best_cpu:-1e9}" 'BEGIN { print (a < b ? a : b) }')
  done
  awk -v l="$label" -v f="$frames" -v w="$best_wall" -v c="$best_cpu" 'BEGIN {
    printf "%-22s %8.2f s clock %10.0f frames/s   %8.2f s CPU %10.0f frames/s\n", l, w, (w > 0 ? f / w : 0), c, (c > 0 ? f / c : 0) }'
  last_cpu=$best_cpu
  last_wall=$best_wall
}

echo "$frames frames of level 19:"
run "no trace"
untraced_cpu=$last_cpu
run "--trace /dev/null" --trace /dev/null
awk -v f="$frames" -v u="$untraced_cpu" -v c="$last_cpu" 'BEGIN {
  bare = (u > 0 ? f / u : 0); traced = (c > 0 ? f / c : 0)
  printf "goal: >= 200000 frames/s without the trace: %s (%.0f by CPU time)\n", (bare >= 200000 ? "met" : "NOT met"), bare
  printf "goal: >= 150000 frames/s with the trace: %s (%.0f by CPU time)\n", (traced >= 150000 ? "met" : "NOT met"), traced }'
