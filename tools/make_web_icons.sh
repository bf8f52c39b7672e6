#!/bin/bash
# Renders the browser page's icons (src/app/web/icons: the install icons, maskable, and the
# favicon) from the app's drawings in content/art: the closed chest on the menu's sky. Run it
# again after changing a drawing. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/app/web/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp content/art/chest_closed.svg "$work/chest.svg"
# The chest inside the middle 60% (a maskable icon's safe zone) of a square sky.
cat >"$work/icon.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="512" height="512" viewBox="0 0 512 512">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5a2fc4"/>
      <stop offset="1" stop-color="#2f7fe6"/>
    </linearGradient>
  </defs>
  <rect width="512" height="512" fill="url(#sky)"/>
  <circle cx="256" cy="256" r="170" fill="#ffffff" opacity="0.12"/>
  <image x="128" y="144" width="256" height="224" xlink:href="chest.svg"/>
</svg>
SVG
for size in 512 192 32; do
  rsvg-convert -w "$size" -h "$size" "$work/icon.svg" -o "$out/icon-$size.png"
done
echo "$out/icon-512.png $out/icon-192.png $out/icon-32.png"
