#!/usr/bin/env bash
# Replay files are the same runs on every build. Runs the native tool
# records, and checked-in replays of both formats, verify under another
# build's tool (the Windows one under Wine, the page's under node) with the
# same report and a trace of the run identical byte for byte; and what that
# build's tool records from the same scripts is the native recording byte for
# byte (its window clock included), and verifies natively.
#   usage: replay-files-across-builds.sh NATIVE_BUILD OUT TOOL [ARGS...]   (from the project's root)
#   e.g.   ... build build-web-test/replays node build-web/tool/mirkvault-tool.js
set -euo pipefail
native=$(readlink -f "${1:?NATIVE_BUILD}"); out=$(readlink -m "${2:?OUT}"); shift 2
other=("$@")
[ ${#other[@]} -gt 0 ] || { echo "no other build's tool given" >&2; exit 2; }
data=$native/data
tool=$native/mirkvault-tool
fixtures=$PWD/tests/fixtures/replays
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none
rm -rf "$out"
mkdir -p "$out/native" "$out/other" "$out/scripts"
failed=0
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

# The scripts: frame times a window took (each build's window clock
# reading them in its steps), and random keys, pointer moves and clicks.
"$tool" replay-script "$fixtures/v2-level5-as-read.mvr" >"$out/scripts/level5.script" 2>/dev/null
"$tool" replay-script "$fixtures/v2-random-level12.mvr" >"$out/scripts/level12.script" 2>/dev/null
for r in "level5 --window-clock" "level12"; do
  read -r n clock <<<"$r"
  args=(record --data "$data" ${clock:+"$clock"} --script "$out/scripts/$n.script" "$data/levels/$n.lev")
  "$tool" "${args[@]}" "$out/native/recorded-$n.mvr" >/dev/null
  "${other[@]}" "${args[@]}" "$out/other/recorded-$n.mvr" >/dev/null
  if ! cmp -s "$out/native/recorded-$n.mvr" "$out/other/recorded-$n.mvr"; then
    fail "recorded-$n: the other build recorded another file"
  elif ! "$tool" verify --data "$data" "$out/other/recorded-$n.mvr" >/dev/null; then
    fail "recorded-$n: the other build's recording does not verify natively"
  else
    echo "ok   recorded-$n ($(wc -c <"$out/other/recorded-$n.mvr") bytes, the same file, verifies natively)"
  fi
done

# Verified by both: the native recordings, and checked-in replays of both
# formats (random runs with clicks at jittery frame times, the clocks of
# 60 Hz, 144 Hz, a page's and the native loop's, frame times as read, and
# runs the native window and the page kept as they were played).
replays=("$out/native/recorded-level5.mvr" "$out/native/recorded-level12.mvr")
for f in random-level5 random-level17 level19 v2-level19 v2-level19-vsync-60 v2-level19-page-60 \
         v2-level19-sleep-8 v2-level5-as-read v2-random-level12 v2-window-level1 v2-page-level1; do
  replays+=("$fixtures/$f.mvr")
done
for f in "${replays[@]}"; do
  n=$(basename "$f" .mvr)
  "$tool" verify --data "$data" --trace "$out/native/$n.jsonl" "$f" >"$out/native/$n.txt" ||
    { fail "$n: does not verify natively"; continue; }
  if ! "${other[@]}" verify --data "$data" --trace "$out/other/$n.jsonl" "$f" >"$out/other/$n.raw"; then
    fail "$n: does not verify in the other build"; continue
  fi
  # A Windows program's standard output ends its lines in CR LF.
  tr -d '\r' <"$out/other/$n.raw" >"$out/other/$n.txt"
  if ! cmp -s "$out/native/$n.txt" "$out/other/$n.txt"; then
    fail "$n: the reports differ"; diff "$out/native/$n.txt" "$out/other/$n.txt" || true
  elif ! cmp -s "$out/native/$n.jsonl" "$out/other/$n.jsonl"; then
    fail "$n: the traces differ"; cmp "$out/native/$n.jsonl" "$out/other/$n.jsonl" || true
  else
    echo "ok   $n ($(wc -l <"$out/native/$n.jsonl") frames, the same report and trace)"
  fi
done
[ "$failed" -eq 0 ] || { echo "$failed replay comparisons failed"; exit 1; }
echo "all ${#replays[@]} replays verify with the same traces, and both recordings are the native files"
