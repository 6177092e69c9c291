#!/usr/bin/env bash
# The browser page in headless Chromium (ctest label web). Skipped, with the
# reason, where Chromium, emscripten, the page's build or the test's npm
# packages are missing; scripts/test sets all of them up first.
#
# usage: run.sh BUILD_WEB_DIR MIVO_BINARY [page|random]
#   page    the page against the native program (page_test.mjs; the default)
#   random  the page under random input (random_test.mjs): each fixed case
#           in random_cases/, then one seeded run bounded in actions and time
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
case "${3:-page}" in
  page)
    node "$here/page_test.mjs" "$web" "$mivo" "$chromium" || exit 1
    # The backup course again, through the accessibility tree alone.
    exec node "$here/a11y_course.mjs" "$web" "$mivo" "$chromium" ;;
  random)
    status=0
    for c in "$here"/random_cases/*.json; do
      [ -e "$c" ] || continue
      node "$here/random_test.mjs" "$web" "$chromium" --case "$c" || status=1
    done
    node "$here/random_test.mjs" "$web" "$chromium" --seed "${MIVO_RANDOM_SEED:-1}" --actions 150 --seconds 150 || status=1
    exit $status ;;
  *) echo "usage: run.sh BUILD_WEB_DIR MIVO_BINARY [page|random]" >&2; exit 2 ;;
esac
