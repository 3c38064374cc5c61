#!/usr/bin/env bash
# Builds what the Windows build links against for x86-64 Windows with
# Debian's mingw-w64: SDL2 and SDL2_mixer (WAV alone) as DLLs from Debian's
# own source packages, and GoogleTest (from Debian's googletest sources) for
# the cross-built unit tests. Debian has no mingw packages of either library.
#
# The result is kept in a cache outside the clone, keyed by the versions of
# the sources, the compiler and this recipe (this script, the shared helper
# and the toolchain file, less their comments). A second run finds it and
# does nothing.
#
# Idempotent. Also installs the cross compiler, NSIS and zip when missing
# (install-deps.sh --windows).
# The last line printed on stdout is the cache folder; all progress goes to
# stderr. Cache root: $MIRKVAULT_WINDOWS_CACHE, else
# /var/cache/mirkvault-windows when writable, else
# ${XDG_CACHE_HOME:-~/.cache}/mirkvault-windows.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOOLCHAIN=$HERE/../cmake/mingw-w64-x86_64.cmake
say() { echo "windows-deps: $*" >&2; }
# shellcheck source=deps-common.sh
source "$HERE/deps-common.sh"

bash "$HERE/install-deps.sh" --windows >&2
deps_source_entries libsdl2

V_SDL=$(deps_src_version libsdl2)
V_MIX=$(deps_src_version libsdl2-mixer)
V_GT=$(dpkg-query -W -f='${Version}' googletest)
V_CC=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
for v in V_SDL V_MIX; do
  [ -n "${!v}" ] || { say "cannot find the source version for $v"; exit 1; }
done
RECIPE=$(deps_recipe "${BASH_SOURCE[0]}" "$HERE/deps-common.sh" "$TOOLCHAIN")
KEY="sdl2-${V_SDL}_mixer-${V_MIX}_googletest-${V_GT}_mingw-${V_CC}_r${RECIPE}"

ROOT=$(deps_cache_root mirkvault-windows "${MIRKVAULT_WINDOWS_CACHE:-}")
OUT=$ROOT/$KEY
if [ -f "$OUT/done" ]; then
  say "cached"
  echo "$OUT"
  exit 0
fi

# One build at a time per machine; a second caller waits and then finds it.
exec 9>"$ROOT/.lock"
flock 9
if [ -f "$OUT/done" ]; then
  echo "$OUT"
  exit 0
fi

START=$(date +%s)
WORK=$(mktemp -d "$ROOT/.work.XXXXXX")
trap '[ -n "${MIRKVAULT_WINDOWS_KEEP:-}" ] || rm -rf "$WORK"' EXIT
STAGE=$WORK/out
mkdir -p "$STAGE"

say "fetching sources into $WORK"
# Fetched as root into our own folder, which apt's sandbox user cannot write.
(cd "$WORK" && apt-get source -qq -o APT::Sandbox::User=root libsdl2 libsdl2-mixer >&2)
SDL_DIR=$(find "$WORK" -maxdepth 1 -type d -name 'libsdl2-2*' | head -n1)
MIX_DIR=$(find "$WORK" -maxdepth 1 -type d -name 'libsdl2-mixer-*' | head -n1)
for d in SDL_DIR MIX_DIR; do
  [ -n "${!d}" ] || { say "source folder for $d not found"; exit 1; }
done

JOBS=${MIRKVAULT_WINDOWS_JOBS:-2}
cmake_build() {
  local name=$1 src=$2
  shift 2
  nice cmake -S "$src" -B "$WORK/build-$name" -G "Unix Makefiles" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$STAGE" "$@" >"$WORK/$name.configure.log" 2>&1 ||
    { tail -n 40 "$WORK/$name.configure.log" >&2; return 1; }
  nice cmake --build "$WORK/build-$name" -j "$JOBS" >"$WORK/$name.build.log" 2>&1 ||
    { tail -n 40 "$WORK/$name.build.log" >&2; return 1; }
  cmake --install "$WORK/build-$name" >/dev/null
}

# --- SDL2 ---------------------------------------------------------------------
# The DLL and its import library, with SDL's own Windows back ends (Direct3D
# and OpenGL renderers, WASAPI and DirectSound audio, XInput and raw input).
say "building SDL2 $V_SDL"
cmake_build sdl2 "$SDL_DIR" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF

# --- SDL2_mixer (WAV alone) ---------------------------------------------------
say "building SDL2_mixer $V_MIX"
cmake_build mixer "$MIX_DIR" -DSDL2_DIR="$STAGE/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=ON \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

# --- GoogleTest -----------------------------------------------------------------
say "building GoogleTest $V_GT"
cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# The pkg-config files name the folder they were built in; the cache keeps
# them in another. (The CMake packages find their own way.)
sed -i "s|$STAGE|$OUT|g" "$STAGE"/lib/pkgconfig/*.pc
cat >"$STAGE/versions.txt" <<EOT
libsdl2 $V_SDL
libsdl2-mixer $V_MIX
googletest $V_GT
g++-mingw-w64-x86-64-posix $V_CC
recipe $RECIPE
built in $(( $(date +%s) - START )) s
EOT
touch "$STAGE/done"
rm -rf "$OUT"
mv "$STAGE" "$OUT"
say "built in $(( $(date +%s) - START )) s"
echo "$OUT"
