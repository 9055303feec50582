#!/usr/bin/env bash
# The browser tests: builds the browser build (scripts/web.sh), serves it on localhost and drives it in
# Debian's headless Chromium at a phone's viewport (tests/web/browser_test.mjs, puppeteer-core pinned by
# tests/web/package-lock.json). Screenshots of each step go to docs/web/ (or $MENTOREL_WEB_SHOTS).
set -euo pipefail
cd "$(dirname "$0")/.."

# Chromium, and node with npm unless some node is there already.
packages=(chromium)
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)
scripts/packages.sh "${packages[@]}"

scripts/web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

port=${MENTOREL_WEB_PORT:-8931}
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web > /dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2> /dev/null && break
  sleep 0.1
done
node tests/web/browser_test.mjs "http://localhost:$port/" "${MENTOREL_WEB_SHOTS:-docs/web}"
