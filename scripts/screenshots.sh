#!/usr/bin/env bash
# Renders the dialogs through the Qt backend, offscreen, over the delivered
# catalogue into docs/screenshots/ (the pictures README shows), on the
# 1366 x 768 screen at 96 dpi that the Qt tests use.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KV9_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target kv9cosys-screenshots >/dev/null
QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/qt/screen_1366x768_100.json" \
    "$build/qt/kv9cosys-screenshots" data/sys docs/screenshots
