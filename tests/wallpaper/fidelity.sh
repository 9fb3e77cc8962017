#!/usr/bin/env bash
# The desktop picture against the browser: for each background, picture mode, side of the
# information block and screen size, zorvel writes a day page, zorvel-wallpaper draws it and
# headless Chromium takes a screenshot of the same page; after a 6-pixel blur the two must agree
# (PSNR at least MIN_PSNR dB). Prints the measured PSNR of every case.
#
#   fidelity.sh ZORVEL ZORVEL_WALLPAPER BUILD_DIR [OUT_DIR]
#
# Exit 77 (skipped) without chromium, ImageMagick or faketime; OUT_DIR keeps the pictures.
set -euo pipefail

zorvel=${1:?zorvel binary}
renderer=${2:?zorvel-wallpaper binary}
build_dir=$(cd "${3:?build dir}" && pwd)
out=${4:-}
min_psnr=${MIN_PSNR:-28}
browser=${CHROMIUM:-$(command -v chromium || true)}
for tool in "$browser" convert compare faketime; do
    [ -n "$tool" ] && command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[ -f "$build_dir/demo/main.dat" ] || { echo "SKIP: no demo program folder"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-fidelity.XXXXXX")
trap 'rm -rf "$work"' EXIT
app="$work/app"
cp -r "$build_dir/demo/." "$app/"
settings="$work/config/TAV/T4K/1.01/Main.ini"
mkdir -p "$(dirname "$settings")"
[ -n "$out" ] && mkdir -p "$out"

sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)

# A profile of its own in the work folder: nothing shared with another browser test running at
# the same time, nothing left behind.
screenshot() {
    local page=$1 width=$2 height=$3 png=$4
    rm -rf "$work/profile" "$png"
    timeout 60 "$browser" --headless --disable-gpu --hide-scrollbars --no-first-run \
        "${sandbox[@]}" --user-data-dir="$work/profile" --force-device-scale-factor=1 \
        --window-size="$width,$height" --screenshot="$png" "file://$page" >/dev/null 2>&1
}

psnr() {
    convert "$1" -blur 0x6 "$work/a.png"
    convert "$2" -blur 0x6 "$work/b.png"
    compare -metric PSNR "$work/a.png" "$work/b.png" null: 2>&1 || true
}

at_least() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v == "inf" || v + 0 >= m) }'; }

# The browser's likeness to qt.png. On a busy machine Chromium now and then captures the page
# before its picture is fully painted (a strip of background at the bottom, a few dB lower), so
# a shot that falls short, or does not come at all, is taken again, up to three times.
browser_psnr() {
    local width=$1 height=$2 value=none
    for attempt in 1 2 3; do
        if screenshot "$app/Zorvel.htm" "$width" "$height" "$work/browser.png"; then
            value=$(psnr "$work/qt.png" "$work/browser.png")
            at_least "$value" "$min_psnr" && break
        fi
        echo "  (Chromium's shot $attempt: ${value}; taken again)" >&2
    done
    echo "$value"
}

status=0
worst=999
for size in 1024x768 1920x1080; do
    width=${size%x*} height=${size#*x}
    for background in 0 1 2 3; do
        for picture in internal fullscreen; do
            for side in right left; do
                name="bg$background-$picture-$side-$size"
                modes=(FullScreenPicture=0 InternalPicture=1)
                [ "$picture" = fullscreen ] && modes=(FullScreenPicture=1 InternalPicture=0)
                printf '%s\n' "${modes[@]}" NoPicture=0 Period=0 PictureFileName=leto.jpg \
                    "PictureDirectory=$app/picts/" "BackGround=$background" BackColor=#336699 \
                    "BackGroundTextureFile=$app/picts/uzor.jpg" \
                    "Left=$([ "$side" = left ] && echo 1 || echo 0)" AutoResolution=0 \
                    "Resolution=$width" MonthOnScreen=1 Logo=0 DesktopPicture=0 >"$settings"
                env -u DISPLAY -u WAYLAND_DISPLAY ZORVEL_APPDIR="$app" \
                    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TZ=UTC \
                    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
                    faketime '2024-03-04 09:00:00' "$zorvel" >/dev/null 2>&1 ||
                    { echo "FAIL: $name: zorvel exited with $?"; exit 1; }
                "$renderer" --page "$app/Zorvel.htm" --out "$work/qt.png" --width "$width" \
                    --height "$height" ||
                    { echo "FAIL: $name: zorvel-wallpaper exited with $?"; exit 1; }
                value=$(browser_psnr "$width" "$height")
                [ -n "$out" ] && cp "$work/qt.png" "$out/$name-qt.png" &&
                    cp "$work/browser.png" "$out/$name-browser.png"
                verdict=ok
                if ! at_least "$value" "$min_psnr"; then
                    verdict=FAIL
                    status=1
                fi
                awk -v v="$value" -v w="$worst" 'BEGIN { exit !(v != "inf" && v + 0 < w + 0) }' &&
                    worst=$value
                printf '%-32s PSNR %8s dB  %s\n' "$name" "$value" "$verdict"
            done
        done
    done
done
echo "lowest PSNR: $worst dB (at least $min_psnr wanted)"
exit $status
