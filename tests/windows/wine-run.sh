#!/usr/bin/env bash
# The cross build's test emulator (CMAKE_CROSSCOMPILING_EMULATOR): runs one
# Windows program under Wine, in $WINEPREFIX when set (run.sh sets its own
# copy), else in the cached prefix.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$HERE/wine-env.sh"
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(bash "$HERE/wine-prefix.sh")
  export WINEPREFIX
fi
exec wine "$@"
