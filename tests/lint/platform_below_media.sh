#!/usr/bin/env bash
# Only src/media knows which operating system the game runs on: above it no
# /proc or /dev paths, no environment read or set but through the media
# layer's NDX_GetEnv / NDX_SetEnv, no POSIX headers or clocks, no compiler
# attributes but through its macros, no path made from text or turned into
# it but through the media layer's UTF-8 calls. Prints every line that breaks
# this.
#   platform_below_media.sh SOURCE_DIR
set -uo pipefail
cd "${1:?SOURCE_DIR}" || exit 2
[ -d src/media ] && [ -d tools ] || { echo "no src/media or tools in $1" >&2; exit 2; }

found=0
check() {
  local what=$1 pattern=$2 hits
  hits=$(grep -rnE "$pattern" src tools | grep -v '^src/media/')
  if [ -n "$hits" ]; then
    echo "$what above src/media:"
    echo "$hits"
    found=1
  fi
}
check "the system's paths or environment" '/proc|/dev/|getenv|setenv'
check "POSIX headers or calls" '#include <(unistd|dlfcn|pthread|sys/[a-z]+)\.h>|clock_gettime|readlink\(|chdir\(|getcwd\('
check "compiler attributes" '__attribute__|__declspec'
# A path's own string constructor and string() are the ANSI code page on
# Windows: paths above media are made from UTF-8 by NDX_Path and turned back
# by NDX_PathText (ndx_path.h). A literal of plain letters may stay.
check "paths made from text or turned into it but through NDX_Path / NDX_PathText" \
  '\.(u8)?string\(\)|(std::filesystem|fs)::path\([^")]|u8path'
exit $found
