// Two tabs of the page on one store, in headless Chromium: the first tab has the store and
// saves it to IndexedDB; a second tab shows its values read-only, says why, and what it writes
// never reaches IndexedDB; the first tab keeps the store across a reload. A browser without Web
// Locks is warned of once and saves as before. Exits 77 (skipped) where Chromium or node-ws is
// missing.
// Usage: node tabs_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const { launch, launchOrSkip, runTest, watchConsole, openApp, sleep, until } =
  require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);

// Every file the page's store folder has on IndexedDB, as a fingerprint of its bytes.
const STORED_FILES = `new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result, files = {};
    if (!db.objectStoreNames.contains("FILE_DATA")) return db.close(), resolve(files);
    const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
    cursor.onerror = () => reject(cursor.error);
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return db.close(), resolve(files);
      const bytes = c.value.contents ? new Uint8Array(c.value.contents) : new Uint8Array();
      let h = 2166136261;
      for (const b of bytes) h = Math.imul(h ^ b, 16777619);
      files[c.key] = bytes.length + ":" + (h >>> 0);
      c.continue();
    };
  };
})`;

runTest(async (check) => {
  const first = await launchOrSkip();
  const server = await serve({ "/": app, "/content/": content });
  const url = `${server.url}index.html?seed=1`;
  // Opens the page in `page` (brought to the front: a tab behind draws no frames).
  const play = async (page) => {
    await page.send("Page.bringToFront");
    await openApp(page, url);
  };
  // Stores shopcurrency in the tab in front and waits for it to be saved, or for the moment it
  // would have been (a save follows a write within a second).
  const write = async (page, coins, saved = true) => {
    await page.send("Page.bringToFront");
    const saves = await page.evaluate("window.minihubStoreSaves");
    check(await page.evaluate(`window.minihubSetPref("shopcurrency", ${coins})`),
          `shopcurrency ${coins} is stored`);
    if (saved) await until(page, `window.minihubStoreSaves > ${saves}`, "a save of the store");
    else await sleep(2000);
  };

  let second = null, third = null, firstOpen = true;
  try {
    const firstSaid = await watchConsole(first);
    await play(first);
    check((await first.evaluate("window.minihubStoreLock")) === "held", "the first tab holds the store");
    await write(first, 1234);
    const saved = await first.evaluate(STORED_FILES);
    check(Object.keys(saved).includes("/data/store.db"), "the first tab's store is on IndexedDB");

    second = await first.openPage();
    const secondSaid = await watchConsole(second);
    await play(second);
    check((await second.evaluate("window.minihubStoreLock")) === "elsewhere",
          "the second tab does not get the store");
    const inUse = "[error] Store folder /data is in use by another tab of this page (it holds " +
                  "the lock of /data/store.db); showing its values, changes last for this run only";
    check(secondSaid.errors[0] === inUse, `the second tab says why: ${secondSaid.errors[0]}`);
    check((await second.evaluate("window.minihubPrefs().shopcurrency")) === 1234,
          "the second tab shows the first tab's values");
    // Behind the second tab the first is hidden: the app hears it is paused (and may write, as
    // it does in the background on a phone) and the first tab saves. What the second tab does
    // is compared with IndexedDB once that has settled.
    const settled = await (async () => {
      let last = await first.evaluate(STORED_FILES);
      for (let tries = 0; tries < 10; tries++) {
        await sleep(500);
        const now = await first.evaluate(STORED_FILES);
        if (JSON.stringify(now) === JSON.stringify(last)) return now;
        last = now;
      }
      return last;
    })();
    await write(second, 5, false);
    check((await second.evaluate("window.minihubPrefs().shopcurrency")) === 5,
          "a value the second tab stores lasts for its run");
    await second.evaluate(`window.dispatchEvent(new Event("pagehide"))`);  // as when it goes
    await sleep(1000);
    check((await second.evaluate("window.minihubStoreSaves")) === 0 &&
          JSON.stringify(await second.evaluate(STORED_FILES)) === JSON.stringify(settled),
          "nothing the second tab does reaches IndexedDB");
    const others = secondSaid.errors.filter((e) => e !== inUse && !/read-only: could not save/.test(e));
    check(others.length === 0, `no other error in the second tab${others.length ? ": " + others.join("; ") : ""}`);

    await write(first, 2000);
    check(JSON.stringify(await first.evaluate(STORED_FILES)) !== JSON.stringify(saved),
          "the first tab still saves to IndexedDB");
    await second.close();
    second = null;
    await play(first);  // a reload: the lock goes with the page and comes back with it
    check((await first.evaluate("window.minihubStoreLock")) === "held" &&
          (await first.evaluate("window.minihubPrefs().shopcurrency")) === 2000,
          "after a reload the first tab holds the store, with what it saved");
    check(firstSaid.errors.length === 0, `no error in the first tab${firstSaid.errors.length ? ": " + firstSaid.errors.join("; ") : ""}`);
    await first.close();  // (ends the browser: the profile goes with it)
    firstOpen = false;

    // A browser without Web Locks: every tab saves, as before the lock, and is warned of it.
    third = await launch();
    await third.send("Page.addScriptToEvaluateOnNewDocument", {
      source: `Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });`,
    });
    const thirdSaid = await watchConsole(third);
    await play(third);
    await write(third, 77);
    const warned = thirdSaid.warnings.filter((w) => w.includes("the store cannot be locked"));
    check((await third.evaluate("window.minihubStoreLock")) === "none" && warned.length === 1 &&
          thirdSaid.errors.length === 0,
          `without Web Locks one warning, and the store is saved (${warned.join("; ")})`);
  } finally {
    server.close();
    if (second) await second.close();
    if (firstOpen) await first.close();
    if (third) await third.close();
  }
});
