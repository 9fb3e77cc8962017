#!/usr/bin/env bash
# Checks the files installed around the program with the validators the desktops themselves use.
# Usage: check-dist.sh desktop|metainfo|man|changelog|icons <dist folder> <project version>
# Exit status 77 (skipped) when the validator is not installed.
set -euo pipefail
what=$1 dist=$2 version=$3

need() { command -v "$1" >/dev/null || { echo "$1 not installed: skipped"; exit 77; }; }

case $what in
desktop)
    need desktop-file-validate
    for file in "$dist"/applications/*.desktop; do
        # The validator's hints are not failures, but its warnings and errors are.
        report=$(desktop-file-validate "$file" 2>&1 | grep -v ': hint: ' || true)
        [ -z "$report" ] || { echo "$report"; exit 1; }
    done
    ;;
metainfo)
    need appstreamcli
    for file in "$dist"/metainfo/*.metainfo.xml; do
        appstreamcli validate --no-net "$file"
        # The newest release named is the version being built.
        grep -q "<release version=\"$version\"" "$file" ||
            { echo "$file: no release $version"; exit 1; }
    done
    ;;
man)
    need man
    need groff
    for page in "$dist"/man/zorvel.1 "$dist"/man/*/zorvel.1; do
        grep -q "\"zorvel $version\"" "$page" || { echo "$page: not version $version"; exit 1; }
        # Both the way man shows it and plain groff: any warning at all is a fault.
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
        warnings+=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
    done
    ;;
changelog)
    need dpkg-parsechangelog
    top=$(dpkg-parsechangelog -l "$dist/debian/changelog" -S Version)
    [ "$top" = "$version" ] || { echo "changelog is at $top, not $version"; exit 1; }
    ;;
icons)
    need identify
    for size in 16 22 24 32 48 64 128 256; do
        [ "$(identify -format '%wx%h' "$dist/icons/zorvel-$size.png")" = "${size}x$size" ] ||
            { echo "zorvel-$size.png is not ${size}x$size"; exit 1; }
    done
    ;;
*)
    echo "unknown check: $what" >&2
    exit 2
    ;;
esac
