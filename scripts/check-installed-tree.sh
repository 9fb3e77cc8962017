#!/usr/bin/env bash
# Checks an installed tree (a DESTDIR or an unpacked package whose prefix is /usr) as a new user
# meets it: the first run seeds the program folder from the installed template, writes the pages
# and exits 0; a later run keeps what the user changed there.
# Usage: scripts/check-installed-tree.sh <root folder holding usr/>
set -euo pipefail
root=$(realpath "$1")
zorvel=$root/usr/bin/zorvel

fail() { echo "FAIL: $*" >&2; exit 1; }

for file in usr/bin/zorvel usr/share/zorvel/main.dat usr/share/zorvel/config.ini \
    usr/share/man/man1/zorvel.1.gz usr/share/man/en/man1/zorvel.1.gz \
    usr/share/icons/hicolor/scalable/apps/zorvel.svg usr/share/icons/hicolor/48x48/apps/zorvel.png; do
    [ -e "$root/$file" ] || fail "$file not installed"
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() {
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$zorvel" "$@"
}

# Texts are read whole before grep -q looks at them: it stops at the first match, and under
# pipefail the writer's broken pipe would then fail a good check now and then.
grep -qx 'zorvel [0-9.]*' <<<"$(run --version)" || fail "--version"
grep -q '^Использование: zorvel' <<<"$(run --help)" || fail "--help is not the usage"

app=$home/.local/share/zorvel
run || fail "first run exited $?"
for page in Zorvel.htm week.htm month.htm log.txt main.dat mydates.mdb picts; do
    [ -e "$app/$page" ] || fail "first run left no $page in $app"
done
[ "$(stat -c %a "$app/config.ini")" = 600 ] || fail "seeded config.ini is readable by others"

# The documented way to see another day; the release program, linked statically, reads FAKETIME
# itself since the wrapper's preloaded library cannot reach it.
if command -v faketime >/dev/null; then
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}verify_asan_link_order=0" \
        faketime '2024-02-29 18:00:00' "$zorvel" || fail "run under faketime exited $?"
    grep -q '29 февраля 2024' <<<"$(iconv -f cp1251 -t utf-8 "$app/Zorvel.htm")" ||
        fail "the run under faketime did not build the page of 29 February 2024"
fi

echo "my own link" >"$app/mylinks.txt"
run || fail "second run exited $?"
[ "$(cat "$app/mylinks.txt")" = "my own link" ] || fail "a later run overwrote mylinks.txt"
echo "installed tree OK: $root"
