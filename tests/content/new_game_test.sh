#!/bin/bash
# tools/new-game.sh on a copy of content/: minihub check passes on the result, and the ninth
# carousel item launches the new page; a second game of the same number is refused.
#   tests/content/new_game_test.sh MINIHUB CONTENT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
minihub=$1 content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$content" "$work/content"
"$root/tools/new-game.sh" "Tap Tap" "$work/content" >/dev/null
"$minihub" check "$work/content" >/dev/null || { "$minihub" check "$work/content"; exit 1; }

printf 'carousel center 8\ntap Canvas/View/Items/Item9\nwait 2\nweb\n' >"$work/play.session"
out=$("$minihub" --content "$work/content" --data "$work/data" --clock 2024-01-15T10:00:00+02:00 \
  --seed 1 --script "$work/play.session")
grep -q 'GameItem9/index.html' <<<"$out" || { echo "$out"; echo "item 9 did not launch its page" >&2; exit 1; }

mkdir "$work/content/GameItem10"
if "$root/tools/new-game.sh" "Again" "$work/content" 2>/dev/null; then
  echo "new-game wrote over an existing folder" >&2
  exit 1
fi
