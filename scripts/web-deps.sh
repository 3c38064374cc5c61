#!/usr/bin/env bash
# Builds the libraries the web build links against (SDL2, and SDL2_mixer with
# WAV and Ogg Vorbis) for emscripten, from Debian's own source packages.
#
# Debian's emscripten has a frozen cache, so its SDL ports cannot be used; and
# SDL's own configure step under emscripten runs hundreds of compiler checks.
# So the libraries are compiled here with plain emcc commands against the
# platform headers the sources ship, and the result is kept in a cache outside
# the clone, keyed by the versions of the sources, the compiler and this
# recipe. A second run finds it and does nothing.
#
# Idempotent. The last line printed on stdout is the cache folder; all progress
# goes to stderr. Cache root: $MIRKVAULT_WEB_CACHE, else /var/cache/mirkvault-web
# when writable, else ${XDG_CACHE_HOME:-~/.cache}/mirkvault-web.
set -euo pipefail

say() { echo "web-deps: $*" >&2; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
APT() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# --- tools --------------------------------------------------------------------
need=()
for p in emscripten dpkg-dev xz-utils vorbis-tools optipng; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  APT update -qq >&2
  APT install -y -qq --no-install-recommends "${need[@]}" >&2
fi

# --- source entries -----------------------------------------------------------
# The source packages come from the same archive the machine already uses:
# every binary entry gets a twin for sources, written beside the originals.
SRC_LIST_DEB822=/etc/apt/sources.list.d/mirkvault-src.sources
SRC_LIST_ONELINE=/etc/apt/sources.list.d/mirkvault-src.list
has_deb_src() {
  grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
added_src=0
if ! has_deb_src; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # Only entries of Debian's own archive (signed by its keyring).
    awk 'BEGIN { RS=""; ORS="\n\n" }
         /Types:[^\n]*deb/ && /debian-archive-keyring/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $SUDO install -m 644 "$tmp" "$SRC_LIST_DEB822"
    added_src=1
  fi
  : >"$tmp"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" | grep -i debian >>"$tmp" || true
  done
  if [ -s "$tmp" ]; then
    $SUDO install -m 644 "$tmp" "$SRC_LIST_ONELINE"
    added_src=1
  fi
  rm -f "$tmp"
  [ "$added_src" = 1 ] || { say "no Debian entry found in the sources lists"; exit 1; }
  say "added source entries derived from the machine's sources list"
fi

# The version apt would fetch for a source package (read from the local lists).
src_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/.* ${1}_\(.*\)\.dsc .*/\1/p" | head -n1
}
if [ "$added_src" = 1 ] || [ -z "$(src_version libsdl2)" ]; then
  say "updating the package lists"
  APT update -qq >&2
fi

V_SDL=$(src_version libsdl2)
V_MIX=$(src_version libsdl2-mixer)
V_EM=$(dpkg-query -W -f='${Version}' emscripten)
for v in V_SDL V_MIX; do
  [ -n "${!v}" ] || { say "cannot find the source version for $v"; exit 1; }
done
# The recipe is this script less its comments: a reworded comment rebuilds nothing.
RECIPE=$(grep -v '^[[:space:]]*#' "${BASH_SOURCE[0]}" | sha256sum | cut -c1-8)
KEY="sdl2-${V_SDL}_mixer-${V_MIX}_emscripten-${V_EM}_r${RECIPE}"

if [ -n "${MIRKVAULT_WEB_CACHE:-}" ]; then
  ROOT=$MIRKVAULT_WEB_CACHE
elif mkdir -p /var/cache/mirkvault-web 2>/dev/null && [ -w /var/cache/mirkvault-web ]; then
  ROOT=/var/cache/mirkvault-web
else
  ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/mirkvault-web
fi
mkdir -p "$ROOT"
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
trap '[ -n "${MIRKVAULT_WEB_KEEP:-}" ] || rm -rf "$WORK"' EXIT
STAGE=$WORK/out
mkdir -p "$STAGE/include/SDL2" "$STAGE/lib"

say "fetching sources into $WORK"
# Fetched as root into our own folder, which apt's sandbox user cannot write.
(cd "$WORK" && apt-get source -qq -o APT::Sandbox::User=root libsdl2 libsdl2-mixer >&2)
SDL_DIR=$(find "$WORK" -maxdepth 1 -type d -name 'libsdl2-2*' | head -n1)
MIX_DIR=$(find "$WORK" -maxdepth 1 -type d -name 'libsdl2-mixer-*' | head -n1)
for d in SDL_DIR MIX_DIR; do
  [ -n "${!d}" ] || { say "source folder for $d not found"; exit 1; }
done

JOBS=${MIRKVAULT_WEB_JOBS:-$(nproc)}
# Small rather than fast: the download is what a visitor waits for, and
# the game asks little of the processor.
CFLAGS=(-Oz -g0 -w)

# Compiles the listed sources (one per line on stdin) into objects under $1,
# then archives them as $2. The remaining arguments are compiler flags.
compile_lib() {
  local objdir=$1 lib=$2
  shift 2
  mkdir -p "$objdir"
  # Object names are made from the source path so that equal base names in
  # different folders do not collide.
  xargs -r -P "$JOBS" -I{} sh -c '
    src=$1; objdir=$2; shift 2
    obj=$objdir/$(echo "$src" | tr "/" "_").o
    exec nice emcc -c "$src" -o "$obj" "$@"' sh {} "$objdir" "${CFLAGS[@]}" "$@"
  nice emar rcs "$lib" "$objdir"/*.o
}

# --- SDL2 ---------------------------------------------------------------------
# include/SDL_config.h picks SDL_config_emscripten.h; these are the sources that
# header's drivers need: the portable core plus the emscripten and dummy
# back ends and generic threads (no pthreads in the page). The dummy video
# driver is added for the tool, which runs the game headless under node, where
# there is no page to draw in.
say "building SDL2 $V_SDL"
# Without the C library's iconv: SDL's own converter knows the encodings the
# game uses (UTF-8, UTF-16, UTF-32, Latin-1), and musl's tables for the East
# Asian ones cost the page 123 KB gzip of its code.
sed -i 's/^#define HAVE_ICONV 1$/#undef HAVE_ICONV/' "$SDL_DIR/include/SDL_config_emscripten.h"
grep -q '^#undef HAVE_ICONV$' "$SDL_DIR/include/SDL_config_emscripten.h" || { say "HAVE_ICONV not found in SDL's emscripten config"; exit 1; }
# Without renderers, OpenGL or YUV: the page draws the window's own pixels on
# a plain 2D canvas (SDL's framebuffer, which its blitters fill; a canvas
# that has a 2D context can give no WebGL one) and shows no video, so the
# GLES2 and software renderers, EGL and the YUV converters were never
# reached, yet cost the page 60 KB gzip of its code and of the WebGL glue
# that came with them. SDL_CreateRenderer then fails, which the game handles.
for name in SDL_VIDEO_RENDER_OGL_ES2 SDL_VIDEO_OPENGL_ES2 SDL_VIDEO_OPENGL_EGL; do
  sed -i "s/^#define $name 1\$/#undef $name/" "$SDL_DIR/include/SDL_config_emscripten.h"
  grep -q "^#undef $name\$" "$SDL_DIR/include/SDL_config_emscripten.h" || { say "$name not found in SDL's emscripten config"; exit 1; }
done
(
  cd "$SDL_DIR/src"
  {
    ls ./*.c atomic/*.c audio/*.c cpuinfo/*.c dynapi/*.c events/*.c file/*.c \
       haptic/*.c joystick/*.c libm/*.c locale/*.c misc/*.c power/*.c \
       render/*.c sensor/*.c stdlib/*.c thread/*.c timer/*.c video/*.c 2>/dev/null
    ls audio/emscripten/*.c audio/dummy/*.c audio/disk/*.c \
       video/emscripten/*.c video/dummy/*.c joystick/emscripten/*.c \
       joystick/virtual/*.c haptic/dummy/*.c loadso/dlopen/*.c \
       power/emscripten/*.c filesystem/emscripten/*.c timer/unix/*.c \
       sensor/dummy/*.c locale/emscripten/*.c misc/emscripten/*.c \
       thread/generic/*.c main/dummy/*.c 2>/dev/null
  } | sed "s|^\./||; s|^|$SDL_DIR/src/|"
) | compile_lib "$WORK/obj/sdl2" "$STAGE/lib/libSDL2.a" -I"$SDL_DIR/include" -DSDL_VIDEO_DRIVER_DUMMY=1 \
    -DSDL_RENDER_DISABLED=1 -DSDL_VIDEO_RENDER_SW=0 -DSDL_HAVE_YUV=0
cp "$SDL_DIR"/include/*.h "$STAGE/include/SDL2/"

# --- SDL2_mixer (WAV, and Ogg Vorbis through its own stb_vorbis) -------------
# Every codec file is wrapped in its MUSIC_ switch, so all of them compile and
# only the WAV and the stb_vorbis ones have code. The page's sounds are Ogg
# Vorbis (oggenc, from vorbis-tools, makes them at build time).
say "building SDL2_mixer $V_MIX"
ls "$MIX_DIR"/src/*.c "$MIX_DIR"/src/codecs/*.c |
  compile_lib "$WORK/obj/mixer" "$STAGE/lib/libSDL2_mixer.a" \
    -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -I"$SDL_DIR/include" -I"$MIX_DIR/include" -I"$MIX_DIR/src" -I"$MIX_DIR/src/codecs"
cp "$MIX_DIR"/include/SDL_mixer.h "$STAGE/include/SDL2/"

cat >"$STAGE/versions.txt" <<EOF
libsdl2 $V_SDL
libsdl2-mixer $V_MIX
emscripten $V_EM
recipe $RECIPE
built in $(( $(date +%s) - START )) s
EOF
touch "$STAGE/done"
rm -rf "$OUT"
mv "$STAGE" "$OUT"
say "built in $(( $(date +%s) - START )) s"
echo "$OUT"
