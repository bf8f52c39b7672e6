#!/bin/sh
# Makes the menu carousel's item icons, content/sprites/icon_<game>.png, from a still of each
# game's preview clip (content/videos/<game>.y4m, made by tools/make_content_previews.sh): the
# frame a third of the way in, converted from YUV 4:2:0 to RGB and written as a PNG. The files
# are committed; run this again after the previews change. Needs python3 only.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
python3 - "$root/content" gemswap hoprun pairs stackup <<'PY'
import struct, sys, zlib

content, games = sys.argv[1], sys.argv[2:]

def read_frame(path):
    data = open(path, "rb").read()
    header, rest = data.split(b"\n", 1)
    fields = {f[:1]: f[1:] for f in header.split()[1:]}
    width, height = int(fields[b"W"]), int(fields[b"H"])
    size = width * height + 2 * ((width + 1) // 2) * ((height + 1) // 2)
    frames = rest.split(b"FRAME\n")[1:]
    frame = frames[len(frames) // 3][:size]
    return width, height, frame

def to_rgb(width, height, frame):
    cw = (width + 1) // 2
    y_plane = frame[: width * height]
    u_plane = frame[width * height : width * height + cw * ((height + 1) // 2)]
    v_plane = frame[width * height + cw * ((height + 1) // 2) :]
    rows = []
    for y in range(height):
        row = bytearray([0])  # PNG filter: none
        for x in range(width):
            luma = y_plane[y * width + x]
            u = u_plane[(y // 2) * cw + x // 2] - 128
            v = v_plane[(y // 2) * cw + x // 2] - 128
            for c in (luma + 1.402 * v, luma - 0.344136 * u - 0.714136 * v, luma + 1.772 * u):
                row.append(max(0, min(255, int(round(c)))))
        rows.append(bytes(row))
    return b"".join(rows)

def write_png(path, width, height, raw):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)

for game in games:
    width, height, frame = read_frame(f"{content}/videos/{game}.y4m")
    write_png(f"{content}/sprites/icon_{game}.png", width, height, to_rgb(width, height, frame))
    print(f"content/sprites/icon_{game}.png {width}x{height}")
PY
