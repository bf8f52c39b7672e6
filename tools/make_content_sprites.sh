#!/bin/sh
# Renders the app's art: every hand-drawn SVG of content/art becomes content/sprites/NAME.png at
# the size its <svg> element gives. The PNGs are committed, so a build needs no renderer; run
# this again after changing a drawing. Needs rsvg-convert (Debian: librsvg2-bin, which
# tools/install-deps.sh installs) and optipng (Debian: optipng), which recompresses each PNG
# losslessly: the sprites are most of what the browser downloads on its first visit, and
# optipng makes them a fifth smaller with the same pixels.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
art="$root/content/art"
out="$root/content/sprites"
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin (or run tools/install-deps.sh)" >&2
  exit 1
fi
if ! command -v optipng >/dev/null 2>&1; then
  echo "optipng is missing: apt-get install optipng" >&2
  exit 1
fi
mkdir -p "$out"
for svg in "$art"/*.svg; do
  name="$(basename "$svg" .svg)"
  rsvg-convert --format png --output "$out/$name.png" "$svg"
done
# -o7: the slowest search (some 20 s for all of them), worth it for files every player fetches.
# -strip all drops the only extra chunk rsvg-convert writes (a background colour for viewers).
optipng -quiet -o7 -strip all "$out"/*.png
ls -l "$out"
