// The browser build played in headless Chromium at a phone's size: the menu draws on the
// canvas; tapping a game opens it in an iframe inside the phone's screen, with the interstitial
// of its launch over it until closed with its button; a page in it that goes outside the content
// folder is sent back, and the back key closes it; a drag turns the carousel; touching the shop
// opens it; the store is on IndexedDB and survives a reload. Exits 77 (skipped) where Chromium
// or node-ws is missing.
// Usage: node menu_test.js BUILD_WEB_APP_DIR CONTENT_DIR [SCREENSHOT.png]
"use strict";

const { launchOrSkip, runTest, watchConsole, openApp, closeAd, pressBack, sleep, until,
        GAME_FRAME, AD_SHOWN } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content, screenshot] = process.argv.slice(2);
const W = 360, H = 640;

// A fingerprint of the canvas's pixels, of all of it or of the rows top..bottom.
const PIXELS = (top = 0, bottom = H) => `(() => {
  const c = document.getElementById("screen");
  const d = c.getContext("2d").getImageData(0, ${top}, c.width, ${bottom - top}).data;
  let h = 2166136261, colours = new Set();
  for (let i = 0; i < d.length; i += 4) {
    h = Math.imul(h ^ d[i] ^ (d[i + 1] << 8) ^ (d[i + 2] << 16), 16777619);
    if (i % (4 * 61) === 0) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  }
  return { hash: h >>> 0, colours: colours.size };
})()`;
// The rows of the centred game's name under the carousel, and of the menu's title: nothing
// else moves there while the player does nothing (the timers and the preview are elsewhere).
const NAME_ROWS = [448, 478], TITLE_ROWS = [75, 112];
const SHOWN_FRAME = `(() => {
  const f = ${GAME_FRAME};
  return f ? { src: f.getAttribute("src"), width: f.getBoundingClientRect().width } : null;
})()`;

async function drag(page, from, to) {
  await page.send("Input.dispatchMouseEvent", { type: "mousePressed", x: from[0], y: from[1], button: "left", clickCount: 1 });
  for (let i = 1; i <= 10; i++) {
    const x = from[0] + ((to[0] - from[0]) * i) / 10, y = from[1] + ((to[1] - from[1]) * i) / 10;
    await page.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y, button: "left", buttons: 1 });
    await sleep(16);
  }
  await page.send("Input.dispatchMouseEvent", { type: "mouseReleased", x: to[0], y: to[1], button: "left", clickCount: 1 });
}

