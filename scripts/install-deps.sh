#!/usr/bin/env bash
# Installs the Debian packages Mirkvault needs.
#   install-deps.sh         what building and running the game needs (make run)
#   install-deps.sh --test  that, and what the tests and the packaging need (make test, CI)
#   install-deps.sh --windows [--test]
#                           what the Windows build needs (make windows): the cross
#                           compiler, NSIS, zip; with --test also Wine and what the
#                           native tests need (make test-windows)
# Idempotent: apt-get runs only when something is missing; sudo only when not root.
set -euo pipefail

# Building and playing.
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev
)

# Testing and packaging only: the test frameworks, the X server and the tools
# that drive and photograph the window, and what checks an installation and
# builds and checks the Debian package (debhelper, autopkgtest), and what
# builds a release twice and compares (reprotest, faketime, diffoscope).
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xfonts-base xdotool x11-utils imagemagick openbox
  scdoc desktop-file-utils appstream lintian dpkg-dev file fakeroot
  debhelper autopkgtest reprotest faketime diffoscope
  clang libclang-rt-dev
)

# The Windows build: the cross compiler, the sources of the test framework
# (built with it), the installer maker, zip, and ImageMagick for the icon;
# SDL comes from Debian's source packages (scripts/windows-deps.sh).
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest dpkg-dev
  nsis zip unzip imagemagick
)
# Testing it: Wine, which plays it under the X server of the window tests.
WINDOWS_TEST_PACKAGES=(wine wine64)

test=0 windows=0
for arg in "$@"; do
  case "$arg" in
    --test) test=1 ;;
    --windows) windows=1 ;;
    *) echo "usage: $0 [--test] [--windows]" >&2; exit 2 ;;
  esac
done
[ $test = 1 ] && PACKAGES+=("${TEST_PACKAGES[@]}")
[ $windows = 1 ] && PACKAGES+=("${WINDOWS_PACKAGES[@]}")
[ $windows = 1 ] && [ $test = 1 ] && PACKAGES+=("${WINDOWS_TEST_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
