#!/usr/bin/env bash
# Renders the scalable icon into the fixed-size PNGs committed beside it, so a build never needs
# the renderer; run it only after changing zorvel.svg. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/zorvel.svg" -o "$here/zorvel-$size.png"
done
