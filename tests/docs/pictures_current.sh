#!/usr/bin/env bash
# The pictures in the docs show the game as it is: draws the README's
# screenshot, the gallery and the editor's pictures again (scripts/gallery.sh) and compares each,
# pixel for pixel, with the checked-in file. A level, a picture or a sound
# changed without `make gallery` fails here, naming the pictures that differ.
#   pictures_current.sh SOURCE_DIR BUILD_DIR OUT_DIR
set -euo pipefail
src=$(readlink -f "${1:?SOURCE_DIR}"); build=$(readlink -f "${2:?BUILD_DIR}"); out=$(readlink -m "${3:?OUT_DIR}")
rm -rf "$out"
mkdir -p "$out"
cd "$src"
bash scripts/gallery.sh "$build" "$out" >/dev/null

failed=0
same() {  # drawn checked-in: 0 when the pixels are the same
  local count
  # AE: the number of pixels that differ; an error (a missing file, other
  # sizes) counts as different.
  count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [ "$count" = "0" ]
}
drawn=$( (cd "$out" && ls screenshot.png gallery/*.png editor/*.png) | sort)
checked_in=$( (cd docs && ls screenshot.png gallery/*.png editor/*.png) | sort)
if [ "$drawn" != "$checked_in" ]; then
  echo "FAIL: the pictures drawn and those in docs/ are not the same files:"
  diff <(echo "$checked_in") <(echo "$drawn") || true
  failed=1
fi
for f in $drawn; do
  [ -f "docs/$f" ] || continue
  if same "$out/$f" "docs/$f"; then
    echo "ok   docs/$f"
  else
    echo "FAIL docs/$f differs from the game as it draws it now ($out/$f); run 'make gallery'"
    failed=1
  fi
done
exit $failed
