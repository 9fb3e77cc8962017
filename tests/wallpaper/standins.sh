#!/usr/bin/env bash
# Every desktop whose tools are not installed here, through stand-ins first on PATH that record
# their arguments: each gets the picture's path (with spaces and quotes) as one argument. Also a
# user's own command, a missing display, a failing tool and a hanging one: the run ends well.
#
#   standins.sh ZORVEL BUILD_DIR
set -euo pipefail
zorvel=${1:?zorvel binary}
build_dir=$(cd "${2:?build dir}" && pwd)
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

for tool in plasma-apply-wallpaperimage xfconf-query pcmanfm-qt pcmanfm swaymsg hyprctl \
    gsettings my-setter; do
    standin "$tool"
done
# The schemas each gsettings desktop asks for.
standin gsettings 'case "$1" in list-keys) echo picture-uri; echo picture-filename;; get) echo "'"'"'x'"'"'";; esac'
standin xfconf-query '[ "$#" = 3 ] && echo /backdrop/screen0/monitorVGA-1/workspace0/last-image; true'

# Starts from no picture and no remembered one, runs once in the environment given.
fresh_run() {
    rm -rf "$app/wallpaper" "$work/config/autostart"
    : >"$calls"
    run_zorvel '2024-03-04 09:00:00' WAYLAND_DISPLAY=wayland-test "$@" ||
        fail "run in $* exited with $?"
}

# The recorded call of a tool, its arguments joined by "|".
call_of() {
    awk -v tool="$1" 'BEGIN { RS = ""; FS = "\n" } $1 == tool && $2 != "list-keys" && $2 != "get" {
        line = $2; for (i = 3; i <= NF; i++) line = line "|" $i; last = line } END { print last }' "$calls"
}

check() {
    local label=$1 tool=$2 expected=$3
    shift 3
    fresh_run "$@"
    local picture
    picture=$(pictures)
    [ -n "$picture" ] || fail "$label: no picture kept"
    local literal=${picture//\\/\\\\}
    literal=${literal//\'/\\\'}
    expected=${expected//@G@/$literal}
    expected=${expected//@P@/$picture}
    expected=${expected//@U@/$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$picture")}
    [ "$(call_of "$tool")" = "$expected" ] || fail "$label: $tool got '$(call_of "$tool")', wanted '$expected'"
    echo "ok: $label"
}

settings DesktopPicture=1
check kde plasma-apply-wallpaperimage '@P@' XDG_CURRENT_DESKTOP=KDE
check xfce xfconf-query '-c|xfce4-desktop|-p|/backdrop/screen0/monitorVGA-1/workspace0/last-image|-s|@P@' \
    XDG_CURRENT_DESKTOP=XFCE
check cinnamon gsettings "set|org.cinnamon.desktop.background|picture-uri|'file://@U@'" \
    XDG_CURRENT_DESKTOP=X-Cinnamon
# A path is a GVariant string literal there: quotes and backslashes escaped.
check mate gsettings "set|org.mate.background|picture-filename|'@G@'" XDG_SESSION_DESKTOP=mate
check lxqt pcmanfm-qt '--set-wallpaper|@P@' XDG_CURRENT_DESKTOP=LXQt
check lxde pcmanfm '-w|@P@' DESKTOP_SESSION=LXDE
check sway swaymsg 'output|*|bg|@P@|fill' XDG_CURRENT_DESKTOP=sway
check hyprland hyprctl 'hyprpaper|unload|unused' XDG_CURRENT_DESKTOP=Hyprland
grep -qx ",$(pictures)" "$calls" || fail "hyprland: no wallpaper call"

settings DesktopPicture=1 'DesktopPictureCommand=my-setter --image "%f" --mode fill'
check own_command my-setter '--image|@P@|--mode|fill' XDG_CURRENT_DESKTOP=KDE
[ -z "$(call_of plasma-apply-wallpaperimage)" ] || fail "own command: the desktop's tool ran too"

# No display at all: the daily start before a log-in ends quietly.
settings DesktopPicture=1
rm -rf "$app/wallpaper"
: >"$calls"
run_zorvel '2024-03-04 09:00:00' XDG_CURRENT_DESKTOP=KDE || fail "run without a display failed"
[ ! -e "$app/wallpaper" ] && [ ! -s "$calls" ] || fail "run without a display did something"
echo "ok: no display, nothing done"

# A failing tool: logged, the run ends well, no picture kept for a desktop that refused it.
standin plasma-apply-wallpaperimage 'exit 3'
fresh_run XDG_CURRENT_DESKTOP=KDE
log_has 'Команда рабочего стола plasma-apply-wallpaperimage завершилась с кодом 3' ||
    fail "failing tool not logged"
[ -z "$(pictures)" ] || fail "failing tool: picture kept"
echo "ok: failing tool logged"

# A hanging tool: stopped after the bounded wait.
standin plasma-apply-wallpaperimage 'sleep 300'
start=$(date +%s)
fresh_run XDG_CURRENT_DESKTOP=KDE
elapsed=$(($(date +%s) - start))
((elapsed < 60)) || fail "hanging tool held the run for ${elapsed}s"
log_has 'plasma-apply-wallpaperimage не ответила вовремя и остановлена' ||
    fail "hanging tool not logged"
echo "ok: hanging tool stopped after ${elapsed}s"

# A desktop nobody can name: one log line, nothing changed.
fresh_run XDG_CURRENT_DESKTOP=weston
[ "$(run_log | grep -c 'Рабочий стол не распознан')" = 1 ] || fail "unknown desktop not logged once"
[ -z "$(pictures)" ] && [ ! -e "$work/config/autostart/zorvel.desktop" ] ||
    fail "unknown desktop changed something"
echo "ok: unknown desktop logged once"
