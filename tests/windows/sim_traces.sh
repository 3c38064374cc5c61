#!/usr/bin/env bash
# mirkvault-tool.exe sim under Wine writes, for every solution script, the
# same trace byte for byte as the native tool. The Windows tool reads its
# data and levels from a folder, and writes its traces into one, whose names
# have letters beyond ASCII and beyond the Western code page, as a player's
# own folders may.
# usage: sim_traces.sh WINDOWS_BUILD NATIVE_BUILD OUT
set -euo pipefail
WIN=$1; NATIVE=$2; OUT=$3
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data="$OUT/Meine Spiele Ü Ω/Daten"
traces="$OUT/Spuren für Jürgen – Ærø Ω"
rm -rf "$OUT"; mkdir -p "$OUT/native" "$traces" "$(dirname "$data")"
cp -r "$WIN/data" "$data"
scripts=(assets/levels/level*.solution assets/levels/whole-game.solution)
for s in "${scripts[@]}"; do
  n=$(basename "$s" .solution)
  # As ../shared/tools/solution-traces.sh makes them: absolute paths, which
  # Wine reads on its drive for the root folder.
  native_level=(); win_level=()
  if [ "$n" != whole-game ]; then native_level=("$NATIVE/data/levels/$n.lev"); win_level=("$data/levels/$n.lev"); fi
  "$NATIVE/mirkvault-tool" sim --data "$NATIVE/data" --script "$PWD/$s" \
    --trace "$OUT/native/$n.jsonl" "${native_level[@]}" >/dev/null
  "$HERE/wine-run.sh" "$WIN/mirkvault-tool.exe" sim --data "$data" --script "$PWD/$s" \
    --trace "$traces/$n.jsonl" "${win_level[@]}" >/dev/null
done
count=$(find "$traces" -name '*.jsonl' | wc -l)
[ "$count" -eq ${#scripts[@]} ] || { echo "FAIL: $count traces of ${#scripts[@]} in $traces" >&2; exit 1; }
if ! diff -r -q "$OUT/native" "$traces" >&2; then
  echo "FAIL: the Windows traces differ from the native ones" >&2
  exit 1
fi
echo "ok: $count traces identical ($(cat "$traces"/*.jsonl | wc -l) frames), read from and written to non-ASCII folders"
