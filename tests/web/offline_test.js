// The page as an installed app in headless Chromium: it is installable (a manifest with its
// icons, a service worker), and after one visit it starts and plays a game with the server
// gone. Exits 77 (skipped) where Chromium or node-ws is missing.
// Usage: node offline_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const { launchOrSkip, runTest, openApp, closeAd, sleep, until, FIRST_FRAME, GAME_FRAME_SRC,
        AD_SHOWN } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);

runTest(async (check) => {
  const page = await launchOrSkip({ width: 360, height: 640 });
  const server = await serve({ "/": app, "/content/": content });
  await page.send("Runtime.enable");
  await page.send("Page.enable");
  try {
    const url = `${server.url}index.html?seed=1`;
    await openApp(page, url);
    const { installabilityErrors: errors } = await page.send("Page.getInstallabilityErrors");
    check(errors.length === 0, `installable${errors.length ? ": " + JSON.stringify(errors) : ""}`);
    const { url: manifest } = await page.send("Page.getAppManifest");
    check(/manifest\.webmanifest$/.test(manifest), `a manifest (${manifest})`);

    // The app's worker has this version; each game's origin has its own worker.
    await until(page, "navigator.serviceWorker.controller !== null", "the service worker", 60);
    await until(page, `fetch("precache.json").then((r) => r.json()).then((list) =>
      window.minihubGamesWarm === list.games.length)`, "the games' workers", 120);
    server.close();

    await page.navigate(url);
    await until(page, FIRST_FRAME, "the first frame offline", 60);
    check(true, "with the server gone, a reload starts the app");
    await sleep(1500);  // the menu's opening tweens
    await page.click(180, 350);  // Gem Swap, the carousel's first game
    const frame = await until(page, GAME_FRAME_SRC, "the game's iframe offline");
    if (await until(page, AD_SHOWN, "the launch's interstitial", 10).catch(() => false))
      await closeAd(page);
    let canvas = false;
    for (let i = 0; i < 100 && !canvas; i++, await sleep(100))
      canvas = await page.evaluateInFrame(frame, `(() => { try {
          const game = document.querySelector("iframe").contentDocument;
          return game.readyState === "complete" && !!game.querySelector("canvas"); }
        catch (e) { return false; } })()`).catch(() => false);
    check(canvas, "and a game opens and draws, offline");
  } finally {
    server.close();
    await page.close();
  }
});
