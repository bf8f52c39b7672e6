// A write the program has acknowledged survives whatever ends the page, in headless Chromium:
// a reload that comes right after it (in the same task, and after a few delays), a closed tab
// and a crashed tab; so does the store account's record of a purchase right before a reload.
// Prints, for each delay, whether the write survived. Exits 77 (skipped) where Chromium or
// node-ws is missing.
// Usage: node saves_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const { launchOrSkip, runTest, openApp, sleep, until, FIRST_FRAME } =
  require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);

runTest(async (check) => {
  // An empty page that keeps the browser (and its profile).
  const browser = await launchOrSkip();
  const server = await serve({ "/": app, "/content/": content });
  const url = `${server.url}index.html?seed=1`;
  const open = async () => {
    const page = await browser.openPage();
    await page.send("Page.enable");
    await page.send("Page.bringToFront");
    await openApp(page, url);
    return page;
  };
  const coins = (page) => page.evaluate("window.minihubPrefs().shopcurrency");

  let page = null;
  try {
    page = await open();
    // Reloads: the write, then the reload after `delay` ms (0: in the same task).
    let value = 100;
    for (const delay of [0, 0, 10, 50, 100, 250, 500, 1000, 2000]) {
      value++;
      const script = delay === 0
        ? `window.minihubSetPref("shopcurrency", ${value}) && (location.reload(), true)`
        : `window.minihubSetPref("shopcurrency", ${value}) &&
           new Promise((r) => setTimeout(() => { location.reload(); r(true); }, ${delay}))`;
      const loaded = new Promise((resolve) => page.on("Page.loadEventFired", resolve));
      check(await page.evaluate(script).catch(() => true), `shopcurrency ${value} is stored`);
      await loaded;
      await until(page, FIRST_FRAME, "the first frame after a reload");
      const after = await coins(page);
      check(after === value, `a write ${delay} ms before a reload survives it (${after})`);
    }

    // A closed tab, at once after the write.
    value++;
    check(await page.evaluate(`window.minihubSetPref("shopcurrency", ${value})`),
          `shopcurrency ${value} is stored`);
    await page.close();
    page = await open();
    check((await coins(page)) === value, `a write right before the tab closes survives it`);

    // A crashed tab.
    value++;
    check(await page.evaluate(`window.minihubSetPref("shopcurrency", ${value})`),
          `shopcurrency ${value} is stored`);
    // (The crash never answers, and the crashed page's close may not either.)
    await Promise.race([page.send("Page.crash").catch(() => {}), sleep(2000)]);
    await Promise.race([page.close(), sleep(2000)]);
    page = await open();
    check((await coins(page)) === value, `a write right before the tab crashes survives it`);

    // A purchase right before a reload: the store's account file (beside the store, saved as
    // late) must not forget it, or the next purchase gets the same transaction id, which the
    // app has marked paid, and pays nothing. The shop's first coin pack is at (63, 165).
    const account = `(() => { try { return JSON.parse(FS.readFile("/data/store-account.json",
      { encoding: "utf8" })).nextTransaction; } catch (e) { return 1; } })()`;
    const shop = async () => {
      await openApp(page, `${server.url}index.html?seed=1&scene=store`, "the shop's first frame");
      await sleep(1500);  // the store connects and the buttons show their prices
    };
    // Polls `expression` in the page until it holds, or for `seconds`; whether it held.
    const held = async (expression, seconds) => {
      for (let i = 0; i < seconds * 20; i++, await sleep(50))
        if (await page.evaluate(expression).catch(() => true)) return true;
      return false;
    };
    await shop();
    const before = await coins(page);
    const next = await page.evaluate(account);
    await page.click(63, 165);
    const reloaded = new Promise((resolve) => page.on("Page.loadEventFired", resolve));
    check(await held(`window.minihubPrefs().shopcurrency === ${before + 50000} &&
                      (location.reload(), true)`, 10), "a coin pack is bought and paid");
    await reloaded;
    await until(page, FIRST_FRAME, "the first frame after a reload");
    await shop();
    const after = await page.evaluate(account);
    check(after === next + 1, `the store's account keeps a purchase right before a reload ` +
                              `(next transaction ${after}, ${next + 1} expected)`);
    await page.click(63, 165);
    check(await held(`window.minihubPrefs().shopcurrency === ${before + 100000}`, 10),
          `the next purchase is paid too (${await coins(page)}, ${before + 100000} expected)`);

    // The journal and the account's copy go once a save has landed.
    await until(page, `Object.keys(localStorage).every((k) => !k.startsWith("minihub journal") &&
                                                        !k.startsWith("minihub account"))`,
                "the journal emptied by a save", 10);
    check(true, "the journal and the account's copy are emptied once the store is saved");
  } finally {
    server.close();
    if (page) await page.close();
    await browser.close();
  }
});
