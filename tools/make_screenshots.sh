#!/bin/bash
# Makes the README's screenshots from the desktop window: the menu (also at four sizes), the buy
# dialog of a coin-locked game, the store screen, a game and a game whose page is missing; the
# progress screen; the economy, services, ads, widgets and demo scenes. Each is a fresh player on
# its own data folder. Needs a built
# build/src/app/minihub (with the window) and xvfb-run; writes docs/window-*.png.
#   tools/make_screenshots.sh [BUILD_DIR] [NAME...]   (only the named shots)
set -euo pipefail
cd "$(dirname "$0")/.."
minihub=${1:-build}/src/app/minihub
shift || true
only=" $* "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # shoot NAME SCENE, the script on standard input
  local name=$1 scene=$2
  cat >"$work/$name.session"
  [[ "$only" == "  " || "$only" == *" $name "* ]] || return 0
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

# The same menu on four screens (the README's window-menu-WxH.png): phones of 9:16 and taller,
# and a tablet.
for size in 360x640 390x844 412x915 768x1024; do
  shoot "menu-$size" menu <<S
resize ${size%x*} ${size#*x}
wait 1
clock +900
wait 1
carousel center 1
wait 2
S
done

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

# A game whose page is missing: our page for a failed load, in place of the engine's.
shoot failed-page menu <<'S'
prefs set SceneParameter text GameItem9
load game
wait 3
S

# The progress screen at level 2: a video lock, a level lock and a free item; two store items.
shoot progress progress <<'S'
level set 2
restart
wait 1
S

# The economy scene at rest, a minute in (the free chest ready).
shoot economy economy <<'S'
wait 1
clock +60
wait 1
S

# A locked skin's shop dialog (modal: the screen behind is dimmed).
shoot economy-dialog economy <<'S'
wait 1
tap Items/Skins/Skin1
wait 1
S

# Too few coins for a locked skin: the no-money dialog.
shoot economy-no-money economy <<'S'
prefs set shopcurrency int 100
restart
wait 1
tap Items/Skins/Skin1
wait 1
S

# The video chest ready, its dialog open.
shoot economy-chest economy <<'S'
wait 1
clock +180
wait 1
tap Chests/VideoChest
wait 1
S

# The services screen after asking the time and making a share link.
shoot services services <<'S'
wait 1
tap Canvas/TimeButton
wait 1
tap Canvas/ShareButton
wait 1
S

shoot ads ads <<'S'
wait 2
S

shoot widgets widgets <<'S'
wait 1
S

shoot widgets-help widgets <<'S'
wait 1
tap Canvas/HelpButton
wait 1
S

shoot demo demo <<'S'
wait 1
S
