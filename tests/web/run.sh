#!/usr/bin/env bash
# The browser page in headless Chromium (ctest label web). Skipped, with the
# reason, where Chromium, emscripten, the page's build or the test's npm
# packages are missing; scripts/test sets all of them up first.
#
# usage: run.sh BUILD_WEB_DIR MIVO_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$1
mivo=$2
skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v emcc >/dev/null || skip "emscripten is missing (Debian package emscripten; scripts/setup test installs it)"
chromium=${MIVO_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || skip "Chromium is missing at $chromium (Debian package chromium; scripts/setup test installs it)"
command -v node >/dev/null || skip "node is missing"
[ -f "$web/mivo.js" ] || skip "the page is not built in $web (bash scripts/web --build)"
[ -d "$here/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed (cd tests/web && npm ci)"
exec node "$here/page_test.mjs" "$web" "$mivo" "$chromium"