runTest(async (check) => {
  const page = await launchOrSkip({ width: W, height: H });
  const server = await serve({ "/": app, "/content/": content });
  const { logs, errors, untilLogged } = await watchConsole(page);
  try {
    const url = `${server.url}index.html?seed=1`;
    await openApp(page, url);
    // A player past a new player's first two games, whose launches show the interstitial.
    await page.evaluate(`window.minihubSetPref("GamesLaunched", 2)`);
    await until(page, "window.minihubStoreSaves > 0", "a save of the store");
    await openApp(page, url, "the first frame after a reload");
    await sleep(1500);  // the menu's opening tweens
    const menu = await page.evaluate(PIXELS());
    check(menu.colours > 20, `the menu draws (${menu.colours} colours)`);
    if (screenshot) await page.screenshot(screenshot);

    // The launch's interstitial shows once one has loaded: the tap waits for that, so that what
    // follows is the same however fast the page started.
    await untilLogged("[ads] interstitial loaded", "the interstitial to load");
    // The carousel's first item is Gem Swap, in the middle of the screen.
    await page.click(180, 350);
    const frame = await until(page, SHOWN_FRAME, "the game's iframe");
    const shown = new URL(frame.src);
    check(/\.localhost$/.test(shown.hostname) && shown.pathname === "/frame.html" &&
          /index\.html$/.test(shown.searchParams.get("page")) && frame.width > 300,
          `a tapped game opens in an iframe of its own origin in the screen (${frame.src})`);
    // A game's launch shows an interstitial over it, which covers the screen until closed.
    await until(page, AD_SHOWN, "the interstitial at the game's launch");
    await closeAd(page);
    check((await page.evaluate(SHOWN_FRAME)) !== null,
          "the interstitial at a game's launch closes with its close button, the game stays");
    // A page that goes outside the content folder is sent back to where it was.
    const game = shown.searchParams.get("page");
    // (Once the game has loaded in its frame.)
    let loaded = false;
    for (let i = 0; i < 200 && !loaded; i++, await sleep(100))
      loaded = await page.evaluateInFrame(frame.src, `(() => { try { return document
        .querySelector("iframe").contentDocument.readyState === "complete"; }
        catch (e) { return false; } })()`).catch(() => false);
    await page.evaluateInFrame(frame.src, `document.querySelector("iframe").contentWindow
      .location.href = location.origin + "/outside.html"`);
    const refused = (l) => l.startsWith("[warning] WebView: refused a navigation to ") &&
                           l.endsWith("/outside.html");
    for (let i = 0; i < 200 && !logs.some(refused); i++) await sleep(100);
    let back = false;
    for (let i = 0; i < 300 && !back; i++, await sleep(100))
      back = await page.evaluateInFrame(frame.src, `(() => { try { return document
        .querySelector("iframe").contentWindow.location.pathname.endsWith("/content/${game}"); }
        catch (e) { return false; } })()`).catch(() => false);
    check(logs.some(refused) && back, `a page that leaves the content folder is refused and sent back (${logs.some(refused) ? "" : "not refused"}${back ? "" : " not back"})`);
    await pressBack(page);
    await until(page, `${SHOWN_FRAME} === null`, "the iframe to close on the back key");
    check(true, "the back key closes the game");
    await sleep(1000);

    // Back from a game the app may show another interstitial (if its pacing allows).
    if (await page.evaluate(AD_SHOWN)) await closeAd(page);

    // The menu opens again with its tweens: the name rows are still once two looks a second
    // apart agree (however slowly a busy machine draws them), and a drag changes them.
    let before = await page.evaluate(PIXELS(...NAME_ROWS)), still = null;
    for (let i = 0; i < 30 && still === null; i++) {
      await sleep(1000);
      const now = await page.evaluate(PIXELS(...NAME_ROWS));
      if (now.hash === before.hash) still = now;
      before = now;
    }
    await drag(page, [300, 350], [80, 350]);
    await sleep(1000);
    const dragged = await page.evaluate(PIXELS(...NAME_ROWS));
    check(still !== null && dragged.hash !== still.hash,
          `a drag turns the carousel to another game${still ? "" : " (the menu never stood still)"}`);

    const title = await page.evaluate(PIXELS(...TITLE_ROWS));
    await page.touch(180, 538);  // Shop, with a finger
    await sleep(1500);
    const shop = await page.evaluate(PIXELS(...TITLE_ROWS));
    const ad = await page.evaluate(AD_SHOWN);
    check(shop.hash !== title.hash || ad, "touching the shop opens it (or the ad before it)");

    // What the player has is written to the store and saved to IndexedDB.
    await until(page, "window.minihubStoreSaves > 0", "a save of the store");
    const stored = await page.evaluate("window.minihubPrefs()");
    await openApp(page, url, "the first frame after a reload");
    const again = await page.evaluate("window.minihubPrefs()");
    const lost = Object.keys(stored).filter((k) => JSON.stringify(again[k]) !== JSON.stringify(stored[k]));
    check(Object.keys(stored).length > 0 && lost.length === 0,
          `the store is kept across a reload (${Object.keys(stored).join(", ")}` +
          `${lost.length ? "; changed or lost: " + lost.join(", ") : ""})`);
    check(errors.length === 0, `no error on the console${errors.length ? ": " + errors.join("; ") : ""}`);
  } finally {
    server.close();
    await page.close();
  }
});
