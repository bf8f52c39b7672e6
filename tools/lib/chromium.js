// Headless Chromium driven over the DevTools protocol, for the web games' tests and the tool
// that records their previews. Chromium is found on PATH (chromium, chromium-browser) or at
// $MINIHUB_CHROMIUM; the WebSocket client is Debian's node-ws (NODE_PATH=/usr/share/nodejs).
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

function findChromium() {
  if (process.env.MINIHUB_CHROMIUM) return process.env.MINIHUB_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) {
      /* next */
    }
  }
  return null;
}

function loadWebSocket() {
  try {
    return require("ws");
  } catch (e) {
    try {
      return require("/usr/share/nodejs/ws");
    } catch (e2) {
      return null;
    }
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// `promise`, or after `ms` what `late()` gives (by default undefined). The timer is cleared
// when the promise settles first, so that it never keeps node alive after a test's last line.
function within(promise, ms, late = () => undefined) {
  let timer;
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      try {
        resolve(late());
      } catch (e) {
        reject(e);
      }
    }, ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// Starts Chromium with the flags a sandboxed, offline CI machine needs and returns a page
// session: send(method, params), on(event, handler), openPage() for another page in the same
// browser, close().
async function launch({ width = 360, height = 640 } = {}) {
  const binary = findChromium();
  const WebSocket = loadWebSocket();
  if (!binary || !WebSocket) return null;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "minihub-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--hide-scrollbars", "--mute-audio", `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`, "--remote-debugging-port=0", "about:blank",
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  // Its own process group, so that closing ends its helper processes too.
  const child = spawn(binary, args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));

  const portFile = path.join(profile, "DevToolsActivePort");
  for (let i = 0; i < 600 && !fs.existsSync(portFile); i++) await sleep(50);
  if (!fs.existsSync(portFile)) {
    child.kill("SIGKILL");
    throw new Error("Chromium did not start: " + stderr.slice(-2000));
  }
  await sleep(50);
  const [port, browserPath] = fs.readFileSync(portFile, "utf8").trim().split("\n");
  const socket = new WebSocket(`ws://127.0.0.1:${port}${browserPath}`);
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });

  let nextId = 1;
  const pending = new Map();
  const handlers = new Map();  // session id -> event -> handlers
  socket.on("message", (data) => {
    const msg = JSON.parse(data.toString());
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
    } else if (msg.method) {
      for (const handler of handlers.get(msg.sessionId)?.get(msg.method) || []) handler(msg.params);
    }
  });
  const raw = (method, params = {}, session = null) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      socket.send(JSON.stringify(session ? { id, method, params, sessionId: session } : { id, method, params }));
    });

  // A page: a target of its own in this browser (one profile: the same origin's storage and
  // locks as the others'). The first page's close ends the browser.
  async function openPage(endsBrowser) {
    const { targetId } = await raw("Target.createTarget", { url: "about:blank" });
    const sessionId = (await raw("Target.attachToTarget", { targetId, flatten: true })).sessionId;
    handlers.set(sessionId, new Map());
    const send = (method, params) => raw(method, params, sessionId);
    const frameSessions = new Map();  // frame target -> session (evaluateInFrame)
    await send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: true });
    await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    return {
      send,
      on(event, handler) {
        const events = handlers.get(sessionId);
        if (!events.has(event)) events.set(event, []);
        events.get(event).push(handler);
      },
      async evaluate(expression) {
        const r = await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
        if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
        return r.result.value;
      },
      async navigate(url) {
        const loaded = new Promise((resolve) => this.on("Page.loadEventFired", resolve));
        await send("Page.navigate", { url });
        await within(loaded, 10000);
      },
      async click(x, y) {
        for (const type of ["mousePressed", "mouseReleased"])
          await send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      },
      async touch(x, y) {
        await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
        await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      },
      async screenshot(file) {
        const { data } = await send("Page.captureScreenshot", { format: "png" });
        fs.writeFileSync(file, Buffer.from(data, "base64"));
      },
      // Evaluates in the frame of another origin (its own process) whose address holds `part`.
      async evaluateInFrame(part, expression) {
        const { targetInfos } = await raw("Target.getTargets");
        const target = targetInfos.find((t) => t.type === "iframe" && t.url.includes(part));
        if (!target) throw new Error("no frame at " + part);
        if (!frameSessions.has(target.targetId))
          frameSessions.set(target.targetId, (await raw("Target.attachToTarget",
            { targetId: target.targetId, flatten: true })).sessionId);
        const frame = frameSessions.get(target.targetId);
        const r = await raw("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }, frame);
        if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
        return r.result.value;
      },
      // Another page in the same browser.
      openPage: () => openPage(false),
      async close() {
        handlers.delete(sessionId);
        if (endsBrowser) await closeBrowser();
        else await raw("Target.closeTarget", { targetId }).catch(() => {});
      },
    };
  }

  async function closeBrowser() {
    socket.close();
    const exited = new Promise((resolve) => child.once("exit", resolve));
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch (e) {
      child.kill("SIGKILL");
    }
    await within(exited, 5000);
    // A helper process may still be writing its last file: removing the profile is tidying,
    // never a failure.
    for (let attempt = 0; attempt < 20; attempt++) {
      try {
        fs.rmSync(profile, { recursive: true, force: true });
        break;
      } catch (e) {
        await sleep(100);
      }
    }
  }

  return openPage(true);
}

