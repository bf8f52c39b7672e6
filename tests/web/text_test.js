// The canvas draws every label's text where the program laid it out: for every label of every
// shipped scene (content/scenes), shown or not, each line's width as the canvas measures it in
// the app's font is the width the shared text layout gave it, within half a pixel, at two phone
// sizes and at a phone's pixel ratio of 3. The window is held to the same (the window test
// EveryShippedLabelDrawsAtTheWidthItIsLaidOutAt), so the two place the same text in the same
// boxes. Exits 77 (skipped) where Chromium or node-ws is missing.
// Usage: node text_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const fs = require("fs");
const path = require("path");
const { launchOrSkip, openApp } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);
const SIZES = [[360, 640, 1], [390, 844, 1], [390, 844, 3]];

async function main() {
  const scenes = fs.readdirSync(path.join(content, "scenes"))
    .filter((f) => f.endsWith(".json")).map((f) => f.slice(0, -5)).sort();
  const server = await serve({ "/": app, "/content/": content });
  const failures = [];
  try {
    for (const [width, height, ratio] of SIZES) {
      const page = await launchOrSkip({ width, height });
      await page.send("Emulation.setDeviceMetricsOverride",
                      { width, height, deviceScaleFactor: ratio, mobile: true });
      await page.send("Page.enable");
      let lines = 0, worst = 0;
      for (const scene of scenes) {
        await openApp(page, `${server.url}index.html?seed=1&scene=${scene}`,
                      `the first frame of ${scene}`);
        const face = await page.evaluate(
          `document.fonts.check('bold 20px "Minihub Sans"') && document.fonts.check('20px "Minihub Sans"')`);
        if (!face) failures.push(`${scene} at ${width}x${height}: the app's font is not loaded`);
        for (const label of await page.evaluate("window.minihubTextBoxes()")) {
          for (const line of label.lines) {
            const off = Math.abs(line.drawn - line.width);
            worst = Math.max(worst, off);
            lines++;
            if (off > 0.5)
              failures.push(`${scene} at ${width}x${height}x${ratio}: ${label.path} "${line.text}" ` +
                            `(${label.bold ? "bold " : ""}${label.size.toFixed(2)} px) laid out ` +
                            `${line.width.toFixed(2)} wide, drawn ${line.drawn.toFixed(2)}`);
          }
        }
      }
      console.log(`${width}x${height} at ${ratio}x: ${lines} lines of ${scenes.length} scenes, ` +
                  `widths at most ${worst.toFixed(3)} px from the layout`);
      if (lines < 100) failures.push(`${width}x${height}: only ${lines} lines laid out`);
      await page.close();
    }
  } finally {
    server.close();
  }
  for (const f of failures) console.log("FAIL " + f);
  console.log(failures.length ? `${failures.length} failed` : "ok");
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
