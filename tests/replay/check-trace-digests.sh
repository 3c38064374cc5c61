#!/usr/bin/env bash
# Every solution's frame trace, digested, against the digests recorded in
# trace-digests.txt: a change to how the game looks or sounds must not move a
# single value of play. A change that is meant to alter play records new
# digests (run with --update) and says so in its commit.
#   check-trace-digests.sh TOOL DATA_DIR SOURCE_DIR [--update]
set -euo pipefail
tool=${1:?TOOL}; data=${2:?DATA_DIR}; src=${3:?SOURCE_DIR}; update=${4:-}
list="$src/tests/replay/trace-digests.txt"
digest() {  # NAME -> sha256 of its trace, written to a pipe only (nothing left on disk)
  if [ "$1" = whole-game ]; then
    "$tool" sim --data "$data" --script "$src/assets/levels/whole-game.solution" --trace - | sha256sum | cut -d' ' -f1
  else
    "$tool" sim --data "$data" --script "$src/assets/levels/$1.solution" --trace - "$data/levels/$1.lev" |
      sha256sum | cut -d' ' -f1
  fi
}
if [ "$update" = --update ]; then
  for s in "$src"/assets/levels/level*.solution "$src"/assets/levels/whole-game.solution; do
    [ -f "$s" ] || continue
    n=$(basename "$s" .solution)
    echo "$(digest "$n")  $n"
  done | sort -V -k2 > "$list"
  echo "recorded $(wc -l < "$list") digests in $list"
  exit 0
fi
failed=0
while read -r want name; do
  got=$(digest "$name")
  if [ "$got" != "$want" ]; then
    echo "trace of $name changed: $got, recorded $want" >&2
    failed=1
  fi
done < "$list"
[ $failed = 0 ] && echo "$(wc -l < "$list") traces unchanged"
exit $failed
