#!/usr/bin/env bash
# Installs the Debian packages Mirkvault needs.
#   install-deps.sh         what building and running the game needs (make run)
#   install-deps.sh --test  that, and what the tests and the packaging need (make test, CI)
# Idempotent: apt-get runs only when something is missing; sudo only when not root.
set -euo pipefail

# Building and playing.
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev
)

# Testing and packaging only: the test frameworks, the X server and the tools
# that drive and photograph the window, and what checks an installation and
# builds and checks the Debian package.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xfonts-base xdotool x11-utils imagemagick openbox
  scdoc desktop-file-utils appstream lintian dpkg-dev file fakeroot
  clang libclang-rt-dev
)

case "${1:-}" in
  "") ;;
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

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
