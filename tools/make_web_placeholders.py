#!/usr/bin/env python3
"""Writes the placeholder web games: content/<prefix><n>/index.html for every launch parameter
the item table can produce, and the default page content/local_www2/index.html.

    tools/make_web_placeholders.py [COUNT]     # default 12 items, prefix "GameItem"

Each page is self-contained (no file of another folder): a coloured field with a star to tap
and a score, so that a launched item shows a page of its own until its real game replaces it.
"""
import colorsys
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content"

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, user-scalable=no">
<title>{title}</title>
<style>
  html, body {{ margin: 0; height: 100%; overflow: hidden; }}
  body {{
    font-family: "DejaVu Sans", "Noto Sans", sans-serif; color: #fff; text-align: center;
    background: radial-gradient(circle at 50% 30%, {light} 0%, {base} 55%, {dark} 100%);
    user-select: none; -webkit-user-select: none;
  }}
  h1 {{ margin: 12vh 0 1vh; font-size: 11vw; text-shadow: 0 0.6vw 0 rgba(0,0,0,.25); }}
  p {{ margin: 0 8vw; font-size: 4.6vw; opacity: .9; }}
  #score {{ margin-top: 4vh; font-size: 8vw; font-weight: bold; }}
  #star {{
    position: absolute; width: 24vw; height: 24vw; left: 38vw; top: 58vh;
    font-size: 24vw; line-height: 24vw; cursor: pointer; color: #ffd84a;
    transition: left .25s ease-out, top .25s ease-out, transform .1s;
    text-shadow: 0 1vw 0 rgba(0,0,0,.25);
  }}
  #star:active {{ transform: scale(.9); }}
</style>
</head>
<body>
<h1>{title}</h1>
<p>{subtitle}</p>
<div id="score">0</div>
<div id="star" role="button" aria-label="star">&#9733;</div>
<script>
  var score = 0;
  var star = document.getElementById("star");
  star.addEventListener("click", function () {{
    score += 1;
    document.getElementById("score").textContent = score;
    star.style.left = (8 + Math.random() * 62) + "vw";
    star.style.top = (45 + Math.random() * 35) + "vh";
  }});
</script>
</body>
</html>
"""


def colours(hue):
    def css(l, s):
        r, g, b = colorsys.hls_to_rgb(hue, l, s)
        return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))
    return {"light": css(0.68, 0.75), "base": css(0.50, 0.65), "dark": css(0.28, 0.60)}


def write(folder, title, subtitle, hue):
    path = ROOT / folder / "index.html"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(PAGE.format(title=title, subtitle=subtitle, **colours(hue)))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    write("local_www2", "minihub", "Pick a game in the menu. Meanwhile, tap the star!", 0.62)
    for n in range(1, count + 1):
        write("GameItem%d" % n, "Game %d" % n, "This game is coming soon. Tap the star!",
              (n * 0.13) % 1.0)


if __name__ == "__main__":
    main()
