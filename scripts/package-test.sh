#!/usr/bin/env bash
# Builds the Debian package from the release preset, checks its control fields, unpacks it into
# a fresh folder and checks that tree as a new user's first run meets it; then lets lintian
# report on the package when it is installed (its findings are shown, not failed on).
# Usage: scripts/package-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null
rm -f build/release/zorvel_*.deb
cpack --preset release >/dev/null
debs=(build/release/zorvel_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package built" >&2; exit 1; }
echo "package: $deb"

field() { dpkg-deb -f "$deb" "$1"; }
expect() { # expect <field> <text it must contain>
    grep -qF -- "$2" <<<"$(field "$1")" || { echo "FAIL: $1 lacks $2: $(field "$1")" >&2; exit 1; }
}
expect Depends libqt6widgets6
# SQLite and libsodium are linked in from their archives in the release build, so they are no
# dependency; the import program's libical is.
expect Depends libical3
expect Depends fonts-liberation
expect Recommends libglib2.0-bin
expect Suggests "feh | xwallpaper"
expect Section misc

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
bash scripts/check-installed-tree.sh "$root"

if command -v lintian >/dev/null; then
    echo "lintian:"
    lintian --info --tag-display-limit 0 "$deb" || true
fi
