// The page's phone habits, in headless Chromium: the loading screen shows the download's
// progress and gives way to the app at its first frame (and says so when the program cannot be
// downloaded); a hidden page holds the game and the app hears the pause, and both go on when it
// is shown again, except that a game held by an ad stays held until the ad closes. Exits 77
// (skipped) where Chromium or node-ws is missing.
// Usage: node phone_test.js BUILD_WEB_APP_DIR CONTENT_DIR
"use strict";

const { launch, launchOrSkip, runTest, watchConsole, closeAd, pressBack, inGame, sleep, until,
        FIRST_FRAME, GAME_FRAME, AD_SHOWN } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content] = process.argv.slice(2);
const KIT = `document.querySelector("iframe").contentWindow.minihub`;
// Every value the loading screen's bar takes, from the page's start.
const WATCH_PROGRESS = `window.progressSeen = [];
new MutationObserver(() => {
  const bar = document.getElementById("progress");
  if (bar) window.progressSeen.push(Number(bar.value));
}).observe(document, { subtree: true, attributes: true, attributeFilter: ["value"] });`;

runTest(async (check) => {
  const page = await launchOrSkip();
  const server = await serve({ "/": app, "/content/": content });
  const { logs, errors, untilLogged } = await watchConsole(page);
  let broken = null, other = null;
  try {
    // A phone's network: the download takes a while, in many pieces.
    await page.send("Network.enable");
    await page.send("Network.emulateNetworkConditions",
                    { offline: false, latency: 40, downloadThroughput: 1.5e6, uploadThroughput: 5e5 });
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: WATCH_PROGRESS });
    await page.navigate(`${server.url}index.html?seed=1`);
    check(await page.evaluate(`document.getElementById("loading") !== null`),
          "the loading screen shows while the app downloads");
    await until(page, FIRST_FRAME, "the first frame", 60);
    const seen = await page.evaluate("window.progressSeen");
    const rising = seen.every((v, i) => i === 0 || v >= seen[i - 1]);
    check(rising && seen.some((v) => v > 0 && v < 90) && seen[seen.length - 1] >= 90,
          `its bar rises through the download to the start (${[...new Set(seen)].join(" ")})`);
    check(await page.evaluate(`document.getElementById("loading") === null && window.minihubLoading === "done"`),
          "it gives way to the app at the first frame");
    await page.send("Network.emulateNetworkConditions",
                    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    // Hidden: the game is held and the app hears it; shown again, both go on.
    const untilInGame = async (expression, value, what, seconds = 20) => {
      for (let i = 0; i < seconds * 10; i++, await sleep(100))
        if ((await inGame(page, expression)) === value) return true;
      throw new Error("timed out: " + what);
    };
    const resumes = () => logs.filter((l) => l === "[info] VelkinConnect!").length;
    await untilLogged("[ads] interstitial loaded", "the interstitial to load");
    await sleep(1500);
    await page.click(180, 350);  // Gem Swap: a new player's first game, without an ad
    await untilInGame(`${KIT}.isPaused()`, false, "the game to go on");
    other = await page.openPage();
    await other.send("Page.bringToFront");
    check(await page.evaluate("document.hidden"), "another tab in front hides the page");
    const before = resumes();
    check(await untilInGame(`${KIT}.isPaused()`, true, "the game to be held"), "a hidden page holds the game");
    await page.send("Page.bringToFront");
    check(await untilInGame(`${KIT}.isPaused()`, false, "the game to go on"), "shown again, the game goes on");
    for (let i = 0; i < 50 && resumes() === before; i++) await sleep(100);
    check(resumes() === before + 1, "the app hears the pause and the resume (its resume work runs once)");

    // A game held by an ad stays held when the page comes back, until the ad closes.
    await page.evaluate(`window.minihubSetPref("GamesLaunched", 2)`);
    await pressBack(page);
    await until(page, `(${GAME_FRAME}) === undefined`, "the game to close");
    await sleep(1500);
    await page.click(180, 390);  // the reward popup's OK
    await sleep(500);
    await page.click(180, 350);
    await until(page, AD_SHOWN, "the interstitial at the launch");
    await untilInGame(`${KIT}.isPaused()`, true, "the game to be held by the ad");
    await other.send("Page.bringToFront");
    await sleep(500);
    await page.send("Page.bringToFront");
    await sleep(1000);
    check((await inGame(page, `${KIT}.isPaused()`)) === true && (await page.evaluate(AD_SHOWN)),
          "shown again under the ad, the game stays held");
    await closeAd(page);
    check(await untilInGame(`${KIT}.isPaused()`, false, "the game to go on"),
          "it goes on once the ad closes");
    check(errors.length === 0, `no error on the console${errors.length ? ": " + errors.join("; ") : ""}`);

    // The program cannot be downloaded: the loading screen says so and stays.
    broken = await launch();
    await broken.send("Page.enable");
    broken.on("Fetch.requestPaused", (p) =>
      broken.send("Fetch.failRequest", { requestId: p.requestId, errorReason: "Failed" }).catch(() => {}));
    await broken.send("Fetch.enable", { patterns: [{ urlPattern: "*minihub-web.*.wasm*" }] });
    await broken.navigate(`${server.url}index.html?seed=1`);
    const said = await until(broken, `(() => {
      const s = document.getElementById("status");
      return s && /could not/.test(s.textContent) && s.textContent;
    })()`, "the loading screen to say the app could not load");
    check(said === "The app could not be loaded (see the console)." &&
          (await broken.evaluate(`document.getElementById("loading") !== null && window.minihubFirstFrame === null`)),
          `without its program the loading screen says so: ${said}`);
  } catch (e) {
    check(false, e.message);
  } finally {
    server.close();
    if (broken) await broken.close();
    if (other) await other.close().catch(() => {});
    await page.close();
  }
});
