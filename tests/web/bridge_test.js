// The page bridge in the browser build, in headless Chromium: a new player's first game opens
// without an interstitial and its page, told to go on, runs; its result is paid once (a repeat
// is refused, a message from a window that is no game's is not heard) and reaches the wallet
// back in the menu; on a later launch the page is told to pause while the interstitial covers
// it (and stays held past its wait for a silent host) and to resume once it closes. The app's
// sound switch, off, reaches the game's kit. Exits 77 (skipped) where Chromium or node-ws is
// missing.
// Usage: node bridge_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const { launch, sleep, until } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);
const W = 360, H = 640;
const AD_SHOWN = `getComputedStyle(document.getElementById("ad")).display !== "none"`;
// The shown game's frame (on the game's own origin), and its page's kit inside it.
const GAME = `[...document.querySelectorAll("#views iframe")].find((f) => f.style.display === "block")`;
const KIT = `document.querySelector("iframe").contentWindow.minihub`;

async function main() {
  const page = await launch({ width: W, height: H });
  if (!page) {
    console.log("SKIP: Chromium or node-ws (NODE_PATH=/usr/share/nodejs) not found");
    process.exit(77);
  }
  const server = await serve({ "/": app, "/content/": content });
  const logs = [], errors = [];
  page.on("Runtime.exceptionThrown", (p) => errors.push(p.exceptionDetails.text));
  page.on("Runtime.consoleAPICalled", (p) => {
    const line = p.args.map((a) => a.value || a.description).join(" ");
    if (p.type === "log") logs.push(line);
    if (p.type === "error" || line.startsWith("[error] ")) errors.push(line);
  });
  await page.send("Runtime.enable");
  await page.send("Page.enable");
  const untilLogged = async (line, what, seconds = 20) => {
    for (let i = 0; i < seconds * 10 && !logs.includes(line); i++) await sleep(100);
    if (!logs.includes(line)) throw new Error("timed out: " + what);
  };
  const failures = [];
  const check = (ok, what) => {
    console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
    if (!ok) failures.push(what);
  };
  const paid = "[info] GameResultPayer: Gem Swap pays 70 coins for score 900";
  // What the game page's kit says, evaluated inside its frame; null while there is none.
  const inGame = async (expression) => {
    const src = await page.evaluate(`(() => { const f = ${GAME}; return f ? f.src : null; })()`);
    if (!src) return null;
    return page.evaluateInFrame(src, `(() => { try { return ${expression}; } catch (e) { return null; } })()`)
      .catch(() => null);
  };
  const untilInGame = async (expression, value, what, seconds = 20) => {
    for (let i = 0; i < seconds * 10; i++, await sleep(100))
      if ((await inGame(expression)) === value) return;
    throw new Error("timed out: " + what);
  };
  try {
    await page.navigate(`${server.url}index.html?seed=1`);
    await until(page, "window.minihubFirstFrame !== null", "the first frame");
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
    await inGame(report);
    await untilLogged(paid, "the result to be paid");
    await inGame(report);
    await untilLogged("[warning] GameResultPayer: refused a result from GameItem1 " +
                      "(this game has paid its result already)", "the repeat to be refused");
    check(logs.filter((l) => l === paid).length === 1, "a result is paid once, a repeat refused");

    // The next launch is past the new player's two: it shows the interstitial.
    await page.evaluate(`window.minihubSetPref("GamesLaunched", 2)`);
    await page.send("Input.dispatchKeyEvent", { type: "keyDown", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
    await page.send("Input.dispatchKeyEvent", { type: "keyUp", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
    await until(page, `(${GAME}) === undefined`, "the game to close");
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
      check((await inGame(`${KIT}.isPaused()`)) === true, "the pause held the page past its wait for the host");
    else
      console.log(`(the ad closed after ${Date.now() - shownAt} ms, before the page's wait for its host was over)`);
    const close = await page.evaluate(`(() => {
      const r = document.querySelector("#ad button").getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    })()`);
    await page.click(...close);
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
  if (failures.length) process.exit(1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
