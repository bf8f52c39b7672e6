#!/bin/sh
# Makes the app's font, content/fonts/MinihubSans{,-Bold}.ttf, from Debian's DejaVu Sans
# (fonts-dejavu-core) with fontTools' pyftsubset (Debian's fonttools). Both painters draw
# every label in this face and the text layout reads its advance widths, so the window and
# the browser break and place text alike. Kept to the scripts a price or a name may use
# (Latin, punctuation, currency signs); without hinting and without kerning
# or ligatures, so that a line is exactly as wide as its advances add up to in any shaper.
# A modified face must not be called Bitstream Vera, so it is renamed. The files are
# committed (CI has no fonttools); run this again only to change them.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/content/fonts"
src=/usr/share/fonts/truetype/dejavu
mkdir -p "$out"
unicodes="U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+2070-209F"
unicodes="$unicodes,U+20A0-20C0,U+2100-215F,U+2190-2199,U+2212,U+2713-2717,U+25A0-25CF,U+FFFD"
make() {
  from=$1 to=$2 style=$3
  pyftsubset "$src/$from" --unicodes="$unicodes" --no-hinting --layout-features= \
    --drop-tables+=GSUB,GPOS,GDEF,kern,FFTM --name-IDs='*' --output-file="$out/$to.tmp"
  /usr/bin/python3 - "$out/$to.tmp" "$out/$to" "$style" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
style = sys.argv[3]
names = {1: "Minihub Sans", 2: style, 4: "Minihub Sans" + ("" if style == "Book" else " " + style),
         6: "MinihubSans" + ("" if style == "Book" else "-" + style), 16: "Minihub Sans", 17: style}
name = font["name"]
for record in list(name.names):
    if record.nameID in (1, 2, 3, 4, 6, 16, 17):
        name.removeNames(nameID=record.nameID)
for nid, text in names.items():
    name.setName(text, nid, 3, 1, 0x409)
    name.setName(text, nid, 1, 0, 0)
name.setName(names[6] + " (from DejaVu Sans 2.37)", 3, 3, 1, 0x409)
font.save(sys.argv[2])
PY
  rm "$out/$to.tmp"
}
make DejaVuSans.ttf MinihubSans.ttf Book
make DejaVuSans-Bold.ttf MinihubSans-Bold.ttf Bold
sed -n '/^License: bitstream-vera/,/^Files: debian/p' /usr/share/doc/fonts-dejavu-core/copyright |
  sed '$d' | sed 's/^ \.$//; s/^ //' >"$out/LICENSE.tmp"
{
  echo "MinihubSans.ttf and MinihubSans-Bold.ttf are DejaVu Sans and DejaVu Sans Bold, cut down"
  echo "to the characters the app shows and renamed, as the license below asks of a modified"
  echo "font. Made by tools/make_content_fonts.sh."
  echo
  echo "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark"
  echo "of Bitstream, Inc. DejaVu changes are in public domain."
  echo
  cat "$out/LICENSE.tmp"
} >"$out/LICENSE.txt"
rm "$out/LICENSE.tmp"
