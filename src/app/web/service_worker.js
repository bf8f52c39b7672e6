// The page's service worker (built as sw.js, with this version's files filled in): it keeps
// the app shell of one version (the page, the program and its packed content, the icons) in a
// cache of its own, so that after the first visit the app starts and plays with the network
// off. (Game pages live on origins of their own, kept by games_sw.js.) A new version installs beside the old
// one and waits: the page offers "New version, tap to reload", and the tap ("activate")
// switches to it; the caches of older versions are then removed.
"use strict";

const VERSION = "__MINIHUB_VERSION__";
const FILES = __MINIHUB_FILES__;  // the shell's paths, relative to this file
const CACHE = "minihub-" + VERSION;
const base = new URL("./", self.location).href;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => base + f))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("minihub-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

// This version's files from its cache (a page's address without its query: index.html?seed=1
// is the shell); anything else (session scripts of the tests) from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(base)) return;
  const url = new URL(request.url);
  const key = request.mode === "navigate" ? url.origin + url.pathname : request.url;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(key, { ignoreSearch: request.mode === "navigate" });
    return cached || fetch(request);
  })());
});
