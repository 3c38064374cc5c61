#!/usr/bin/env bash
# make release: every download of this version, side by side in DIST (dist/):
#   mirkvault-V.tar.gz               the source (git archive of HEAD; the same
#                                    bytes as the Debian package's orig tarball)
#   mirkvault_V-R_ARCH.deb           the Debian package, and its -dbgsym
#   mirkvault-V-windows-x64.zip      Windows, the portable folder
#   mirkvault-V-setup.exe            Windows, the installer
#   mirkvault-V-web.zip              the page (any static web server serves it)
#   mirkvault-V-notes.md             the release notes (NEWS.md's newest entry)
#   SHA256SUMS                       every file's SHA-256, as sha256sum -c reads
#   release.sh DIST NATIVE_BUILD DEB_BUILD WINDOWS_BUILD WEB_BUILD
# From builds already made (make release makes them first). The names carry
# the one version (NATIVE_BUILD/release/release.env); the page's files are
# those its build lists (page-files.txt), zipped as scripts/zip-tree.sh does.
set -euo pipefail
dist=$(readlink -m "$1") native=$2 deb=$3 windows=$4 web=$5
cd "$(dirname "$0")/.."
fail() { echo "release: $*" >&2; exit 1; }
# shellcheck source=/dev/null
. "$native/release/release.env"
v=$MIRKVAULT_VERSION
[ -n "$v" ] || fail "no version in $native/release/release.env"
debv=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
[ "${debv%-*}" = "$v" ] || fail "packaging/debian/changelog is $debv, the project $v"

rm -rf "$dist"
mkdir -p "$dist"
cp "$deb/mirkvault_$v.orig.tar.gz" "$dist/mirkvault-$v.tar.gz"
cp "$deb"/mirkvault*_"$debv"_*.deb "$dist/"
cp "$windows/mirkvault-$v-windows-x64.zip" "$windows/mirkvault-$v-setup.exe" "$dist/"
cp "$native/release/notes.md" "$dist/mirkvault-$v-notes.md"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
page="mirkvault-$v-web"
[ -s "$web/page-files.txt" ] || fail "$web holds no page-files.txt: make web"
while read -r f; do
    mkdir -p "$stage/$page/$(dirname "$f")"
    cp "$web/$f" "$stage/$page/$f"
done <"$web/page-files.txt"
bash scripts/zip-tree.sh "$dist/$page.zip" "$stage" "$page"

# The sums, in name order, as sha256sum -c checks them.
(cd "$dist" && LC_ALL=C ls | xargs sha256sum --) >"$stage/SHA256SUMS"
mv "$stage/SHA256SUMS" "$dist/SHA256SUMS"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
for f in "$dist"/*; do
    case "$(basename "$f")" in
        SHA256SUMS) ;;
        *"$v"*) ;;
        *) fail "$(basename "$f") does not name version $v" ;;
    esac
done
echo "dist/ for Mirkvault $v: $(($(ls "$dist" | wc -l))) files"
(cd "$dist" && ls -l | awk 'NR > 1 {printf "  %10d  %s\n", $5, $9}')
