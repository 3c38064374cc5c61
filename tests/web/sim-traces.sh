#!/usr/bin/env bash
# The same simulation everywhere: every solution script, and the whole game,
# run by the native tool and by the web tool under node must write
# byte-identical frame traces.
#   sim-traces.sh NATIVE_BUILD WEB_BUILD OUT_DIR     (from the project's root)
set -euo pipefail
native=${1:?NATIVE_BUILD}; web=${2:?WEB_BUILD}; out=${3:?OUT_DIR}
data=$native/data
webtool=$web/tool/mirkvault-tool.js
[ -x "$native/mirkvault-tool" ] || { echo "no $native/mirkvault-tool" >&2; exit 2; }
[ -f "$webtool" ] || { echo "no $webtool" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out/native" "$out/web"

# name, then the sim arguments after the trace.
runs=()
for s in assets/levels/level*.solution; do
  n=$(basename "$s" .solution)
  runs+=("$n|--script $s $data/levels/$n.lev")
done
runs+=("whole-game|--script assets/levels/whole-game.solution")
[ ${#runs[@]} -ge 20 ] || { echo "expected nineteen solution scripts and the whole game, found ${#runs[@]}" >&2; exit 1; }

failed=0
for r in "${runs[@]}"; do
  n=${r%%|*}
  read -r -a args <<<"${r#*|}"
  "$native/mirkvault-tool" sim --data "$data" --trace "$out/native/$n.jsonl" "${args[@]}" >/dev/null
  node "$webtool" sim --data "$data" --trace "$out/web/$n.jsonl" "${args[@]}" >/dev/null
  if [ ! -s "$out/native/$n.jsonl" ]; then
    echo "FAIL $n: empty native trace"; failed=$((failed + 1))
  elif cmp -s "$out/native/$n.jsonl" "$out/web/$n.jsonl"; then
    echo "ok   $n ($(wc -l <"$out/native/$n.jsonl") frames)"
  else
    echo "FAIL $n: traces differ"
    cmp "$out/native/$n.jsonl" "$out/web/$n.jsonl" || true
    failed=$((failed + 1))
  fi
done
# And the same picture: the view of level 1 after the banner, status line and
# all, as both tools save it.
for t in native web; do
  tool=("$native/mirkvault-tool"); [ $t = web ] && tool=(node "$webtool")
  "${tool[@]}" sim --data "$data" --frames 60 --shot "50:$out/$t/level1-frame50.bmp" "$data/levels/level1.lev" >/dev/null
done
if cmp -s "$out/native/level1-frame50.bmp" "$out/web/level1-frame50.bmp"; then
  echo "ok   level1 frame 50 picture"
else
  echo "FAIL level1 frame 50: the pictures differ"; failed=$((failed + 1))
fi
[ "$failed" -eq 0 ] || { echo "$failed of $(( ${#runs[@]} + 1 )) comparisons differ"; exit 1; }
echo "all ${#runs[@]} traces and the picture identical"