// Evaluates `expression` in `page` every 100 ms until it is truthy, and returns its value; after
// `seconds` it throws "timed out: WHAT".
async function until(page, expression, what, seconds = 20) {
  for (let i = 0; i < seconds * 10; i++) {
    const value = await page.evaluate(expression);
    if (value) return value;
    await sleep(100);
  }
  throw new Error("timed out: " + what);
}

// What the app's browser tests (tests/web) share.

// launch(), or where Chromium or node-ws is missing the skip line and exit code 77, which CTest
// counts as skipped.
async function launchOrSkip(options) {
  const page = await launch(options);
  if (!page) {
    console.log("SKIP: Chromium or node-ws (NODE_PATH=/usr/share/nodejs) not found");
    process.exit(77);
  }
  return page;
}

// Runs a test: body(check) with check(ok, what) printing "ok  WHAT" or "FAIL WHAT". A failed
// check, or an exception out of body, fails the test (exit code 1).
function runTest(body) {
  const failures = [];
  const check = (ok, what) => {
    console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
    if (!ok) failures.push(what);
  };
  body(check).then(
    () => {
      if (failures.length) process.exit(1);
    },
    (e) => {
      console.error(e);
      process.exit(1);
    });
}

// What a page's console says, from now on: logs (console.log lines), errors (exceptions,
// console.error and the program's "[error]" lines) and warnings (console.warn and "[warning]"
// lines); untilLogged(line, what) waits for a log line. Turns the page's Runtime and Page
// events on.
async function watchConsole(page) {
  const said = { logs: [], errors: [], warnings: [] };
  page.on("Runtime.exceptionThrown", (p) => said.errors.push(p.exceptionDetails.exception
    ? p.exceptionDetails.exception.description : p.exceptionDetails.text));
  page.on("Runtime.consoleAPICalled", (p) => {
    const text = p.args.map((a) => a.value || a.description).join(" ");
    if (p.type === "log") said.logs.push(text);
    if (p.type === "error" || text.startsWith("[error]")) said.errors.push(text);
    if (p.type === "warning" || text.startsWith("[warning]")) said.warnings.push(text);
  });
  await page.send("Runtime.enable");
  await page.send("Page.enable");
  said.untilLogged = async (line, what, seconds = 20) => {
    for (let i = 0; i < seconds * 10 && !said.logs.includes(line); i++) await sleep(100);
    if (!said.logs.includes(line)) throw new Error("timed out: " + what);
  };
  return said;
}

// The app's page (src/app/web), as expressions to evaluate in it: its first frame is drawn; the
// iframe of the game shown (undefined while none); that frame's address (null while none); an ad
// covers the screen.
const FIRST_FRAME = "window.minihubFirstFrame !== null";
const GAME_FRAME =
  `[...document.querySelectorAll("#views iframe")].find((f) => f.style.display === "block")`;
const GAME_FRAME_SRC = `(() => { const f = ${GAME_FRAME}; return f ? f.src : null; })()`;
const AD_SHOWN = `getComputedStyle(document.getElementById("ad")).display !== "none"`;

// Opens the app at url and waits for its first frame.
async function openApp(page, url, what = "the first frame") {
  await page.navigate(url);
  await until(page, FIRST_FRAME, what);
}

// Closes the shown ad with its close button and waits until it is gone.
async function closeAd(page) {
  const close = await page.evaluate(`(() => {
    const r = document.querySelector("#ad button").getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  })()`);
  await page.click(...close);
  await until(page, `!(${AD_SHOWN})`, "the ad to close");
}

// The phone's back key (Escape on the page).
async function pressBack(page) {
  for (const type of ["keyDown", "keyUp"])
    await page.send("Input.dispatchKeyEvent",
                    { type, key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
}

// Evaluates expression in the shown game's frame (on the game's own origin; the game's page is
// the iframe inside it); null while no game is shown or when the expression throws there.
async function inGame(page, expression) {
  const src = await page.evaluate(GAME_FRAME_SRC);
  if (!src) return null;
  return page.evaluateInFrame(src, `(() => { try { return ${expression}; } catch (e) { return null; } })()`)
    .catch(() => null);
}

module.exports = {
  launch, sleep, within, until, findChromium, loadWebSocket,
  launchOrSkip, runTest, watchConsole, openApp, closeAd, pressBack, inGame,
  FIRST_FRAME, GAME_FRAME, GAME_FRAME_SRC, AD_SHOWN,
};
