// Keeps the page working offline: the page's code and the samples are
// cached when the worker is installed, which the page has it be once its
// first screen is shown, and whatever else the page fetches from its
// server the first time it is fetched. Each build of the page has a
// version of its own, written in below when the page is built from a hash
// of its files; a new build's worker caches that build afresh, and once
// active deletes the caches of every other.
const version = '@PAGE_VERSION@';
const cacheName = `velmoq-${version}`;
const pageFiles = [@PAGE_FILES@];

self.addEventListener('install', (event) => {
  // Fetched afresh, not from the browser's cache of the build before.
  const requests = pageFiles.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(requests))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's files come from the cache; the rest is fetched and kept.
async function cachedOrFetched(request) {
  const cache = await caches.open(cacheName);
  const cached = await cache.match(request, { ignoreSearch: true, ignoreVary: true });
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(cachedOrFetched(event.request));
});
