#!/usr/bin/env bash
# Prints the folder of a ready Wine prefix for the Windows tests, made once
# per machine (the first start of Wine takes a while) and kept in a cache
# outside the clone, keyed by Wine's version and this script. Tests that
# change a prefix work on a copy of it (see run.sh).
# Cache root: $MIRKVAULT_WINE_CACHE, else /var/cache/mirkvault-wine when
# writable, else ${XDG_CACHE_HOME:-~/.cache}/mirkvault-wine.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
say() { echo "wine-prefix: $*" >&2; }
# shellcheck source=../../scripts/deps-common.sh
source "$HERE/../../scripts/deps-common.sh"

V_WINE=$(dpkg-query -W -f='${Version}' wine64)
RECIPE=$(deps_recipe "${BASH_SOURCE[0]}" "$HERE/wine-env.sh")
ROOT=$(deps_cache_root mirkvault-wine "${MIRKVAULT_WINE_CACHE:-}")
OUT=$ROOT/wine-${V_WINE}_r${RECIPE}
[ -f "$OUT/done" ] && { echo "$OUT/prefix"; exit 0; }

exec 9>"$ROOT/.lock"
flock 9
[ -f "$OUT/done" ] && { echo "$OUT/prefix"; exit 0; }
START=$(date +%s)
rm -rf "$OUT"
mkdir -p "$OUT"
# shellcheck source=wine-env.sh
source "$HERE/wine-env.sh"
export WINEPREFIX=$OUT/prefix
say "making a Wine prefix in $WINEPREFIX"
# No display is needed to make it; Wine's own dialogs stay away.
env -u DISPLAY wineboot --init >"$OUT/wineboot.log" 2>&1 || { cat "$OUT/wineboot.log" >&2; exit 1; }
wineserver --wait
touch "$OUT/done"
say "made in $(( $(date +%s) - START )) s"
echo "$OUT/prefix"
