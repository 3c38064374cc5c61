#!/usr/bin/env bash
# The portable zip: it holds every DLL its programs load beyond Windows' own;
# unpacked into a folder whose name has spaces and non-ASCII letters, the
# game started from elsewhere takes its framebuffer path by itself and shows
# the menu exactly as the native game does,
# a click on "New game" starts level 1, Escape ends it with status 0, and
# the settings land in the Wine user's application-data folder (run.sh gives
# that user a name beyond ASCII). Started again with a level file from a
# folder named so too, the game reads its settings and progress back from
# there (a line it cannot read in each is reported with the file's name as
# written), plays that level, and saves the settings it read. Started as from
# the desktop, it writes what it would print to mirkvault.log instead.
# usage: test_zip.sh WINDOWS_BUILD NATIVE_BUILD OUT   (run.sh gives the X and Wine servers)
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WIN=$1; NATIVE=$2
# shellcheck source=../window/common.sh
source "$HERE/../window/common.sh" "$NATIVE/mirkvault" "$NATIVE/data" "$3"

zip=$(ls "$WIN"/mirkvault-*-windows-x64.zip)
folder="$OUT/Meine Spiele Ü – Ærø Ω"
rm -rf "$folder"; mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
game_dir=$(ls -d "$folder"/mirkvault-*)
for f in mirkvault.exe mirkvault-tool.exe SDL2.dll SDL2_mixer.dll README.txt NEWS.txt LICENSE.txt \
         SOURCE.txt NOTICES.txt LICENSE.GPL-3.0.txt LICENSE.CC-BY-SA-4.0.txt pics/art.bmp pics/menu.bmp levels/level19.lev \
         sounds/win.wav; do
  [ -f "$game_dir/$f" ] || fail "the zip has no $f"
done
grep -q "Escape" "$game_dir/README.txt" || fail "README.txt lists no controls"
# The licences, the source's place and the libraries' notices, each named as shipped.
for f in $(grep -ohE '\b(LICENSE|SOURCE|NOTICES|README|NEWS)[A-Za-z0-9.-]*[A-Za-z0-9]' "$game_dir/LICENSE.txt" "$game_dir/README.txt" | sort -u); do
  [ -f "$game_dir/$f" ] || fail "a text names $f, which the zip has not"
done
grep -q "mirkvault-.*\.tar\.gz" "$game_dir/SOURCE.txt" || fail "SOURCE.txt names no source"
for notice in "Simple DirectMedia Layer" "mingw-w64 project" "Lockless Inc"; do
  grep -q "$notice" "$game_dir/NOTICES.txt" || fail "NOTICES.txt lacks $notice's notice"
done

# Every DLL named in an import table is shipped or is one that every Windows has.
system_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll imm32.dll
  version.dll winmm.dll setupapi.dll msvcrt.dll cfgmgr32.dll"
