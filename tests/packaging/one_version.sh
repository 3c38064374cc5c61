#!/usr/bin/env bash
# One version everywhere: CMakeLists.txt's project() number is the release's,
# and everything that names the release says the same. Fails on the first
# place that disagrees, naming it:
#   NEWS.md's newest heading, packaging/debian/changelog's newest entry
#   (upstream part), the AppStream <release> (version, date, notes), the
#   manual page's footer, mirkvault --version, the installer's release.nsh,
#   and no release number typed by hand where the artifacts are named.
#   one_version.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
src=$1 build=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

news=$(grep -m1 '^## ' "$src/NEWS.md")
[[ "$news" =~ ^##\ ([0-9.]+)\ \(([0-9-]+)\)$ ]] || fail "NEWS.md: newest heading '$news' is not '## VERSION (YYYY-MM-DD)'"
[ "${BASH_REMATCH[1]}" = "$version" ] || fail "NEWS.md's newest entry is ${BASH_REMATCH[1]}, the project is $version"
date=${BASH_REMATCH[2]}

deb=$(sed -n '1s/^mirkvault (\([^)]*\)).*/\1/p' "$src/packaging/debian/changelog")
[ -n "$deb" ] || fail "packaging/debian/changelog: no 'mirkvault (VERSION-REVISION)' on its first line"
[ "${deb%-*}" = "$version" ] || fail "packaging/debian/changelog's newest entry is $deb, the project is $version"

meta="$build/org.mirkvault.Mirkvault.metainfo.xml"
release=$(grep -o '<release [^>]*>' "$meta") || fail "$meta has no <release>"
[ "$release" = "<release version=\"$version\" date=\"$date\">" ] ||
    fail "AppStream says $release; NEWS.md says $version of $date"
# The notes: the newest entry's first paragraph and its first item.
first=$(awk '/^## /{n++; next} n==1 && NF {print; exit}' "$src/NEWS.md")
grep -qF "<p>$first" "$meta" || fail "AppStream's release notes do not start with NEWS.md's '$first'"
grep -q "<ul><li>" "$meta" || fail "AppStream's release notes hold no list of NEWS.md's items"
grep -qF "$first" "$build/release/notes.md" || fail "build/release/notes.md is not NEWS.md's newest entry"

if [ -f "$build/man/mirkvault.6.gz" ]; then
    th=$(zcat "$build/man/mirkvault.6.gz" | grep -m1 '^\.TH')
    [[ "$th" == *"\"Mirkvault $version\""* ]] || fail "the manual page's header is $th"
    [[ "$th" == *"\"$date\""* ]] || fail "the manual page is not dated $date: $th"
fi

got=$("$build/mirkvault" --version)
[ "$got" = "mirkvault $version" ] || fail "mirkvault --version says '$got'"

grep -qx "!define MIRKVAULT_VERSION \"$version\"" "$build/release/release.nsh" ||
    fail "release.nsh does not define MIRKVAULT_VERSION $version"
grep -qx "MIRKVAULT_VERSION=$version" "$build/release/release.env" || fail "release.env does not say $version"

# The artifacts' names come from the one number; a typed number in what
# names them or in the packaging's texts would go stale at the next release.
typed=$(grep -nE "mirkvault[-_][0-9]+\.[0-9]|Mirkvault [0-9]+\.[0-9]|VERSION=[0-9]" \
    "$src/Makefile" "$src"/cmake/*.cmake "$src"/packaging/windows/* "$src"/scripts/*.sh \
    "$src/packaging/org.mirkvault.Mirkvault.metainfo.xml.in" "$src/packaging/mirkvault.6.scd" || true)
[ -z "$typed" ] || fail "a release number typed by hand: $typed"
echo "ok: version $version of $date everywhere"
