#!/usr/bin/env bash
# Installs the build tree below a temporary folder, as a package would under /usr, and checks it.
# Usage: install-tree-test.sh <build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$1" --prefix /usr >/dev/null
# The sanitizer build's toolkit-free run still reports leaks of the C library at exit.
export ASAN_OPTIONS=detect_leaks=0
bash "$here/../../scripts/check-installed-tree.sh" "$root"
