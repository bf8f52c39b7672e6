#!/bin/bash
# The generated files of content/ are what their generators write, and a hand edit of one is
# caught: a copy of content/'s generated files with one byte changed fails the check.
#   tests/content/generated_test.sh CONTENT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
content=$1
"$root/tools/check-generated.sh" "$content"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/videos"
cp "$content/videos/preview.y4m" "$work/videos/"
printf 'x' | dd of="$work/videos/preview.y4m" bs=1 seek=200 conv=notrunc status=none
if out=$("$root/tools/check-generated.sh" "$work"); then
  echo "a hand edit of videos/preview.y4m passed the check" >&2
  exit 1
fi
[[ "$out" == "videos/preview.y4m: differs from what tools/make_content_video.sh writes"* ]] ||
  { echo "unexpected report: $out" >&2; exit 1; }
