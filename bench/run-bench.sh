#!/usr/bin/env bash
# Times a whole normal run as a process on the demo folder (week and month pages rebuilt each
# time), and reports its peak resident memory. Needs a release build: cmake --preset release.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo" "$work/app"
export ZORVEL_APPDIR="$work/app" XDG_CONFIG_HOME="$work/config"
zorvel="$build/src/app/zorvel"

hyperfine --warmup 5 --runs 100 --export-json "$work/run.json" \
    --prepare "rm -f '$work/app/week.htm' '$work/app/month.htm'" "$zorvel"
rm -f "$work/app/week.htm" "$work/app/month.htm"
/usr/bin/time -f "peak resident memory: %M KiB" "$zorvel"
python3 -c "import json,sys; r=json.load(open('$work/run.json'))['results'][0]; print('median: %.2f ms' % (r['median']*1000))"
