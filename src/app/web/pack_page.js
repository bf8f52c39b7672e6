// Makes the page's folder after each link of minihub-web: copies the page's own files beside
// the program, gives the program's files and the page's script names with their content's hash
// (served for a year: a new version has new names) and index.html those names and sizes (for
// the loading screen's progress), writes the service workers with this version's files (sw.js
// for the app's shell, games_sw.js with the content folder's for the games' origins) and
// precache.json, and puts a gzip and a brotli copy beside every file the page loads, for the
// server to send as they are.
//   node pack_page.js SOURCE_WEB_DIR OUT_DIR CONTENT_DIR
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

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

// Hashed copies of the files that change with every version, and index.html naming them.
const hashOf = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);
const HASHED = /^(minihub-web|minihub_web)\.[0-9a-f]{12}\.(js|wasm|data)$/;
const names = {};
for (const file of [...PROGRAM_FILES, "minihub_web.js"]) {
  const bytes = fs.readFileSync(path.join(out, file));
  const dot = file.indexOf(".");
  names[file] = `${file.slice(0, dot)}.${hashOf(bytes)}${file.slice(dot)}`;
  const to = path.join(out, names[file]);
  if (!fs.existsSync(to)) fs.writeFileSync(to, bytes);
}
const current = new Set(Object.values(names));
for (const file of fs.readdirSync(out))
  if (HASHED.test(file.replace(/\.(br|gz)$/, "")) && !current.has(file.replace(/\.(br|gz)$/, "")))
    fs.rmSync(path.join(out, file));
const index = fs.readFileSync(path.join(source, "index.html"), "utf8")
  .replace('<script src="minihub_web.js"></script>',
           `<script src="${names["minihub_web.js"]}" data-files='${JSON.stringify({
             "minihub-web.wasm": names["minihub-web.wasm"],
             "minihub-web.data": names["minihub-web.data"] })}' data-sizes='${JSON.stringify({
             "minihub-web.wasm": fs.statSync(path.join(out, "minihub-web.wasm")).size,
             "minihub-web.data": fs.statSync(path.join(out, "minihub-web.data")).size })}'></script>`)
  .replace('<script src="minihub-web.js" async></script>',
           `<script src="${names["minihub-web.js"]}" async></script>`);
const shell = ["./", "index.html", "manifest.webmanifest", "icons/icon-32.png",
               "icons/icon-192.png", "icons/icon-512.png", ...Object.values(names)];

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
  .filter((m) => m)
  .map((m) => m[1]);
const written = {
  "index.html": index,
  "sw.js": worker("service_worker.js", [...shell, "precache.json"]),
  "games_sw.js": worker("games_worker.js", contentFiles),
  "precache.json": JSON.stringify({ version: name, games }) + "\n",
};
for (const [file, text] of Object.entries(written)) {
  const to = path.join(out, file);
  if (!fs.existsSync(to) || fs.readFileSync(to, "utf8") !== text) fs.writeFileSync(to, text);
}

// Precompressed copies, made again only when their file changed.
const COMPRESSED = [...Object.keys(written), "frame.html", "manifest.webmanifest",
                    ...Object.values(names)];
for (const file of COMPRESSED) {
  const from = path.join(out, file);
  const changed = fs.statSync(from).mtimeMs;
  const bytes = fs.readFileSync(from);
  const copies = {
    ".gz": () => zlib.gzipSync(bytes, { level: 9 }),
    ".br": () => zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }),
  };
  for (const [suffix, make] of Object.entries(copies)) {
    const to = from + suffix;
    if (fs.existsSync(to) && fs.statSync(to).mtimeMs >= changed) continue;
    fs.writeFileSync(to, make());
  }
}
const kib = (file) => Math.round(fs.statSync(path.join(out, file)).size / 1024);
console.log(`minihub-web: version ${name}; ` + Object.values(names)
  .map((f) => `${f} ${kib(f)} KiB (br ${kib(f + ".br")})`).join(", "));
