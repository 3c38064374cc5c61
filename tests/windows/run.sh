#!/usr/bin/env bash
# The Windows build under Wine (make test-windows; CI runs it):
#   1. the cross-built unit tests (ctest --preset windows, Wine as emulator)
#   2. sim traces of every solution script, byte-identical to the native ones;
#      replay files verified and traced as natively, and recorded as natively
#   3. the game from the unpacked zip, in a folder with spaces and non-ASCII
#      letters in its name (test_zip.sh)
#   4. the installer, silent, and the uninstaller (test_installer.sh)
#   5. README.md's sizes of the zip and the installer, as built (scripts/windows-sizes.sh)
# all as a Windows user whose name is not plain ASCII, as a player's in
# another country often is: the profile and AppData under C:\users\Jürgen Ørsted.
# usage: run.sh WINDOWS_BUILD NATIVE_BUILD OUT
# One X server and one Wine server serve all of them; the Wine prefix is a
# fresh copy of the cached one, so that no run sees what another left.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WIN=$(readlink -f "$1"); NATIVE=$(readlink -f "$2"); TOP=$(readlink -m "$3")
cd "$HERE/../.."

rm -rf "$TOP"
mkdir -p "$TOP"
# shellcheck source=wine-env.sh
source "$HERE/wine-env.sh"
cached=$(bash "$HERE/wine-prefix.sh")
export WINEPREFIX=$TOP/prefix
cp -a "$cached" "$WINEPREFIX"
# Wine names the Windows user, and so the profile folder, after $USER; the
# first start in the prefix (wineboot below) makes that profile.
export USER="Jürgen Ørsted"
# Wine reads file names and command lines in the locale's character set.
export LC_ALL=C.UTF-8

# The game chooses its way to the screen itself: under Wine its framebuffer
# (Wine's Direct3D on Xvfb draws a black window), which test_zip.sh checks.
unset MIRKVAULT_PRESENT
# The X server for the window tests and for Wine's own start.
# shellcheck source=../window/common.sh
source tests/window/common.sh "$WIN/mirkvault.exe" "$WIN/data" "$TOP/window"
start_x
# A Wine server that stays between the programs: each start is then quick.
# It and the services the first program starts outlive every step, so none
# of them may hold a step's output open: theirs goes to a file.
wineserver --persistent >"$TOP/wineserver.log" 2>&1
wineboot >"$TOP/wineboot.log" 2>&1
[ -d "$WINEPREFIX/drive_c/users/$USER/AppData/Roaming" ] || { echo "FAIL: Wine made no profile for $USER" >&2; exit 1; }
stop_all() {
  wineserver --kill 2>/dev/null || true
  stop_x
}
trap stop_all EXIT

pass=0; fail=0; failed=()
step() {
  local name=$1
  shift
  echo "== $name"
  local t0=$SECONDS
  if "$@"; then
    pass=$((pass + 1)); echo "-- $name: ok ($((SECONDS - t0)) s)"
  else
    fail=$((fail + 1)); failed+=("$name"); echo "-- $name: FAILED ($((SECONDS - t0)) s)"
  fi
}

step "unit tests under Wine" ctest --preset windows -j2 -L unit --no-tests=error
step "sim traces as the native ones" bash "$HERE/sim_traces.sh" "$WIN" "$NATIVE" "$TOP/traces"
step "replay files as the native ones" bash tests/replay/replay-files-across-builds.sh "$NATIVE" "$TOP/replays" \
  "$HERE/wine-run.sh" "$WIN/mirkvault-tool.exe"
step "the game from the zip" bash "$HERE/test_zip.sh" "$WIN" "$NATIVE" "$TOP/zip"
step "the installer and the uninstaller" bash "$HERE/test_installer.sh" "$WIN" "$TOP/installer"
step "README's download sizes as built" bash scripts/windows-sizes.sh --check "$WIN" README.md

echo "windows: $pass passed, $fail failed${failed[*]:+: ${failed[*]}}"
[ "$fail" -eq 0 ]
