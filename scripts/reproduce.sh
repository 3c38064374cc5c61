#!/usr/bin/env bash
# make test-reproducible: is every download in DIST (made by make release
# from this commit) what anyone building the same commit gets, byte for byte?
#   reproduce.sh DIST OUT
# 1. The Debian packages by Debian's own test, reprotest: two builds of the
#    source package from DIST's tarball, the second in another folder, at a
#    faked time 400 days on, with another umask, locale, time zone, home,
#    PATH, kernel name, CPU count and environment, and ASLR; diffoscope
#    explains any difference. The control build must also equal DIST's.
#    Left out: user_group and domain_host (they need users and sudo set up for
#    them) and fileordering (disorderfs, a FUSE file system).
# 2. Every download again: a second clone of the commit in a deeper folder,
#    with umask 077 (the first was built with the caller's), the C locale, the
#    time zone Pacific/Auckland and the clock 400 days on (faketime), builds
#    the whole release (the game, its data, the Debian package, the Windows
#    build, the page) from nothing but the cached cross-built libraries, and
#    each file is compared with DIST's; diffoscope explains any difference.
# The figures are printed: how many files, how many identical, how long.
# MIRKVAULT_REPRODUCE=deb stops after 1.
set -euo pipefail
cd "$(dirname "$0")/.."
dist=$(readlink -f "$1") out=$(readlink -m "$2")
fail() { echo "reproduce: $*" >&2; exit 1; }
# The commit DIST was made from, taken once: a commit made while this runs
# is not the one being reproduced.
commit=$(git rev-parse HEAD)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct "$commit")}
debv=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
v=${debv%-*}
[ -f "$dist/mirkvault-$v.tar.gz" ] || fail "$dist holds no mirkvault-$v.tar.gz: make release first"
rm -rf "$out"
mkdir -p "$out"
faked() { NO_FAKE_STAT=1 faketime -f +400d "$@"; }   # a later clock; file times stay real
explain() {  # FIRST SECOND NAME: the difference, in words, into the log
    timeout 300 diffoscope --text "$out/$3.diffoscope.txt" --max-report-size 2000000 "$1" "$2" >/dev/null 2>&1 || true
    echo "--- diffoscope: $3 (first 80 lines; all in $out/$3.diffoscope.txt)"
    head -80 "$out/$3.diffoscope.txt" 2>/dev/null || true
}

# 1. reprotest.
t0=$(date +%s)
mkdir -p "$out/deb"
tar -xzf "$dist/mirkvault-$v.tar.gz" -C "$out/deb"
cp -a "$out/deb/mirkvault-$v/packaging/debian" "$out/deb/mirkvault-$v/debian"
(cd "$out/deb" && reprotest --min-cpus=2 --vary=-user_group,-domain_host,-fileordering --store-dir "$out/reprotest" \
    -c "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH dpkg-buildpackage -us -uc -b" "mirkvault-$v" '../*.deb' -- null) \
    >"$out/reprotest.log" 2>&1 || { tail -100 "$out/reprotest.log"; fail "reprotest: the packages differ (log: $out/reprotest.log)"; }
grep -q "Reproduction successful" "$out/reprotest.log" || { tail -40 "$out/reprotest.log"; fail "reprotest said no success"; }
debs=0
for deb in "$dist"/*.deb; do
    name=$(basename "$deb")
    cmp -s "$deb" "$out/reprotest/control/$name" || { explain "$deb" "$out/reprotest/control/$name" "$name"; fail "$name: make release's differs from reprotest's"; }
    debs=$((debs + 1))
done
echo "reprotest: $debs Debian packages built twice with every variation but user_group, domain_host, fileordering: identical, and identical to dist/ ($(($(date +%s) - t0)) s)"
[ "${MIRKVAULT_REPRODUCE:-all}" = deb ] && exit 0

# 2. The whole release again, elsewhere and otherwise.
t0=$(date +%s)
clone="$out/elsewhere/in/a/much/deeper/folder/mirkvault"
git clone -q --shared "$PWD" "$clone"
git -C "$clone" checkout -q "$commit"
(cd "$clone" && umask 077 && TZ=Pacific/Auckland LC_ALL=C LANG=C LANGUAGE= faked make release) \
    >"$out/second.log" 2>&1 || { tail -60 "$out/second.log"; fail "the second build failed (log: $out/second.log)"; }
same=0 total=0 differ=()
for f in "$dist"/*; do
    name=$(basename "$f")
    total=$((total + 1))
    if cmp -s "$f" "$clone/dist/$name"; then
        same=$((same + 1))
    else
        differ+=("$name")
        [ -f "$clone/dist/$name" ] && explain "$f" "$clone/dist/$name" "$name"
    fi
done
[ "$(ls "$clone/dist" | wc -l)" = "$total" ] || differ+=("(the second build made $(ls "$clone/dist" | wc -l) files)")
echo "second build: $same of $total files in dist/ identical ($(($(date +%s) - t0)) s)"
[ ${#differ[@]} -eq 0 ] || fail "not reproduced: ${differ[*]}"
rm -rf "$out/elsewhere"
echo "reproducible: all $total release files, built twice, byte for byte the same"
