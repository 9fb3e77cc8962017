#!/usr/bin/env bash
# GNOME for real: gsettings with the dconf store on its own session bus. A run sets picture-uri
# and picture-uri-dark to the new picture; the second run of the day draws and sets nothing;
# turning the option off puts the user's own picture back.
#
#   gnome.sh ZORVEL BUILD_DIR
set -euo pipefail
zorvel=${1:?zorvel binary}
build_dir=$(cd "${2:?build dir}" && pwd)
for tool in dbus-run-session gsettings; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

grep -qx org.gnome.desktop.background <<<"$(gsettings list-schemas 2>/dev/null)" ||
    { echo "SKIP: no GNOME background schema"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is missing"; exit 77; }

inside() {
    local schema=org.gnome.desktop.background
    grep -q . <<<"$(gsettings get $schema picture-uri)" || fail "gsettings does not answer"
    gsettings set $schema picture-uri 'file:///usr/share/backgrounds/mine.jpg'
    gsettings set $schema picture-uri-dark 'file:///usr/share/backgrounds/mine-dark.jpg'
    gsettings set $schema picture-options 'none'
    [ "$(gsettings get $schema picture-uri)" = "'file:///usr/share/backgrounds/mine.jpg'" ] ||
        fail "the dconf store does not keep values"

    local gnome=(WAYLAND_DISPLAY=wayland-test XDG_CURRENT_DESKTOP=ubuntu:GNOME
        "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS")
    settings DesktopPicture=1
    run_zorvel '2024-03-04 09:00:00' "${gnome[@]}" || fail "first run exited with $?"
    [ "$(pictures | wc -l)" = 1 ] || fail "expected one picture: $(pictures)"
    local picture uri
    picture=$(pictures)
    case "$(basename "$picture")" in zorvel-2024-03-04-*.png) ;; *) fail "name $picture" ;; esac
    uri="'file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$picture")'"
    [ "$(gsettings get $schema picture-uri)" = "$uri" ] || fail "picture-uri $(gsettings get $schema picture-uri)"
    [ "$(gsettings get $schema picture-uri-dark)" = "$uri" ] || fail "picture-uri-dark"
    [ "$(gsettings get $schema picture-options)" = "'zoom'" ] || fail "picture-options"
    [ -f "$work/config/autostart/zorvel.desktop" ] || fail "no autostart entry"
    grep -qx 'zorvel-daily.timer' "$calls" || fail "timer not enabled"
    echo "ok: picture-uri and picture-uri-dark name $(basename "$picture")"

    local before
    before=$(stat -c '%i %Y' "$picture")
    : >"$calls"
    run_zorvel '2024-03-04 12:00:00' "${gnome[@]}" || fail "second run exited with $?"
    [ "$(pictures)" = "$picture" ] && [ "$(stat -c '%i %Y' "$picture")" = "$before" ] ||
        fail "second run drew again"
    ! log_has 'Рисунок рабочего стола\|Рабочий стол' || fail "second run logged desktop work"
    [ ! -s "$calls" ] || fail "second run started tools"
    echo "ok: the second run of the day draws and starts nothing"

    settings DesktopPicture=0
    run_zorvel '2024-03-04 13:00:00' "${gnome[@]}" || fail "run with the option off exited with $?"
    [ "$(gsettings get $schema picture-uri)" = "'file:///usr/share/backgrounds/mine.jpg'" ] ||
        fail "picture-uri not restored: $(gsettings get $schema picture-uri)"
    [ "$(gsettings get $schema picture-uri-dark)" = "'file:///usr/share/backgrounds/mine-dark.jpg'" ] ||
        fail "picture-uri-dark not restored"
    [ "$(gsettings get $schema picture-options)" = "'none'" ] || fail "picture-options not restored"
    [ ! -e "$work/config/autostart/zorvel.desktop" ] || fail "autostart entry left"
    [ -z "$(pictures)" ] || fail "pictures left: $(pictures)"
    echo "ok: the option off restores the user's own picture"
}

export -f inside settings run_zorvel run_log pictures fail
export work app settings calls zorvel
# The session bus starts the dconf service: it must see the same private folders as the runs.
mkdir -p -m 700 "$work/runtime"
XDG_CONFIG_HOME="$work/config" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    dbus-run-session -- bash -c inside
