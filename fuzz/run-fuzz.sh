#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a scratch copy of its seed corpus; fails on any
# crash, leak or hang (libFuzzer exits non-zero and leaves its reproducer in the scratch folder).
# Usage: fuzz/run-fuzz.sh [build-dir] [seconds]   (build with: cmake --preset fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "$build"/fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    mkdir -p "$work/$name"
    if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/$name/"; fi
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/" "$work/$name" >"$work/$name.log" 2>&1; then
        echo "$name: ok ($(tail -1 "$work/$name.log"))"
    else
        echo "$name: FAILED"; tail -30 "$work/$name.log"; status=1
    fi
done
exit $status
