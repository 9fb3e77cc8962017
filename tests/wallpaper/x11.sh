#!/usr/bin/env bash
# Plain X11 under Xvfb, no desktop named: the run puts the picture on the root window, and a
# capture of the root window is the picture, pixel for pixel.
#
#   x11.sh ZORVEL BUILD_DIR
set -euo pipefail
zorvel=${1:?zorvel binary}
build_dir=$(cd "${2:?build dir}" && pwd)
for tool in Xvfb xwallpaper import compare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

display=""
for number in $(seq 91 120); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || { display=":$number"; break; }
done
[ -n "$display" ] || { echo "SKIP: no free X display"; exit 77; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done

settings DesktopPicture=1
run_zorvel '2024-03-04 09:00:00' "DISPLAY=$display" || fail "run exited with $?"
picture=$(pictures)
[ "$(echo "$picture" | grep -c .)" = 1 ] || fail "expected one picture: $picture"
[ "$(identify -format '%wx%h' "$picture")" = 1024x768 ] || fail "picture is not the screen's size"
log_has 'Рабочий стол: x11' || fail "plain X11 not chosen"
import -display "$display" -window root "$work/root.png"
difference=$(compare -metric AE "$picture" "$work/root.png" null: 2>&1 || true)
[ "$difference" = 0 ] || fail "root window differs from the picture in $difference pixels"
echo "ok: the root window shows the picture ($(basename "$picture"))"
