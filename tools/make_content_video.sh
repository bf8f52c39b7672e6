#!/bin/sh
# Makes the carousel's preview video, content/videos/preview.y4m: an uncompressed YUV4MPEG2
# clip (readable by common players and by the asset database's header reader), 32 x 32 pixels,
# 10 frames a second, 2 seconds, a bar moving across a gradient. The file is committed; its
# header names this script (an X tag, which readers skip), and tools/check-generated.sh fails
# when the committed file differs from what this writes.
#   tools/make_content_video.sh [CONTENT_DIR]   (default: the repository's content/)
set -eu
content=${1:-"$(cd "$(dirname "$0")/.." && pwd)/content"}
out="$content/videos"
mkdir -p "$out"
python3 - "$out/preview.y4m" <<'PY'
import sys

width, height, fps, frames = 32, 32, 10, 20
with open(sys.argv[1], "wb") as f:
    f.write(f"YUV4MPEG2 W{width} H{height} F{fps}:1 Ip A1:1 C420jpeg XGENERATOR=tools/make_content_video.sh\n".encode())
    for n in range(frames):
        bar = n * width // frames
        luma = bytes(235 if abs(x - bar) < 3 else 16 + (y * 200) // height
                     for y in range(height) for x in range(width))
        chroma = bytes([128]) * ((width // 2) * (height // 2))
        f.write(b"FRAME\n" + luma + chroma + chroma)
PY
