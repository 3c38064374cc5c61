#!/usr/bin/env bash
# The download sizes README.md gives for Windows, measured from the build:
#   windows-sizes.sh --check  WINDOWS_BUILD README   fails, naming both, when they differ
#   windows-sizes.sh --update WINDOWS_BUILD README   writes the measured ones in
# Each is the file's size in megabytes (10^6 bytes) to one decimal, after
# its name in backticks: `mirkvault-V-windows-x64.zip` (3.1 MB).
set -euo pipefail
mode=$1 build=$2 readme=$3
[ "$mode" = --check ] || [ "$mode" = --update ] || { echo "usage: $0 --check|--update WINDOWS_BUILD README" >&2; exit 2; }
text=$(cat "$readme")
wanted=$text
for f in "$build"/mirkvault-*-windows-x64.zip "$build"/mirkvault-*-setup.exe; do
  [ -f "$f" ] || { echo "windows-sizes: no $f: build it first (make windows)" >&2; exit 2; }
  name=$(basename "$f")
  mb=$(awk -v b="$(stat -c %s "$f")" 'BEGIN { printf "%.1f", b / 1e6 }')
  # The name with any version: the README names the current one.
  pattern=$(printf '%s' "$name" | sed 's/[.]/\\./g; s/mirkvault-[0-9][0-9.]*-/mirkvault-[0-9][0-9.]*-/')
  grep -qE "\`$pattern\` \([0-9.]+ MB\)" <<<"$text" || { echo "windows-sizes: $readme gives no size for $name" >&2; exit 1; }
  wanted=$(sed -E "s/(\`$pattern\`) \([0-9.]+ MB\)/\`$name\` ($mb MB)/g" <<<"$wanted")
done
if [ "$wanted" = "$text" ]; then exit 0; fi
if [ "$mode" = --update ]; then
  printf '%s\n' "$wanted" >"$readme.new" && mv "$readme.new" "$readme"
  echo "windows-sizes: $readme updated"
  exit 0
fi
echo "windows-sizes: $readme gives other sizes than the build's:" >&2
# shellcheck disable=SC2016  # the backticks are the README's, not a command
sizes='`mirkvault-[^`]*` \([0-9.]+ MB\)'
diff <(grep -oE "$sizes" <<<"$text") <(grep -oE "$sizes" <<<"$wanted") >&2 || true
echo "run: bash scripts/windows-sizes.sh --update build-windows README.md" >&2
exit 1
