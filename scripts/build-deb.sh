#!/usr/bin/env bash
# make deb: the Debian package built the Debian way, from what is committed.
#   build-deb.sh [OUT_DIR]      (default build-deb/)
# git archive makes the upstream tarball (mirkvault_VERSION.orig.tar.gz) of
# HEAD; it is unpacked, packaging/debian/ becomes its debian/, and
# dpkg-buildpackage -us -uc -b builds the binary packages (the game and its
# -dbgsym) into OUT_DIR. Then lintian --pedantic on the .changes: no error and
# no warning, and no note but those docs/packaging.md explains; and the
# package unpacked gets the installed game's checks (tests/install).
# SOURCE_DATE_EPOCH is the last commit's time unless set, so the same commit
# makes the same tarball and the same packages (scripts/reproduce.sh checks).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(readlink -m "${1:-build-deb}")
fail() { echo "build-deb: $*" >&2; exit 1; }

version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
upstream=${version%-*}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "build-deb: uncommitted changes are not in the package (it is built from HEAD)" >&2
fi

rm -rf "$out"
mkdir -p "$out"
tarball="$out/mirkvault_$upstream.orig.tar.gz"
# -n: no name or time in the gzip header; git archive's entries are in path
# order, owned by root, dated by the commit.
git archive --format=tar --prefix="mirkvault-$upstream/" HEAD | gzip -9n >"$tarball"
tar -xzf "$tarball" -C "$out"
src="$out/mirkvault-$upstream"
cp -a "$src/packaging/debian" "$src/debian"

jobs=${MIRKVAULT_DEB_JOBS:-$(nproc)}
echo "Building mirkvault $version (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, $jobs jobs)"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b) \
    >"$out/build.log" 2>&1 || { tail -40 "$out/build.log"; fail "dpkg-buildpackage failed (log: $out/build.log)"; }

changes="$out/mirkvault_${version}_$(dpkg --print-architecture).changes"
[ -f "$changes" ] || fail "no $changes"
# Errors and warnings never; of the notes only the game's own spelling (see
# docs/packaging.md).
lintian --pedantic -I --tag-display-limit 0 "$changes" >"$out/lintian.txt" 2>&1 || true
unexplained=$(grep -vE "^I: mirkvault: spelling-error-in-binary Erorr Error " "$out/lintian.txt" |
              grep -E "^[EWIPX]: " || true)
[ -z "$unexplained" ] || fail "lintian: $unexplained"
if [ "${MIRKVAULT_DEB_CHECK:-1}" = 1 ]; then
    bash tests/install/test_installed.sh package "$out" "$out/test" "$out"/mirkvault_"${version}"_*.deb
fi
# What make release takes instead of building again.
git rev-parse HEAD >"$out/commit"
ls -l "$out"/*.deb "$tarball" | awk '{print $5, $9}'
