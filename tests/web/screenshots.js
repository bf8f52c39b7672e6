// The README's browser screenshots: the menu in headless Chromium at four phone and tablet
// sizes (CSS pixels), each a fresh player whose chests are ready.
// Usage: node screenshots.js BUILD_WEB_APP_DIR CONTENT_DIR OUT_DIR   (writes browser-WxH.png)
"use strict";

const path = require("path");
const { launch, sleep, until } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const SIZES = [[360, 640], [390, 844], [412, 915], [768, 1024]];

async function main() {
  const [app, content, out] = process.argv.slice(2);
  const server = await serve({ "/": app, "/content/": content });
  try {
    for (const [width, height] of SIZES) {
      const page = await launch({ width, height });
      if (!page) {
        console.log("SKIP: Chromium or node-ws (NODE_PATH=/usr/share/nodejs) not found");
        process.exit(77);
      }
      await page.send("Page.enable");
      await page.navigate(`${server.url}index.html?seed=1`);
      await until(page, "window.minihubFirstFrame !== null", "the first frame");
      await sleep(2500);  // the previews and pictures in, the chests' glow at rest
      const file = path.join(out, `browser-${width}x${height}.png`);
      await page.screenshot(file);
      console.log(file);
      await page.close();
    }
  } finally {
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
