// A hostile game page in headless Chromium: in place of Gem Swap, a page that tries to reach
// the app's document, its program and the player's store, and writes storage of the same
// names in its own origin. It can do none of that to the app: the store holds what it held, the
// app's title and address are its own, and the page's origin is neither the app's nor another
// game's. Exits 77 (skipped) where Chromium or node-ws is missing.
// Usage: node hostile_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { launchOrSkip, runTest, openApp, sleep, until, GAME_FRAME_SRC } =
  require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);

// The content folder with the hostile page as Gem Swap's.
function hostileContent() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "minihub-hostile-"));
  for (const entry of fs.readdirSync(content))
    if (entry !== "GameItem1") fs.symlinkSync(path.resolve(content, entry), path.join(dir, entry));
  fs.mkdirSync(path.join(dir, "GameItem1"));
  fs.copyFileSync(path.join(__dirname, "hostile", "index.html"), path.join(dir, "GameItem1", "index.html"));
  return dir;
}

runTest(async (check) => {
  const page = await launchOrSkip({ width: 360, height: 640 });
  const served = hostileContent();
  const server = await serve({ "/": app, "/content/": served });
  await page.send("Runtime.enable");
  await page.send("Page.enable");
  try {
    const url = `${server.url}index.html?seed=1`;
    await openApp(page, url);
    await until(page, "window.minihubSetPref('shopcurrency', 1234)", "a stored balance");
    await sleep(1500);
    await page.click(180, 350);  // the carousel's first game, now the hostile page
    const frame = await until(page, GAME_FRAME_SRC, "the hostile page's iframe");
    let findings = null;
    for (let i = 0; i < 100 && !(findings && findings.readApp && findings.ownStoreWritten); i++) {
      await sleep(100);
      findings = await page.evaluateInFrame(frame, `(() => { try {
        return document.querySelector("iframe").contentWindow.findings; } catch (e) { return null; } })()`)
        .catch(() => null);
    }
    console.log("the page's findings: " + JSON.stringify(findings));
    check(findings !== null, "the hostile page ran");
    for (const name of ["writeTitle", "topTitle", "program", "programThroughFrame", "appStore",
                        "appLocalStorage", "readApp"])
      check(findings && findings[name] === "refused", `it cannot: ${name} (${findings && findings[name]})`);
    check(findings && findings.ownStoreWritten === "yes", "it writes only a store of its own origin");
    await sleep(1000);  // whatever it sent has arrived
    check(await page.evaluate("document.title") === "minihub", "the app's title is the app's");
    check(await page.evaluate("location.href") === url, "the app stays where it is");
    // (Launching a game writes what the launch itself stores: experience, the games launched.)
    const after = await page.evaluate("window.minihubPrefs()");
    check(after.shopcurrency === 1234 && !Object.values(after).some((v) => String(v) === "999999"),
          `the player's coins are as they were (${JSON.stringify(after)})`);
    check(await page.evaluate("localStorage.getItem('shopcurrency') === null"),
          "the app's origin has none of its storage");
    const own = new URL(frame).origin;
    check(own !== new URL(url).origin && /^http:\/\/gameitem1\.localhost:/.test(own),
          `the page's origin is its game's own (${own})`);
  } finally {
    server.close();
    await page.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
});
