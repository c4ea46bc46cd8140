#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the web page's tests in Debian's Chromium (every *_test.mjs here,
# with node's test runner): the page of WEB_BUILD served on 127.0.0.1, its
# screens, print jobs and copies compared with the native program of
# NATIVE_BUILD. puppeteer-core
# comes from node_modules beside this script (npm ci, which ./setup webtest
# runs). Exit status 0 only when every test passes.
#   tests/web/browser/run.sh NATIVE_BUILD WEB_BUILD [TEST NAME PATTERN]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "${1:?native build folder}" && pwd)
web=$(cd "${2:?web build folder}" && pwd)
for needed in "$native/yomitoria" "$web/index.html" "$web/yomitoria.js" "$here/node_modules/puppeteer-core"; do
  [ -e "$needed" ] || { echo "browser tests: $needed is missing (./setup webtest makes it)" >&2; exit 2; }
done
pattern=()
[ $# -ge 3 ] && pattern=(--test-name-pattern="$3")
export YOMITORIA_NATIVE_BUILD=$native YOMITORIA_WEB_BUILD=$web
exec node --test "${pattern[@]}" "$here"/*_test.mjs
