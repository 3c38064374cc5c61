#!/usr/bin/env bash
# Zips a folder so that the same files always give the same bytes, whatever
# the time, the umask, the locale or the file system's order:
#   zip-tree.sh ZIP PARENT FOLDER      (ZIP holds FOLDER/..., read from PARENT)
# Every entry dated SOURCE_DATE_EPOCH (the last commit's time when unset),
# read and written by the owner and read by all (executables and folders
# executable by all), in byte order of its name, with no Unix owners or
# extra times (zip -X), in UTC (zip keeps local times).
# The folder's own files are dated and their modes set too, so an installer
# made from it afterwards (NSIS keeps each file's time) is the same as well.
set -euo pipefail
zip=$(readlink -m "$1") parent=$2 folder=$3
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$(dirname "$0")" log -1 --format=%ct)
fi
cd "$parent"
[ -d "$folder" ] || { echo "zip-tree: no folder $parent/$folder" >&2; exit 1; }
chmod -R u+rw,go-w,a+rX "$folder"
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$zip"
find "$folder" -type f | LC_ALL=C sort | TZ=UTC LC_ALL=C zip -q -X -9 -@ "$zip"
