#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on its seed corpus; any crash,
# leak or hang fails.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-20}
cd "$(dirname "$0")/.."

status=0
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target" _fuzz)
    work=$(mktemp -d)
    cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work" \
        >"$work.log" 2>&1; then
        echo "fuzz $name: ok ($(grep -o 'DONE.*' "$work.log" | head -1))"
    else
        echo "fuzz $name: FAILED"; tail -40 "$work.log"; status=1
    fi
    rm -rf "$work" "$work.log"
done
exit $status
