// Figures of the browser build in headless Chromium, printed (never asserted): the time from
// navigation to the first frame drawn, and a session of `wait 36000` (ten hours of game time,
// 2.16 million frames) in the page against the native program, one after the other.
// Usage: node timings.js BUILD_WEB_APP_DIR CONTENT_DIR NATIVE_MINIHUB
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { launch, sleep } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content, native] = process.argv.slice(2);
const SCRIPT = "# options: --scene menu\nwait 36000\nquit\n";

async function main() {
  const page = await launch();
  if (!page) process.exit(77);
  const server = await serve({ "/": app, "/content/": content });
  try {
    await page.send("Page.enable");
    const firsts = [];
    for (let i = 0; i < 5; i++) {
      await page.navigate(`${server.url}index.html?seed=1&run=${i}`);
      let first = null;
      for (let j = 0; j < 300 && first === null; j++) {
        first = await page.evaluate("window.minihubFirstFrame");
        if (first === null) await sleep(20);
      }
      firsts.push(first);
    }
    console.log(`first frame after navigation: ${firsts.map((t) => (t / 1000).toFixed(3)).join(", ")} s`);

    await page.navigate(`${server.url}index.html?script=none`);  // the runtime, without playing
    for (let j = 0; j < 300 && !(await page.evaluate("window.minihubDone")); j++) await sleep(50);
    const browser = await page.evaluate(`(async () => {
      const t = performance.now();
      await window.minihubRunSession("wait", ${JSON.stringify(SCRIPT)});
      return (performance.now() - t) / 1000;
    })()`);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "minihub-timing-"));
    fs.writeFileSync(path.join(dir, "wait.session"), SCRIPT);
    const t = process.hrtime.bigint();
    execFileSync(native, ["--content", content, "--data", path.join(dir, "data"), "--clock",
      "2024-01-15T10:00:00+02:00", "--seed", "1", "--scene", "menu", "--script",
      path.join(dir, "wait.session")], { stdio: "ignore" });
    const nativeSeconds = Number(process.hrtime.bigint() - t) / 1e9;
    fs.rmSync(dir, { recursive: true, force: true });
    console.log(`wait 36000: browser ${browser.toFixed(2)} s, native ${nativeSeconds.toFixed(2)} s ` +
                `(${(browser / nativeSeconds).toFixed(2)}x)`);
  } finally {
    server.close();
    await page.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
