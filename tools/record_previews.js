// Records the menu's preview clips from the web games themselves: each game runs in headless
// Chromium in its demo mode (?demo=1, it plays itself), its canvas is sampled ten times a
// second, cropped to the preview's 3:4 frame and written as an uncompressed YUV4MPEG2 clip
// (4:2:0, full range) to content/videos/<name>.y4m. Run by tools/make_content_previews.sh.
"use strict";

const fs = require("fs");
const path = require("path");
const { launch, sleep } = require("./lib/chromium.js");

const root = path.resolve(__dirname, "..");
const W = 120, H = 160, FPS = 10, FRAMES = 24;
// name, page, top of the crop in page pixels (the crop is the page's width at 3:4).
const clips = [
  ["gemswap", "GameItem1", 90],
  ["hoprun", "GameItem2", 130],
  ["pairs", "GameItem3", 110],
  ["stackup", "GameItem4", 150],
];

const GRAB = (top) => `(() => {
  const src = document.querySelector("canvas");
  const ratio = src.width / window.innerWidth;
  const cropW = src.width, cropH = Math.round(cropW * ${H} / ${W});
  const c = document.createElement("canvas");
  c.width = ${W}; c.height = ${H};
  const g = c.getContext("2d");
  g.imageSmoothingQuality = "high";
  g.drawImage(src, 0, Math.round(${top} * ratio), cropW, cropH, 0, 0, ${W}, ${H});
  const d = g.getImageData(0, 0, ${W}, ${H}).data;
  let s = "";
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return btoa(s);
})()`;

// RGBA to full-range BT.601 Y'CbCr 4:2:0.
function toYuv(rgba) {
  const y = Buffer.alloc(W * H), u = Buffer.alloc((W / 2) * (H / 2)), v = Buffer.alloc((W / 2) * (H / 2));
  const clamp = (x) => Math.max(0, Math.min(255, Math.round(x)));
  for (let j = 0; j < H; j++)
    for (let i = 0; i < W; i++) {
      const p = (j * W + i) * 4;
      y[j * W + i] = clamp(0.299 * rgba[p] + 0.587 * rgba[p + 1] + 0.114 * rgba[p + 2]);
    }
  for (let j = 0; j < H / 2; j++)
    for (let i = 0; i < W / 2; i++) {
      let r = 0, g = 0, b = 0;
      for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        const p = ((j * 2 + dy) * W + i * 2 + dx) * 4;
        r += rgba[p] / 4; g += rgba[p + 1] / 4; b += rgba[p + 2] / 4;
      }
      u[j * (W / 2) + i] = clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
      v[j * (W / 2) + i] = clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
    }
  return Buffer.concat([y, u, v]);
}

async function main() {
  const page = await launch({ width: 360, height: 640 });
  if (!page) throw new Error("needs chromium and node-ws (tools/install-deps.sh)");
  await page.send("Page.enable");
  for (const [name, folder, top] of clips) {
    await page.navigate("file://" + path.join(root, "content", folder, "index.html") + "?demo=1");
    await sleep(2500);
    const parts = [Buffer.from(`YUV4MPEG2 W${W} H${H} F${FPS}:1 Ip A1:1 C420jpeg\n`)];
    for (let n = 0; n < FRAMES; n++) {
      const started = Date.now();
      const rgba = Buffer.from(await page.evaluate(GRAB(top)), "base64");
      parts.push(Buffer.from("FRAME\n"), toYuv(rgba));
      await sleep(Math.max(0, 1000 / FPS - (Date.now() - started)));
    }
    const out = path.join(root, "content", "videos", `${name}.y4m`);
    fs.writeFileSync(out, Buffer.concat(parts));
    console.log(`${out}: ${FRAMES} frames ${W}x${H}`);
  }
  await page.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
