#!/usr/bin/env bash
# The game as a player gets it. Either installed with `cmake --install` into a
# staging root (DESTDIR), or the Debian package that make deb built
# (scripts/build-deb.sh), unpacked with dpkg -x:
# every file where Debian's games keep theirs, the menu entry and the
# AppStream file valid, and the installed game, started from a folder that
# has nothing to do with it, shows its menu and ends on Escape with status 0.
#   test_installed.sh install BUILD_DIR OUT_DIR
#   test_installed.sh package BUILD_DIR OUT_DIR PACKAGE.deb
set -euo pipefail
how=$1 BUILD=$(readlink -f "$2") deb=${4:-}
source "$(dirname "$0")/../window/common.sh" "$BUILD/mirkvault" "$BUILD/data" "$3"

work=$(mktemp -d)
trap 'stop_x; rm -rf "$work"' EXIT
root="$work/root"
if [ "$how" = install ]; then
    DESTDIR="$root" cmake --install "$BUILD" --prefix /usr >"$OUT/$how.log" 2>&1 || fail "cmake --install: $(cat "$OUT/$how.log")"
else
    depends=$(dpkg-deb -f "$deb" Depends)
    for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libc6; do
        grep -q "$need" <<<"$depends" || fail "the package does not depend on $need: $depends"
    done
    dpkg -x "$deb" "$root"
fi

# The layout.
share="$root/usr/share"
expect=(
    usr/games/mirkvault
    usr/share/games/mirkvault/pics/art.bmp usr/share/games/mirkvault/pics/menu.bmp
    usr/share/games/mirkvault/pics/icon.bmp
    usr/share/games/mirkvault/levels/level1.lev usr/share/games/mirkvault/levels/level19.lev
    usr/share/games/mirkvault/sounds/sound1.wav usr/share/games/mirkvault/sounds/win.wav
    usr/share/applications/org.mirkvault.Mirkvault.desktop
    usr/share/metainfo/org.mirkvault.Mirkvault.metainfo.xml
    usr/share/man/man6/mirkvault.6.gz
    usr/share/doc/mirkvault/copyright usr/share/doc/mirkvault/changelog.gz
    usr/libexec/mirkvault/mirkvault-tool
)
for f in "${expect[@]}"; do [ -f "$root/$f" ] || fail "$how: $f is missing"; done
[ -x "$root/usr/games/mirkvault" ] || fail "$how: the game is not executable"
for size in 16 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/mirkvault.png"
    [ -f "$png" ] || fail "$how: no ${size}x${size} icon"
    got=$(identify -format "%w %h %[channels]" "$png")
    [[ "$got" == "$size $size srgba"* ]] || fail "$how: the ${size}x${size} icon is '$got'"
done
# Nothing else beside the game in games/ and no stray file at the root.
[ "$(ls "$root/usr/games")" = mirkvault ] || fail "$how: games/ holds $(ls "$root/usr/games")"

desktop-file-validate "$share/applications/org.mirkvault.Mirkvault.desktop" || fail "desktop entry"
grep -qx "Categories=Game;ArcadeGame;" "$share/applications/org.mirkvault.Mirkvault.desktop" || fail "categories"
appstreamcli validate --no-net "$share/metainfo/org.mirkvault.Mirkvault.metainfo.xml" >"$OUT/appstream-$how.txt" 2>&1 ||
    fail "appstream: $(cat "$OUT/appstream-$how.txt")"
zcat "$share/man/man6/mirkvault.6.gz" | grep -q '^\.TH "mirkvault" "6"' || fail "the manual page is not in section 6"

# The installed game, from an unrelated folder, to its menu and out.
start_x
unset MIRKVAULT_DATA
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$root/usr/games/mirkvault" 2>"$OUT/$how.err" &
pid=$!
id=$(wait_window "             -= Mirkvault =-")
b=0
for _ in $(seq 20); do
    sleep 0.5
    import -window "$id" "$OUT/$how.png" 2>/dev/null || continue
    # The game view only: the log strip under it is never black.
    b=$(convert "$OUT/$how.png" -crop 640x480+0+0 +repage -colorspace Gray -format "%[fx:mean]" info:)
    awk -v b="$b" 'BEGIN { exit !(b > 0.01) }' && break
done
awk -v b="$b" 'BEGIN { exit !(b > 0.01) }' || fail "$how: the game view is black (brightness $b)"
xdotool mousemove --window "$id" 100 100 key Escape
wait_exit $pid 10
[ "$EXIT_STATUS" = "0" ] || fail "$how: exit status $EXIT_STATUS: $(cat "$OUT/$how.err")"
grep -q "no folder holds" "$OUT/$how.err" && fail "$how: data not found: $(cat "$OUT/$how.err")"
echo "ok: $how: laid out, valid, and the game runs from anywhere"
