#!/usr/bin/env bash
# What the browser tests need: Debian's chromium, Firefox ESR and WebKitGTK's
# WebDriver (with its MiniBrowser, run under Xvfb), node with npm, and
# puppeteer-core and lighthouse from npm (pinned in tests/web/package-lock.json;
# both drive the installed browsers and never fetch a browser of their own).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need=()
[ -x /usr/bin/chromium ] || need+=(chromium)
[ -x /usr/bin/firefox-esr ] || need+=(firefox-esr)
[ -x /usr/bin/WebKitWebDriver ] || need+=(webkit2gtk-driver)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# Installed again only when the lock file changed.
lock=$(sha256sum tests/web/package-lock.json | cut -d' ' -f1)
if [ "$(cat tests/web/node_modules/.mirkvault-lock 2>/dev/null)" != "$lock" ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
  echo "$lock" >tests/web/node_modules/.mirkvault-lock
fi
