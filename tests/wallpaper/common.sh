# Sourced by the desktop tests: needs zorvel and build_dir; makes a program folder whose path
# has spaces and quotes, its settings and a stand-in folder first on PATH, and run_zorvel.
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-desktop.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -f "$build_dir/demo/main.dat" ] || { echo "SKIP: no demo program folder"; exit 77; }
command -v faketime >/dev/null || { echo "SKIP: faketime is missing"; exit 77; }
app="$work/my \"app\" 'dir'"
mkdir -p "$app" "$work/bin" "$work/config" "$work/home"
cp -r "$build_dir/demo/." "$app/"
settings="$work/config/TAV/T4K/1.01/Main.ini"
mkdir -p "$(dirname "$settings")"
calls="$work/calls.txt"
: >"$calls"

# A stand-in desktop tool: records its name and arguments, one per line, then an empty line.
standin() {
    local name=$1 body=${2:-}
    cat >"$work/bin/$name" <<STANDIN
#!/usr/bin/env bash
{ echo "\$(basename "\$0")"; printf '%s\n' "\$@"; echo; } >>"$calls"
$body
STANDIN
    chmod +x "$work/bin/$name"
}
standin systemctl

settings() {
    printf '%s\n' FullScreenPicture=0 InternalPicture=1 NoPicture=0 Period=0 \
        PictureFileName=leto.jpg "PictureDirectory=$app/picts/" BackGround=0 Left=0 \
        AutoResolution=1 MonthOnScreen=1 Logo=0 "$@" >"$settings"
}

# Runs zorvel at a pinned moment in the given environment (NAME=VALUE words), the stand-ins
# first on PATH.
run_zorvel() {
    local moment=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u XDG_SESSION_DESKTOP \
        -u DESKTOP_SESSION ZORVEL_APPDIR="$app" XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
        XDG_DATA_HOME="$work/data" TZ=UTC PATH="$work/bin:$PATH" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@" \
        faketime "$moment" "$zorvel"
}

run_log() { iconv -f WINDOWS-1251 -t UTF-8 "$app/log.txt"; }
# The log is read whole first: grep -q stops at the first match, and under pipefail the
# converter's broken pipe would then fail a good check now and then.
log_has() { grep -q "$1" <<<"$(run_log)"; }
pictures() { find "$app/wallpaper" -name '*.png' 2>/dev/null | sort; }

fail() {
    echo "FAIL: $*"
    echo "--- run log:"
    run_log | tail -15
    echo "--- stand-in calls:"
    tail -30 "$calls"
    exit 1
}
