#!/usr/bin/env bash
# NOT-BUGS.md names, for each deliberate rule, the test that pins it; every
# name it gives (`Suite.Case`) must be a test this build knows, or the rule is
# pinned by nothing. Prints the names that are not.
#   not_bugs_tests.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
doc=${1:?SOURCE_DIR}/NOT-BUGS.md
build=${2:?BUILD_DIR}
[ -f "$doc" ] || { echo "no $doc" >&2; exit 2; }
known=$(cd "$build" && ctest -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$known" ] || { echo "ctest lists no tests in $build" >&2; exit 2; }
named=$(grep -oE '`[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*`' "$doc" | tr -d '`' | sort -u)
[ -n "$named" ] || { echo "NOT-BUGS.md names no test"; exit 1; }
missing=0
while IFS= read -r name; do
  grep -qxF -- "$name" <<<"$known" || { echo "NOT-BUGS.md names $name, which is no test"; missing=1; }
done <<<"$named"
[ "$missing" = 0 ] && echo "$(wc -l <<<"$named") tests named in NOT-BUGS.md, each one known"
exit $missing
