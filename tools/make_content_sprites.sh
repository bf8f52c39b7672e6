#!/bin/sh
# Makes the small sprite PNGs of content/sprites (flat shapes, drawn by a few lines of Python so
# that no image tool is needed). The files are committed; run this again only to change them.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/content/sprites"
mkdir -p "$out"
python3 - "$out" <<'PY'
import struct, sys, zlib

out = sys.argv[1]

def png(name, width, height, pixel):
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y, width, height)) for x in range(width))
        for y in range(height))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    data = (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(f"{out}/{name}.png", "wb") as f:
        f.write(data)

def disc(colour):
    def pixel(x, y, w, h):
        dx, dy = x - (w - 1) / 2, y - (h - 1) / 2
        inside = dx * dx + dy * dy <= (w / 2 - 1) ** 2
        return colour + (255,) if inside else (0, 0, 0, 0)
    return pixel

def square(colour):
    return lambda x, y, w, h: colour + (255,)

def lock(x, y, w, h):
    body = h // 2 <= y < h - 2 and 3 <= x < w - 3
    shackle = 2 <= y < h // 2 and (5 <= x < 8 or w - 8 <= x < w - 5 or (2 <= y < 5 and 5 <= x < w - 5))
    return (90, 90, 100, 255) if body or shackle else (0, 0, 0, 0)

png("coin", 32, 32, disc((250, 200, 40)))
png("crystal", 32, 32, disc((80, 200, 250)))
png("lock", 32, 32, lock)
png("sound_on", 32, 32, square((60, 190, 90)))
png("sound_off", 32, 32, square((190, 60, 60)))
png("item_icon", 64, 64, square((120, 80, 200)))
PY
ls -l "$out"
