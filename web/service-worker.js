// Keeps the page, the WebAssembly and ROVURUVA.EXE on the device, so that the intro starts
// without a network after the first visit. The build writes the cache's name (the version and
// a hash of every file the page is made of) and the list of files in place of the two marks
// below: a new build is a new cache, and the old one goes once the new one is in place.
'use strict';

const CacheName = 'rovuruva-@ROVURUVA_SITE_VERSION@';
const Files = [@ROVURUVA_SITE_FILES@];

self.addEventListener('install', (event) => {
  // Fetched as any request of the page's would be, so what the browser holds already is
  // taken from there rather than from the network again.
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('rovuruva-') && name !== CacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache, whatever the address's query (seed, card, press)
// or fragment (a moment of the run); the page itself whatever its address in the folder
// (./, index.html); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(request.mode === 'navigate' ? 'index.html' : request, { ignoreSearch: true }))
    .then((found) => found || fetch(request)));
});
