// Runs every session script of tests/sessions in the browser build, in headless Chromium, and
// diffs each transcript with its .expected, as the native session tests do. Exits 77 (skipped)
// where Chromium or node-ws is missing.
// Sessions named in pending-sessions.txt (one "NAME  reason" a line) are run and reported but
// do not fail the test until the browser build gives their transcript; one that passes is
// reported, so that its line can go.
// Usage: node sessions_test.js BUILD_WEB_APP_DIR CONTENT_DIR [SESSIONS_DIR [NAME...]]
// (SESSIONS_DIR is tests/sessions by default.)
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { launch, launchOrSkip, sleep, within: settle } = require("../../tools/lib/chromium.js");
const { serve } = require("./serve.js");

const [app, content, sessionsArg, ...only] = process.argv.slice(2);
const sessions = sessionsArg || path.join(__dirname, "..", "sessions");

function diff(expected, actual) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "minihub-web-"));
  fs.writeFileSync(path.join(dir, "transcript"), actual);
  try {
    execFileSync("diff", ["-u", expected, path.join(dir, "transcript")]);
    return "";
  } catch (e) {
    return e.stdout.toString();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The sessions the browser build does not pass yet, with the reason.
function pending() {
  const file = path.join(__dirname, "pending-sessions.txt");
  const reasons = new Map();
  if (!fs.existsSync(file)) return reasons;
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const m = /^([\w.-]+)\s+(.*)$/.exec(line.trim());
    if (m && !line.startsWith("#")) reasons.set(m[1], m[2]);
  }
  return reasons;
}

async function main() {
  const known = pending();
  const names = (only.length ? only : fs.readdirSync(sessions)
    .filter((f) => f.endsWith(".session")).map((f) => f.replace(/\.session$/, ""))).sort();
  let page = await launchOrSkip();
  const server = await serve({ "/": app, "/content/": content, "/sessions/": sessions });
  const failures = [];
  // A page whose program never returns cannot even be asked: then Chromium starts again.
  const within = (promise, ms) =>
    settle(promise, ms, () => {
      throw new Error("timeout");
    });
  try {
    for (const name of names) {
      let transcript = null;
      try {
        // A fresh page each time: a new program, as each native session is a new process.
        await within(page.send("Page.enable"), 10000);
        await within(page.navigate(`${server.url}index.html?script=${encodeURIComponent(name)}`), 20000);
        for (let i = 0; i < 600 && transcript === null; i++) {
          if (await within(page.evaluate("window.minihubDone === true"), 60000))
            transcript = await within(page.evaluate("window.minihubTranscript"), 10000);
          else await sleep(100);
        }
      } catch (e) {
        await page.close();
        page = await launch();
      }
      const changes = transcript !== null
        ? diff(path.join(sessions, name + ".expected"), transcript)
        : "no transcript after 60 s\n";
      if (known.has(name)) {
        console.log(`${changes ? "pending" : "PASSES, though pending"} ${name}: ${known.get(name)}`);
        continue;
      }
      console.log(`${changes ? "FAIL" : "ok  "} ${name}`);
      if (changes) failures.push(`${name}: the transcript differs (- expected, + browser)\n${changes}`);
    }
  } finally {
    server.close();
    await page.close();
  }
  if (failures.length) {
    console.log(failures.join("\n"));
    process.exit(1);
  }
  console.log(`${names.length} sessions: the browser's transcripts are the expected ones`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
