#!/usr/bin/env bash
# Shows the settings window under Xvfb, with Debian's default fonts, on a copy of the demo
# program folder and an empty settings store, and writes one PNG per tab, then one of
# the colour window and one of the folder chooser (over a home folder of its own with a TV
# listing in "listtv").
# Not part of CI. Usage: scripts/screenshots-settings.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
out=$(realpath -m "${2:-build/screenshots/settings}")
shots="$build/tools/zorvel_settings_screenshots"
[ -x "$shots" ] || cmake --build "$build" --target zorvel_settings_screenshots
# The template alone has no databases: the tab of personal dates would show its buttons off.
[ -f "$build/demo/mydates.mdb" ] || cmake --build "$build" --target zorvel_demo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo" "$work/app"
mkdir -p "$out" "$work/home/listtv" "$work/home/Картинки" "$work/home/Документы"
: > "$work/home/listtv/listtv.dat"
export ZORVEL_APPDIR="$work/app" XDG_CONFIG_HOME="$work/config" HOME="$work/home" LANG=ru_RU.UTF-8
# The sanitizer build may report the toolkit's leaks at exit; the pictures are what counts.
export ASAN_OPTIONS=detect_leaks=0
unset QT_QPA_PLATFORM
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$shots" "$out"
