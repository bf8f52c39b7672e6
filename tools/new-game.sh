#!/bin/bash
# Adds a web game to the menu's carousel: a game folder with a starter page on the shared kit
# (webgames/kit.js), its row in the item table (data/menu_items.json) and its carousel item in
# scenes/menu.json, after the last one. The launch parameter of item N is GameItem<N>, so the
# folder is GameItem<N>. Then `minihub check` says whether the folder is sound.
#   tools/new-game.sh NAME [CONTENT_DIR]     e.g. tools/new-game.sh "Tap Tap"
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 || -z "$1" ]]; then
  echo "usage: tools/new-game.sh NAME [CONTENT_DIR]" >&2
  exit 2
fi
name=$1
content=${2:-"$(cd "$(dirname "$0")/.." && pwd)/content"}
[[ -f "$content/scenes/menu.json" && -f "$content/data/menu_items.json" ]] ||
  { echo "new-game: $content has no scenes/menu.json and data/menu_items.json" >&2; exit 1; }

python3 - "$content" "$name" <<'PY'
import html, json, os, re, sys

content, name = sys.argv[1], sys.argv[2]
items_file = os.path.join(content, "data", "menu_items.json")
menu_file = os.path.join(content, "scenes", "menu.json")

items = json.load(open(items_file))
n = len(items["lockItems"]) + 1
folder = os.path.join(content, "%s%d" % (items.get("itemPrefix", "GameItem"), n))
if os.path.exists(folder):
    sys.exit("new-game: %s is there already" % folder)

# The page: a tap game on the kit, to be replaced by the game itself.
os.makedirs(folder)
with open(os.path.join(folder, "index.html"), "w") as page:
    page.write("""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<title>%(title)s</title>
<link rel="stylesheet" href="../webgames/style.css">
</head>
<body>
<script>window.GAME_CONFIG = {title: %(js)s, seconds: 20};</script>
<script src="../webgames/kit.js"></script>
<script>
// A starter game: tap the target as often as you can before the time runs out.
"use strict";
(() => {
  const cfg = Kit.config({ title: "Game", seconds: 20 });
  let w = 360, h = 640, score, left, state, target, endButton, best;
  function init() {
    score = 0; left = cfg.seconds; state = "play"; endButton = null;
    best = Kit.loadBest("starter" + cfg.title);
    place();
  }
  function place() { target = { x: 60 + Math.random() * (w - 120), y: 160 + Math.random() * (h - 260), r: 44 }; }
  function layout(width, height) { w = width; h = height; place(); }
  function frame(dt) {
    if (state !== "play") return;
    left -= dt;
    if (left <= 0) { state = "over"; if (score > best) { best = score; Kit.saveBest("starter" + cfg.title, best); } }
  }
  function draw(ctx) {
    Kit.sky(ctx, w, h);
    Kit.hud(ctx, w, cfg.title, [["Best", best], ["Score", score], ["Time", Math.max(0, Math.ceil(left))]]);
    ctx.fillStyle = Kit.palette.gold;
    ctx.beginPath(); ctx.arc(target.x, target.y, target.r, 0, Math.PI * 2); ctx.fill();
    if (state === "over") endButton = Kit.endCard(ctx, w, h, "Time!", [`Score ${score}`, `Best ${best}`, ""]);
  }
  function down(p) {
    if (state === "over") { if (endButton && Kit.inside(endButton, p)) init(); return; }
    if (Math.hypot(p.x - target.x, p.y - target.y) <= target.r) { score++; place(); }
  }
  function snapshot() { return { state, score, input: state === "play" }; }
  Kit.run({ init, layout, frame, draw, down, snapshot });
})();
</script>
</body>
</html>
""" % {"title": html.escape(name), "js": json.dumps(name)})

# The item table: a free item with the shared icon and preview clip (change them in the row).
text = open(items_file).read()
row = json.dumps({"index": n, "sortIndex": n * 10, "lockType": "Free",
                  "itemIcon": "sprites/item_icon.png", "videoClip": "videos/preview.y4m"},
                 separators=(", ", ": "))
last = text.rindex("}", 0, text.rindex("]"))
text = text[:last + 1] + ",\n    " + row + text[last + 1:]
open(items_file, "w").write(text)


def block_end(text, start):
    """The index after the JSON object that opens at text[start] ('{')."""
    depth, i, quoted = 0, start, False
    while True:
        c = text[i]
        if quoted:
            if c == "\\":
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1


# The carousel item, placed after the last one, and its entry in the SelectManager's list.
menu = open(menu_file).read()
previous = "Item%d" % (n - 1)
at = menu.index('"name": "%s"' % previous)
start = menu.rindex("{", 0, at)
indent = menu[menu.rindex("\n", 0, start) + 1:start]
end = block_end(menu, start)
old = json.loads(menu[start:end])
x = old.get("position", [0, 0])[0] + 480
texture = '{"name": "menu-preview-%d", "width": 120, "height": 160}' % n
placement = ("{\n%(i)s  \"prefab\": \"CarouselItem\",\n%(i)s  \"name\": \"Item%(n)d\",\n"
             "%(i)s  \"position\": [%(x)d, 0],\n%(i)s  \"overrides\": {\n"
             "%(i)s    \"Caption/Label.text\": %(title)s,\n"
             "%(i)s    \"Preview/TextureWidget.texture\": %(tex)s,\n"
             "%(i)s    \"Preview/VideoPlayer.targetTexture\": %(tex)s\n%(i)s  }\n%(i)s}") % {
    "i": indent, "n": n, "x": x, "title": json.dumps(name), "tex": texture}
menu = menu[:end] + ",\n" + indent + placement + menu[end:]
entry = '"Canvas/View/Items/%s"' % previous
at = menu.index(entry) + len(entry)
line_start = menu.rindex("\n", 0, at) + 1
entry_indent = menu[line_start:menu.index('"', line_start)]
menu = menu[:at] + ",\n" + entry_indent + '"Canvas/View/Items/Item%d"' % n + menu[at:]
open(menu_file, "w").write(menu)
print("new-game: %s is item %d (%s/index.html); run minihub check %s" % (name, n, folder, content))
PY
