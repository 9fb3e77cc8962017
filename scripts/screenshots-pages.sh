#!/usr/bin/env bash
# Builds zorvel, runs it on a copy of the demo program folder as the browser check does (three
# runs at a pinned moment with different settings) and writes a PNG of every page for review.
# Not part of the tests.
#
#   scripts/screenshots-pages.sh [OUTPUT_DIR]     (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-build/screenshots}")
build=${ZORVEL_BUILD_DIR:-build/release}
if [ ! -d "$build" ]; then
    cmake --preset release -B "$build" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target zorvel zorvel-data zorvel_demo >/dev/null

rm -rf "$out"
mkdir -p "$out"
# The page checks still run; their verdict is printed, the pictures are written either way.
SCREENSHOTS="$out" bash tests/browser/run-check.sh "$build/src/app/zorvel" . "$build" \
    "$build/tools/zorvel-data" || true
echo
echo "Screenshots written to $out:"
find "$out" -name '*.png' | sort | sed 's/^/  /'
