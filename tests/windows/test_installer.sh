#!/usr/bin/env bash
# The installer: /S installs silently for the current user; the game starts
# from the Start-menu shortcut's target (and while it runs, a silent setup
# and a silent uninstall fail and change nothing) and ends with Escape; the system's
# list of installed programs names it; the uninstaller, silent too, removes
# every file the installer put down, the shortcut and that entry.
# usage: test_installer.sh WINDOWS_BUILD OUT   (run.sh gives the X and Wine servers)
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WIN=$1
# shellcheck source=../window/common.sh
source "$HERE/../window/common.sh" "$WIN/mirkvault.exe" "$WIN/data" "$2"
wine_() { "$HERE/wine-run.sh" "$@"; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirkvault'

setup=$(ls "$WIN"/mirkvault-*-setup.exe)
user_dir="$WINEPREFIX/drive_c/users/$USER/AppData"
find "$WINEPREFIX/drive_c" -type f | sort >"$OUT/before.txt"

wine_ "$setup" /S
installed="$user_dir/Local/Programs/Mirkvault"
shortcut="$user_dir/Roaming/Microsoft/Windows/Start Menu/Programs/Mirkvault.lnk"
[ -f "$installed/mirkvault.exe" ] || fail "nothing installed in $installed"
[ -f "$shortcut" ] || fail "no Start-menu entry"
find "$WINEPREFIX/drive_c" -type f | sort >"$OUT/installed.txt"
comm -13 "$OUT/before.txt" "$OUT/installed.txt" >"$OUT/added.txt"
echo "installed $(wc -l <"$OUT/added.txt") files"
entry=$(wine_ reg query "$key" /v UninstallString 2>/dev/null || true)
echo "$entry" | grep -qi 'uninstall\.exe' || fail "no entry in the installed programs"

# The shortcut's target: the path it holds, as Windows reads it back. A
# profile named beyond ASCII has it whole only in the UTF-16 copy, at an
# even or an odd offset.
target=$( { iconv -c -f UTF-16LE -t UTF-8 <"$shortcut"; tail -c +2 "$shortcut" | iconv -c -f UTF-16LE -t UTF-8; } 2>/dev/null |
  tr -s '\000-\037' '\n' | grep -aio '[a-z]:\\.*\\mirkvault\.exe' | head -n1 || true)
[ -n "$target" ] || fail "no program in the shortcut"
target_unix=$(wine_ winepath -u "$target" 2>/dev/null | tr -d '\r')
[ "$(readlink -f "$target_unix")" = "$(readlink -f "$installed/mirkvault.exe")" ] ||
  fail "the shortcut points at $target"

export MIRKVAULT_SCALE=2 SDL_AUDIODRIVER=dummy
mkdir -p "$OUT/elsewhere"
# Started by the shortcut's own Windows path, as the Start menu does.
(cd "$OUT/elsewhere" && exec "$HERE/wine-run.sh" "$target") >"$OUT/game.out" 2>"$OUT/game.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1
eval "$(xdotool getwindowgeometry --shell "$id")"
import -window root -crop "640x480+$X+$Y" +repage "$OUT/installed-menu.png"
lit=$(brightness "$OUT/installed-menu.png")
awk -v m="$lit" 'BEGIN { exit !(m > 0.02) }' || fail "the installed game's window is dark"

# While the game runs, a silent setup does not touch it: it fails, and
# every installed file is as it was.
find "$installed" -type f -printf '%P %s %T@\n' | sort >"$OUT/while-running-before.txt"
status=0; wine_ "$setup" /S || status=$?
[ "$status" != 0 ] || fail "setup /S went ahead while the game ran"
find "$installed" -type f -printf '%P %s %T@\n' | sort >"$OUT/while-running-after.txt"
cmp -s "$OUT/while-running-before.txt" "$OUT/while-running-after.txt" ||
  fail "the installed files changed while the game ran: $(diff "$OUT/while-running-before.txt" "$OUT/while-running-after.txt" | head -n5)"
wine_ reg query "$key" >/dev/null 2>&1 || fail "the installed-programs entry went while the game ran"
# Nor a silent uninstall: it fails with the same status (an uninstaller that
# only copied itself away would have answered 0), and the game stays whole.
status=0; wine_ "$installed/uninstall.exe" /S || status=$?
[ "$status" = 3 ] || fail "uninstall /S answered $status while the game ran (3 expected)"
sleep 1
find "$installed" -type f -printf '%P %s %T@\n' | sort >"$OUT/while-running-after.txt"
cmp -s "$OUT/while-running-before.txt" "$OUT/while-running-after.txt" ||
  fail "uninstall /S changed the installed files while the game ran: $(diff "$OUT/while-running-before.txt" "$OUT/while-running-after.txt" | head -n5)"
[ -f "$shortcut" ] || fail "uninstall /S removed the Start-menu entry while the game ran"
wine_ reg query "$key" >/dev/null 2>&1 || fail "uninstall /S removed the installed-programs entry while the game ran"
xdotool key Escape
wait_exit $pid 20
[ "$EXIT_STATUS" = 0 ] || fail "the installed game ended with status $EXIT_STATUS"

# The uninstaller copies itself away and returns at once: wait for the folder to go.
wine_ "$installed/uninstall.exe" /S
for _ in $(seq 300); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -n3 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
! wine_ reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left the installed-programs entry"
left=""
while IFS= read -r f; do
  # The game's own settings and Wine's bookkeeping are no installed files.
  case "$f" in *"/AppData/Roaming/"*mirkvault*|*"/AppData/Roaming/"*Mirkvault*|*/windows/*|*/Temp/*) continue ;; esac
  [ -e "$f" ] && left+="$f "
done <"$OUT/added.txt"
[ -z "$left" ] || fail "left behind: $left"
echo "ok: installed $(wc -l <"$OUT/added.txt") files silently, started from the shortcut, setup and uninstall refused while it ran, uninstalled every one"
