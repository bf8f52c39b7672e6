// Loads every web game of the content folder in headless Chromium at a phone's size and checks
// that it draws, that a mouse click and a touch each change its state, and that it reports no
// error on its console. Exits 77 (skipped) where Chromium or node-ws is missing.
// Usage: node webgames_test.js CONTENT_DIR [SCREENSHOT_DIR]
"use strict";

const fs = require("fs");
const path = require("path");
const { launch, sleep } = require("../../tools/lib/chromium.js");

const content = path.resolve(process.argv[2] || path.join(__dirname, "../../content"));
const shots = process.argv[3];
const W = 360, H = 640;

// Every folder of the content whose index.html runs the games' kit is a game page (the ad
// network's advertiser page is not a game).
const games = fs.readdirSync(content)
  .filter((d) => fs.existsSync(path.join(content, d, "index.html")) &&
                 fs.readFileSync(path.join(content, d, "index.html"), "utf8").includes("webgames/kit.js"))
  .sort();

// How varied the canvas is: the number of distinct colours in a sample of its pixels.
const DRAWN = `(() => {
  const c = document.querySelector("canvas");
  if (!c) return 0;
  const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
})()`;
const STATE = "JSON.stringify(window.game && window.game.snapshot ? window.game.snapshot() : null)";

async function main() {
  const page = await launch({ width: W, height: H });
  if (!page) {
    console.log("SKIP: Chromium or node-ws (NODE_PATH=/usr/share/nodejs) not found");
    process.exit(77);
  }
  const errors = [];
  let current = "";
  page.on("Runtime.exceptionThrown", (p) => errors.push(`${current}: exception ${p.exceptionDetails.exception ? p.exceptionDetails.exception.description : p.exceptionDetails.text}`));
  page.on("Runtime.consoleAPICalled", (p) => {
    if (p.type === "error" || p.type === "warning")
      errors.push(`${current}: console.${p.type} ${p.args.map((a) => a.value || a.description).join(" ")}`);
  });
  page.on("Log.entryAdded", (p) => {
    if (p.entry.level === "error") errors.push(`${current}: ${p.entry.text} ${p.entry.url || ""}`);
  });
  await page.send("Runtime.enable");
  await page.send("Log.enable");
  await page.send("Page.enable");

  const failures = [];
  for (const game of games) {
    current = game;
    const fail = (what) => failures.push(`${game}: ${what}`);
    await page.navigate("file://" + path.join(content, game, "index.html"));
    // Past the first frames and the opening animation (falling gems, the cards' peek),
    // however loaded the machine.
    let colours = 0;
    for (let i = 0; i < 150; i++) {
      const s = JSON.parse(await page.evaluate(STATE));
      colours = await page.evaluate(DRAWN);
      if (s && s.input && colours >= 8) break;
      await sleep(100);
    }
    if (colours < 8) fail(`the canvas is nearly blank (${colours} colours)`);
    const before = await page.evaluate(STATE);
    if (before === "null") fail("no window.game.snapshot()");
    await page.click(W / 2 - 45, H / 2 + 20);
    await sleep(50);
    const afterClick = await page.evaluate(STATE);
    if (afterClick === before) fail(`a click changed nothing: ${before}`);
    await page.touch(W / 2 + 45, H / 2 + 20);
    await sleep(50);
    const afterTouch = await page.evaluate(STATE);
    if (afterTouch === afterClick) fail(`a touch changed nothing: ${afterClick}`);
    if (shots) await page.screenshot(path.join(shots, `${game}.png`));
    console.log(`${game}: ${colours} colours; ${before} -> ${afterClick} -> ${afterTouch}`);
  }
  await page.close();
  for (const e of errors) failures.push(e);
  if (failures.length) {
    console.log("FAILED:\n  " + failures.join("\n  "));
    process.exit(1);
  }
  console.log(`${games.length} games passed`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
