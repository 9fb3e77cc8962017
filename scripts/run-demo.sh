#!/usr/bin/env bash
# Builds Zorvel and runs it once on the bundled demo program folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

demo="$PWD/build/release/demo"
ZORVEL_APPDIR="$demo" XDG_CONFIG_HOME="$PWD/build/release/demo-config" build/release/src/app/zorvel

echo
echo "Pages written to $demo:"
echo "  day page:   $demo/Zorvel.htm"
echo "  week page:  $demo/week.htm"
echo "  month page: $demo/month.htm"
echo "  run log:    $demo/log.txt (windows-1251)"
echo "Open one with: chromium $demo/Zorvel.htm"
