#!/bin/bash
# Makes the README's screenshots from the desktop window: the menu, the buy dialog of a
# coin-locked game, the store screen and a game, each a fresh player on its own data folder.
# Needs a built build/src/app/minihub (with the window) and xvfb-run; writes docs/window-*.png.
#   tools/make_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
minihub=${1:-build}/src/app/minihub
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # shoot NAME SCENE, the script on standard input
  local name=$1 scene=$2
  cat >"$work/$name.session"
  GSK_RENDERER=cairo WEBKIT_DISABLE_DMABUF_RENDERER=1 xvfb-run -a "$minihub" --window \
    --scene "$scene" --clock 2024-01-15T10:00:00+02:00 --seed 1 --data "$work/$name" \
    --script "$work/$name.session" --screenshot "docs/window-$name.png" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; echo "make_screenshots: $name failed" >&2; exit 1; }
  echo "docs/window-$name.png"
}

# The menu a quarter of an hour in: the chests are ready, Hop Run's preview is centred.
shoot menu menu <<'S'
wait 1
clock +900
wait 1
carousel center 1
wait 2
S

# Enough coins for Stack Up, and its buy dialog.
shoot dialog menu <<'S'
prefs set shopcurrency int 3500
restart
wait 1
carousel center 3
wait 1
tap Canvas/View/Items/Item4/CoinLock
wait 1
S

# The store screen, reached by the menu's Shop button, a coin pack just bought.
shoot store menu <<'S'
wait 1
tap Canvas/Shop
wait 1
buy money50000
wait 3
S

# Gem Swap launched from the menu, a few seconds into its page (after the interstitial that a
# launch may show).
shoot game menu <<'S'
ad next close
wait 1
tap Canvas/View/Items/Item1
wait 8
S
