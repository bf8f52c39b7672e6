// A tiny static server on 127.0.0.1 for the browser build: the page and its program from the
// build folder, content/ from the content folder and sessions/ from tests/sessions.
//   node serve.js BUILD_WEB_APP_DIR [CONTENT_DIR] [SESSIONS_DIR] [PORT]   (prints the address)
// or require("./serve.js").serve({ "/": dir, "/content/": dir, ... }) -> { url, close() }.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
  ".jpg": "image/jpeg", ".svg": "image/svg+xml", ".css": "text/css", ".wav": "audio/wav",
  ".ogg": "audio/ogg", ".flac": "audio/flac", ".session": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
};

// A file of one version, named by its content's hash (minihub-web.0123456789ab.wasm).
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

// Maps a request path to a file under the longest matching prefix; null when it would leave
// that folder (a "..", an encoded slash) or names nothing.
function resolve(roots, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath.split("?")[0]);
  } catch (e) {
    return null;
  }
  if (decoded.includes("\0")) return null;
  const prefix = Object.keys(roots)
    .filter((p) => decoded.startsWith(p))
    .sort((a, b) => b.length - a.length)[0];
  if (!prefix) return null;
  const root = fs.realpathSync(roots[prefix]);
  let file = path.resolve(root, "." + path.sep + decoded.slice(prefix.length));
  try {
    file = fs.realpathSync(file);
    if (fs.statSync(file).isDirectory()) file = fs.realpathSync(path.join(file, "index.html"));
  } catch (e) {
    return null;
  }
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

function serve(roots, port = 0) {
  const server = http.createServer((request, response) => {
    const file = request.method === "GET" || request.method === "HEAD"
      ? resolve(roots, request.url) : null;
    if (!file) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
      return;
    }
    // As a static host serves the page: a file's precompressed copy (FILE.br, FILE.gz) where the
    // browser takes it, and files named by their content's hash kept for a year.
    const accepted = String(request.headers["accept-encoding"] || "");
    const encoding = [["br", ".br"], ["gzip", ".gz"]].find(([name, suffix]) =>
      new RegExp(`\\b${name}\\b`).test(accepted) && fs.existsSync(file + suffix));
    const sent = encoding ? file + encoding[1] : file;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": fs.statSync(sent).size,
      "Cache-Control": HASHED.test(path.basename(file)) ? "public, max-age=31536000, immutable"
                                                         : "no-cache",
      "Vary": "Accept-Encoding",
    };
    if (encoding) headers["Content-Encoding"] = encoding[0];
    response.writeHead(200, headers);
    if (request.method === "HEAD") return response.end();
    fs.createReadStream(sent).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () =>
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        // Down at once, open connections too: what the page has not kept, it cannot reach.
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      }));
  });
}

if (require.main === module) {
  // A number among the arguments is the port; the folders keep their order.
  const args = process.argv.slice(2);
  const port = Number(args.find((a) => /^\d+$/.test(a)) || 8000);
  const [app, content, sessions] = args.filter((a) => !/^\d+$/.test(a));
  if (!app) {
    console.error("usage: node serve.js BUILD_WEB_APP_DIR [CONTENT_DIR] [SESSIONS_DIR] [PORT]");
    process.exit(2);
  }
  const roots = { "/": app };
  // The build's content/ is a link out of its folder: it is served as a folder of its own.
  const beside = path.join(app, "content");
  if (content || fs.existsSync(beside)) roots["/content/"] = content || beside;
  // index.html?script=NAME reads sessions/NAME.session: the repository's own by default.
  roots["/sessions/"] = sessions || path.join(__dirname, "..", "sessions");
  serve(roots, port)
    .then(({ url }) => console.log(`minihub: serving ${url}`))
    .catch((e) => {
      if (e.code !== "EADDRINUSE" && e.code !== "EACCES") throw e;
      const why = e.code === "EADDRINUSE" ? "is in use" : "is not ours to take";
      console.error(`minihub: port ${port} ${why}; give another as the last argument, e.g.`);
      console.error(`  node ${path.relative(process.cwd(), __filename)} ${app} ${port === 8000 ? 8001 : 8000}`);
      process.exit(1);
    });
}

module.exports = { serve, resolve };
