// Keeps the whole page in the browser's cache, so it opens without a
// network after one visit. Each build has its own cache.
const CACHE = "velunis-@VERSION@";
const FILES = @FILES@;

// Fetched past the browser's HTTP cache: a plain static server sends
// Last-Modified and no Cache-Control, and the browser would then take the
// previous build's files as fresh for days and keep them under this name.
self.addEventListener("install", (event) => {
  const requests = FILES.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("velunis-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The cache first; the query (?tail=...) does not make another page.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
