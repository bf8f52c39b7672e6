// Makes the page's folder after each link of minihub-web: copies the page's own files beside
// the program, lists the files of this version (the shell and the content folder's, without
// its art sources), names the version by their contents, and writes the service workers with
// that list (sw.js for the app, games_sw.js for the games' origins) and precache.json.
//   node pack_page.js SOURCE_WEB_DIR OUT_DIR CONTENT_DIR
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const [source, out, content] = process.argv.slice(2);
const PAGE_FILES = ["index.html", "minihub_web.js", "frame.html", "manifest.webmanifest",
                    "icons/icon-32.png", "icons/icon-192.png", "icons/icon-512.png"];
const PROGRAM_FILES = ["minihub-web.js", "minihub-web.wasm", "minihub-web.data"];

function copyIfChanged(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  const bytes = fs.readFileSync(from);
  if (fs.existsSync(to) && fs.readFileSync(to).equals(bytes)) return;
  fs.writeFileSync(to, bytes);
}

function listContent(dir, prefix = "") {
  const files = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
    const relative = prefix + entry.name;
    if (relative === "art") continue;  // the drawings the sprites are made from
    if (entry.isDirectory()) files.push(...listContent(path.join(dir, entry.name), relative + "/"));
    else if (entry.isFile()) files.push(relative);
  }
  return files;
}

for (const file of PAGE_FILES) copyIfChanged(path.join(source, file), path.join(out, file));
const contentFiles = listContent(content).map((f) => "content/" + f);
const shell = ["./", ...PAGE_FILES, ...PROGRAM_FILES];

const version = crypto.createHash("sha256");
for (const file of [...PAGE_FILES, ...PROGRAM_FILES])
  version.update(file).update(fs.readFileSync(path.join(out, file)));
for (const file of contentFiles)
  version.update(file).update(fs.readFileSync(path.join(content, file.slice("content/".length))));
const name = version.digest("hex").slice(0, 16);

function worker(template, files) {
  return fs.readFileSync(path.join(source, template), "utf8")
    .replace("__MINIHUB_VERSION__", name)
    .replace("__MINIHUB_FILES__", JSON.stringify(files));
}
const games = contentFiles
  .map((f) => /^content\/([^/]+)\/index\.html$/.exec(f))
  .filter((m) => m && fs.existsSync(path.join(content, m[1], "index.html")))
  .map((m) => m[1]);
const written = {
  "sw.js": worker("service_worker.js", [...shell, "precache.json", ...contentFiles]),
  "games_sw.js": worker("games_worker.js", contentFiles),
  "precache.json": JSON.stringify({ version: name, games }) + "\n",
};
for (const [file, text] of Object.entries(written)) {
  const to = path.join(out, file);
  if (!fs.existsSync(to) || fs.readFileSync(to, "utf8") !== text) fs.writeFileSync(to, text);
}
console.log(`minihub-web: version ${name}, ${shell.length + contentFiles.length} files`);
