// The site's service worker: every file of the site, under one version, kept in the browser's
// cache, so that the game starts and plays without the network and a page never mixes files of
// two versions. The build fills in the version and the files with their SHA-256
// (cmake/site_version.cmake). A new version is fetched whole and checked before it is kept; it
// then waits until the page says the game is between games (offline.js). Everything else (the
// scripts of ?play=, the Hall's /api/) goes to the network as if there were no worker.
'use strict';

const Version = '@HK_SITE_VERSION@';
const Files = { /* @HK_SITE_FILES@ */ };
const CachePrefix = 'holvikiituri-';
const CacheName = CachePrefix + Version;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

function fileUrl(name) {
  return new URL(name, self.location).href;
}

async function fetchChecked(cache, name) {
  // Past any HTTP cache, which may still hold a file of the version before.
  const response = await fetch(new Request(fileUrl(name), { cache: 'no-cache' }));
  if (!response.ok) throw new Error(name + ': ' + response.status);
  const bytes = await response.clone().arrayBuffer();
  const digest = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (digest !== Files[name]) throw new Error(name + ' is not of version ' + Version);
  await cache.put(fileUrl(name), response);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    try {
      await Promise.all(Object.keys(Files).map((name) => fetchChecked(cache, name)));
    } catch (e) {
      // Half a version is no version: the next visit tries again.
      await caches.delete(CacheName);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CachePrefix) && name !== CacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page asks a waiting version to take over once no game is under way.
self.addEventListener('message', (event) => {
  if (event.data === 'take-version') self.skipWaiting();
});

// The name of a site file that `url` asks for, or null. The folder itself is index.html.
function siteFile(url) {
  const scope = new URL('./', self.location);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  if (url.pathname.startsWith('/api/')) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(Files, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = siteFile(new URL(event.request.url));
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(CacheName);
    return (await cache.match(fileUrl(name))) || fetch(event.request);
  })());
});
