// Keeps one build of the game for offline play. Each build has its own cache (the name holds
// its version): a new build is cached whole while the old one keeps serving, and takes over
// only when no page of the old one is open, so a page never mixes files of two builds.
"use strict";
const CACHE = "bladebloom-@BUILD@";
const FILES = ["./", "index.html", "page.js", "bladebloom.js", "bladebloom.wasm", "bladebloom.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("bladebloom-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
