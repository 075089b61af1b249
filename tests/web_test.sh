#!/usr/bin/env bash
# web_test.sh VELMORA_CLI: builds the page velmora.html (the preset "web", Debian's emscripten)
# and tests it in Debian's headless Chromium against VELMORA_CLI (tests/web_test.py); the
# screenshots are left in build-web/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "$1")
mkdir -p build-web
cmake --preset web > build-web/configure.log 2>&1 || { cat build-web/configure.log; exit 1; }
cmake --build --preset web
/usr/bin/python3 tests/web_test.py build-web/velmora.html "$cli" window/Unit1.cpp build-web/screenshots
