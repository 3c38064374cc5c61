// Keeps the page, the game and its data for play without a network. The
// cache is named after the build (its files' digest, written in by the
// build): a new build installs a cache of its own on the next visit and the
// old one goes.
'use strict';
const CACHE = 'mirkvault-@MIRKVAULT_WEB_VERSION@';
const FILES = [
  './', 'page.css', 'page.js', 'mirkvault.js', 'mirkvault.wasm', 'mirkvault.data',
  'manifest.webmanifest', 'icons/32x32.png', 'icons/128x128.png', 'icons/256x256.png',
];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('mirkvault-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The kept copy first: it is this build's; anything else from the network.
// The page is kept once, as './' (the address a visit opens): a visit to
// index.html by name gets the same copy.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(CACHE)
    .then((c) => c.match(e.request.mode === 'navigate' ? './' : e.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(e.request)));
});
