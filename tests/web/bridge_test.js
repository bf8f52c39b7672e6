// The page bridge in the browser build, in headless Chromium: a new player's first game opens
// without an interstitial and its page, told to go on, runs; its result is paid once (a repeat
// is refused, a message from a window that is no game's is not heard) and reaches the wallet
// back in the menu; on a later launch the page is told to pause while the interstitial covers
// it (and stays held past its wait for a silent host) and to resume once it closes. The app's
// sound switch, off, reaches the game's kit. Exits 77 (skipped) where Chromium or node-ws is
// missing.
// Usage: node bridge_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const { launchOrSkip, runTest, watchConsole, openApp, closeAd, pressBack, inGame, sleep, until,
        GAME_FRAME, AD_SHOWN } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);
const W = 360, H = 640;
// The shown game's page's kit, inside its frame.
const KIT = `document.querySelector("iframe").contentWindow.minihub`;

runTest(async (check) => {
  const page = await launchOrSkip({ width: W, height: H });
  const server = await serve({ "/": app, "/content/": content });
  const { logs, errors, untilLogged } = await watchConsole(page);
  const paid = "[info] GameResultPayer: Gem Swap pays 70 coins for score 900";
  const untilInGame = async (expression, value, what, seconds = 20) => {
    for (let i = 0; i < seconds * 10; i++, await sleep(100))
      if ((await inGame(page, expression)) === value) return;
    throw new Error("timed out: " + what);
  };
  try {
    await openApp(page, `${server.url}index.html?seed=1`);
    await untilLogged("[ads] interstitial loaded", "the interstitial to load");
    await sleep(1500);
    const coins = (await page.evaluate("window.minihubPrefs()")).shopcurrency;

    await page.click(287, 30);  // the sound switch: off
    await until(page, `window.minihubPrefs().SoundVolumeController_isOn === 0`, "the switch off");
    await page.click(180, 350);  // Gem Swap
    await untilInGame(`${KIT}.isPaused()`, false, "the game's page to be told to go on");
    check(!(await page.evaluate(AD_SHOWN)), "a new player's first game opens without an interstitial");
    await untilInGame(`${KIT}.soundOn()`, false, "the game's page to hear the switch is off");
    check(true, "the game's page hears the app's sound switch (off)");

    // Only the game's own window is heard; the game pays once, after a few seconds of play.
    await page.evaluate(`window.postMessage(JSON.stringify({type: "result", score: 900, won: false}), "*")`);
    await sleep(6000);
    check(!logs.some((l) => l.startsWith("[info] GameResultPayer:")),
          "a result from a window that is no game's is not heard");
    const report = `(${KIT}.reportResult({score: 900, won: false}), true)`;
    await inGame(page, report);
    await untilLogged(paid, "the result to be paid");
    await inGame(page, report);
    await untilLogged("[warning] GameResultPayer: refused a result from GameItem1 " +
                      "(this game has paid its result already)", "the repeat to be refused");
    check(logs.filter((l) => l === paid).length === 1, "a result is paid once, a repeat refused");

    // The next launch is past the new player's two: it shows the interstitial.
    await page.evaluate(`window.minihubSetPref("GamesLaunched", 2)`);
    await pressBack(page);
    await until(page, `(${GAME_FRAME}) === undefined`, "the game to close");
    await until(page, `window.minihubPrefs().shopcurrency === ${coins + 70}`, "the coins in the wallet");
    check(true, `the paid coins reach the wallet in the menu (${coins} + 70)`);
    await sleep(1500);
    await page.click(180, 390);  // the reward popup's OK
    await sleep(500);
    await untilLogged("[ads] interstitial loaded", "the interstitial to load");
    // What the app tells the pages, as it goes to their frames.
    await page.evaluate(`(() => {
      window.toPages = [];
      const post = Module.minihubHost.viewPost;
      Module.minihubHost.viewPost = (id, json) => { window.toPages.push(json); post(id, json); };
    })()`);
    await page.click(180, 350);
    await until(page, AD_SHOWN, "the interstitial at the launch");
    await untilInGame(`${KIT}.isPaused()`, true, "the game's page to be held");
    const shownAt = Date.now();
    check(true, "the game is held while the interstitial covers it");
    await until(page, "window.toPages.length > 0", "the host's word to the page");
    // (The sound switch's state, which the page also hears at hello, is not of this check.)
    const told = (await page.evaluate("window.toPages")).filter((m) => JSON.parse(m).type !== "sound");
    check(told.length === 1 && told[0] === '{"type":"pause"}',
          `the page was told to pause (${JSON.stringify(told)})`);
    // A page that heard nothing from its host would go on by itself after 2 s.
    await sleep(2500);
    if (await page.evaluate(AD_SHOWN))
      check((await inGame(page, `${KIT}.isPaused()`)) === true, "the pause held the page past its wait for the host");
    else
      console.log(`(the ad closed after ${Date.now() - shownAt} ms, before the page's wait for its host was over)`);
    await closeAd(page);
    await untilInGame(`${KIT}.isPaused()`, false, "the game's page to go on");
    check(true, "the game goes on once the interstitial closes");
    check((await page.evaluate("window.toPages")).slice(-1)[0] === '{"type":"resume"}',
          "the page was told to resume");
    check(errors.length === 0, `no error on the console${errors.length ? ": " + errors.join("; ") : ""}`);
  } catch (e) {
    check(false, e.message);
  } finally {
    server.close();
    await page.close();
  }
});
