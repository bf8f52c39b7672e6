// The service worker of a game's own origin (built as games_sw.js; registered by frame.html as
// games_sw.js?game=FOLDER). Game pages never share the app's origin, so the app's worker
// cannot keep them: this one keeps the frame, the game's folder and the pages' shared kit of
// one version, so that the game plays offline after the first visit, and keeps whatever else
// the game fetched from the content folder once it has been fetched.
"use strict";

const VERSION = "__MINIHUB_VERSION__";
const FILES = __MINIHUB_FILES__;  // the content folder's files, "content/..."
const game = new URL(self.location).searchParams.get("game") || "";
const CACHE = "minihub-game-" + VERSION;
const base = new URL("./", self.location).href;

function kept(file) {
  return file.startsWith(`content/${game}/`) || file.startsWith("content/webgames/");
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(["frame.html", ...FILES.filter(kept)].map((f) => base + f));
    await self.skipWaiting();  // the frame has no page state to lose
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("minihub-game-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(base)) return;
  const url = new URL(request.url);
  const key = url.origin + url.pathname;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(key);
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok && url.pathname.includes("/content/")) cache.put(key, response.clone());
    return response;
  })());
});
