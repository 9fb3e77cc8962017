#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test: unit, GUI (offscreen), browser
# checks of the pages, the Debian package, and a bounded run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --preset dev -j"$(nproc)"

# The Debian package from the release preset, unpacked and run as a new user would.
bash scripts/package-test.sh

if [ -f fuzz/CMakeLists.txt ]; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j"$(nproc)"
    bash fuzz/run-fuzz.sh build/fuzz 20
fi