shipped=$(cd "$game_dir" && ls -- *.dll | tr 'A-Z' 'a-z')
for binary in "$game_dir"/*.exe "$game_dir"/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ {print tolower($3)}'); do
    case " $(echo $system_dlls $shipped) " in
      *" $dll "*) ;;
      *) fail "$(basename "$binary") needs $dll, which is neither shipped nor part of Windows" ;;
    esac
  done
done

view_shot() {  # the game view of window $1, scaled back to 320 x 240, into $2
  local shot=$2.window.png x y
  # Taken from the screen, not the window: under Wine a Direct3D or OpenGL
  # picture lives in a child window that a window's own image leaves black.
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$X; y=$Y
  import -window root -crop "640x480+$x+$y" +repage "$shot"
  convert "$shot" -sample 320x240 "$2"
}
# The status line of a view shot $1 (score, level, lives, keys), into $2.
status_line() { convert "$1" -crop 236x16+80+0 +repage "$2"; }

# The native menu: the reference.
export MIRKVAULT_SCALE=2 SDL_AUDIODRIVER=dummy
(cd "$NATIVE/data" && exec "$NATIVE/mirkvault") 2>"$OUT/native.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 0.8
xdotool mousemove --window "$id" 300 225
sleep 0.5
view_shot "$id" "$OUT/native-menu.png"
xdotool click 1
sleep 1.5
view_shot "$id" "$OUT/native-level.png"
status_line "$OUT/native-level.png" "$OUT/native-status.png"
xdotool key Escape
wait_exit $pid 10

# The same under Wine, from the unpacked zip, started from another folder.
appdata="$WINEPREFIX/drive_c/users/$USER/AppData/Roaming"
[ -d "$appdata" ] || fail "no profile for $USER"
settings_before=$(find "$appdata" -ipath '*mirkvault*' -type f | wc -l)
[ "$settings_before" = 0 ] || fail "settings already in $appdata"
mkdir -p "$OUT/elsewhere"
(cd "$OUT/elsewhere" && exec "$HERE/wine-run.sh" "$game_dir/mirkvault.exe") >"$OUT/wine.out" 2>"$OUT/wine.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1.5
xdotool mousemove --window "$id" 300 225
sleep 0.5
view_shot "$id" "$OUT/wine-menu.png"
# The window's icon is the program's own set, a picture for each size the
# desktop asks for (one picture set by the game gave a 32-pixel icon alone).
icons=$(xprop -id "$id" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
case "$icons" in
  *"16 x 16"*"32 x 32"*) ;;
  *) fail "the window's icons under Wine: ${icons:-none} (16 and 32 pixels from the program's set expected)" ;;
esac
# Chosen by the game itself, not forced: Wine's Direct3D would show black.
# (Its standard error has Windows line ends.)
tr -d '\r' <"$OUT/wine.err" | grep -qx "display: the window's framebuffer (Wine)" ||
  fail "the game under Wine did not take its framebuffer path by itself: $(grep display: "$OUT/wine.err" || echo no display line)"
different=$(compare -metric AE "$OUT/native-menu.png" "$OUT/wine-menu.png" "$OUT/menu-difference.png" 2>&1 || true)
[ "$different" = "0" ] || fail "the menu under Wine differs from the native one in $different pixels (menu-difference.png)"

xdotool click 1
sleep 1.5
view_shot "$id" "$OUT/wine-level.png"
# Level 1 has begun: its status line, as the native game's after the same click.
status_line "$OUT/wine-level.png" "$OUT/wine-status.png"
lit=$(brightest "$OUT/wine-status.png" 236x16+0+0)
awk -v m="$lit" 'BEGIN { exit !(m > 0.9) }' || fail "no status line after the click on New game"
different=$(compare -metric AE "$OUT/native-status.png" "$OUT/wine-status.png" null: 2>&1 || true)
[ "$different" = "0" ] || fail "the status line after New game differs from the native one in $different pixels"
xdotool key Escape
wait_exit $pid 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS under Wine"
[ -f "$appdata/mirkvault/settings" ] || fail "no settings file under $appdata: $(find "$appdata" -ipath '*mirkvault*')"
[ -f "$appdata/mirkvault/progress" ] || fail "no progress file under $appdata"
grep -qx 'furthest=1' "$appdata/mirkvault/progress" || fail "level 1 not kept as reached"

# Again, with a level file from a non-ASCII folder, and a line in each file
# that the game cannot read: it must say so, naming the file as Windows has
# it, in UTF-8. The settings it read it saves again at the end.
sed -i 's/^volume=.*/volume=35/' "$appdata/mirkvault/settings"
echo "unreadable settings line" >>"$appdata/mirkvault/settings"
echo "best.3=a while" >>"$appdata/mirkvault/progress"
levels="$folder/Eigene Level Ø"
mkdir -p "$levels"
cp "$game_dir/levels/level19.lev" "$levels/Übung Ω.lev"
level_win=$("$HERE/wine-run.sh" winepath -w "$levels/Übung Ω.lev" 2>/dev/null | tr -d '\r')
(cd "$OUT/elsewhere" && exec "$HERE/wine-run.sh" "$game_dir/mirkvault.exe" "$level_win") >"$OUT/wine-level.out" 2>"$OUT/wine-level.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
sleep 1.5
view_shot "$id" "$OUT/wine-level-file.png"
status_line "$OUT/wine-level-file.png" "$OUT/wine-level-file-status.png"
lit=$(brightest "$OUT/wine-level-file-status.png" 236x16+0+0)
awk -v m="$lit" 'BEGIN { exit !(m > 0.9) }' || fail "no status line: the level file from $levels was not played"
xdotool key Escape
wait_exit $pid 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS with the level file"
profile_win="C:\\users\\$USER\\AppData\\Roaming\\mirkvault"
for f in settings progress; do
  tr -d '\r' <"$OUT/wine-level.err" | grep -qF "mirkvault: $profile_win\\$f, " ||
    fail "the $f file under $USER's profile was not read back (or its name garbled): $(tr -d '\r' <"$OUT/wine-level.err")"
done
grep -qx 'volume=35' "$appdata/mirkvault/settings" || fail "the settings read back were not saved again: $(cat "$appdata/mirkvault/settings")"
# Started as from the desktop (no console, no standard handles: Wine's
# start), the game says the same in mirkvault.log beside its settings; the
# start above, whose standard error led to a file, wrote no log.
log="$appdata/mirkvault/mirkvault.log"
[ ! -e "$log" ] || fail "a start with its standard error in a file wrote mirkvault.log: $(cat "$log")"
(cd "$OUT/elsewhere" && exec "$HERE/wine-run.sh" start /wait /unix "$game_dir/mirkvault.exe") >"$OUT/wine-desktop.out" 2>&1 &
pid=$!
wait_window "             -= Mirkvault =-" >/dev/null
sleep 1
xdotool key Escape
wait_exit $pid 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS started as from the desktop"
[ -f "$log" ] || fail "started as from the desktop, the game left no mirkvault.log in $appdata/mirkvault"
tr -d '\r' <"$log" | grep -qF "mirkvault: $profile_win\\settings, line " ||
  fail "mirkvault.log does not name the settings line it cannot read: $(cat "$log")"
# The tool beside the game finds the same data without being told where,
# and its trace under a non-ASCII name is the native tool's.
script="$PWD/assets/levels/level1.solution"
"$NATIVE/mirkvault-tool" sim --script "$script" --trace "$OUT/native-level1.jsonl" "$NATIVE/data/levels/level1.lev" >/dev/null
"$HERE/wine-run.sh" "$game_dir/mirkvault-tool.exe" sim --script "$script" --trace "$levels/Spur Ω.jsonl" \
  "$game_dir/levels/level1.lev" >"$OUT/tool.out" 2>"$OUT/tool.err" || fail "the tool beside the game: $(cat "$OUT/tool.err")"
cmp -s "$OUT/native-level1.jsonl" "$levels/Spur Ω.jsonl" || fail "the tool beside the game wrote another trace"
echo "ok: menu identical to the native one, New game started, Escape ended with 0, settings and progress under C:\\users\\$USER read back; a level from $(basename "$levels") played; started as from the desktop, its words in mirkvault.log"
