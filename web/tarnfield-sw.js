// The page's service worker: keeps one whole build of the page (the page, script, game, data, manifest and
// icons) in a cache named after that build, so that after one visit the game starts without a network.
// The build writes the version (a hash of the files), the file list and each file's SHA-256 in place of the
// markers below; a new build is a new worker, found by the browser's update check on a visit.
//
// A build never mixes with another:
// - a new worker fetches its whole set into its own cache before it takes over, and checks each file
//   against the digest it was stamped with (a server that has moved on, or a failed fetch, fails the
//   install and leaves the old build in place);
// - every page is served all its files from the build its page came from, which the worker notes when it
//   serves the page, so a page loaded before an update keeps its build to the end and the next load takes
//   the new one;
// - a build's cache goes once no open page uses it, and only a newer build's worker deletes it.
'use strict';

const Version = '@VERSION@';
const Files = @FILES@;
const Digests = @DIGESTS@;
const Prefix = 'tarnfield-';
const Cache = Prefix + Version;
const Page = Files[0];
const Script = Files[1];
// The worker's notes, in a cache of their own: "page/<client id>" holds the cache name of the build that
// page came from ("network" for a page this worker did not hold), "build/<cache name>" the time that build
// was installed here.
const Notes = Prefix + 'notes';
const Network = 'network';

const scoped = (name) => new URL(name, self.registration.scope).href;
const note = (kind, key) => scoped('.tarnfield/' + kind + '/' + encodeURIComponent(key));
const noteKey = (request) => decodeURIComponent(request.url.slice(request.url.lastIndexOf('/') + 1));
const cached = new Set(Files.map(scoped));

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  return Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      // The install time goes first: an older worker still serving pages meanwhile sees a newer build and
      // leaves its cache alone.
      const notes = await caches.open(Notes);
      await notes.put(note('build', Cache), new Response(String(Date.now())));
      const cache = await caches.open(Cache);
      try {
        await Promise.all(
          Files.map(async (name) => {
            // Checked with the server, never taken unchecked from the browser's HTTP cache (an unchanged
            // file is not sent again).
            const response = await fetch(new Request(scoped(name), { cache: 'no-cache' }));
            if (!response.ok) throw new Error(name + ': ' + response.status);
            if ((await digest(response)) !== Digests[name]) throw new Error(name + ' is not the one of build ' + Version);
            await cache.put(scoped(name), response);
          }),
        );
      } catch (error) {
        await caches.delete(Cache);
        await notes.delete(note('build', Cache));
        throw error;
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(forgetUnused());
});

// Deletes the caches of older builds no open page uses, and the notes of pages that are gone. The page
// being loaded (`loading`) is not among the open ones yet: its note stays.
async function forgetUnused(loading) {
  const open = new Set((await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).map((c) => c.id));
  if (loading) open.add(loading);
  // The caches before the notes: a build being installed has its note written before its cache is made.
  const names = await caches.keys();
  const notes = await caches.open(Notes);
  const used = new Set([Cache]);
  const installed = new Map();
  for (const request of await notes.keys()) {
    const text = await (await notes.match(request))?.text();
    if (text === undefined) continue;
    const key = noteKey(request);
    if (request.url.includes('/.tarnfield/build/')) installed.set(key, Number(text));
    else if (open.has(key)) used.add(text);
    else await notes.delete(request);
  }
  const mine = installed.get(Cache) ?? 0;
  for (const name of names) {
    if (!name.startsWith(Prefix) || name === Notes || used.has(name)) continue;
    // A build installed after this one is a newer one (maybe installing right now): not ours to delete.
    if ((installed.get(name) ?? 0) > mine) continue;
    await caches.delete(name);
    await notes.delete(note('build', name));
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const navigation = request.mode === 'navigate';
  if (navigation && (url.href === self.registration.scope || url.href === scoped('index.html'))) url.href = scoped(Page);
  if (!cached.has(url.href)) return;
  event.respondWith(navigation ? servePage(event, url.href) : serveFile(event, url.href));
});

// A page load takes this build and notes it for the page's own requests that follow. A page this build
// does not hold (its cache was cleared by the browser) comes from the network, and so do its files.
async function servePage(event, href) {
  const response = await (await caches.open(Cache)).match(href);
  const id = event.resultingClientId;
  if (id) await (await caches.open(Notes)).put(note('page', id), new Response(response ? Cache : Network));
  event.waitUntil(forgetUnused(id));
  return response ?? fetch(event.request);
}

// A page's file comes from the build its page came from, never from another one.
async function serveFile(event, href) {
  let name = Cache;
  if (event.clientId) {
    const noted = await (await caches.open(Notes)).match(note('page', event.clientId));
    if (noted) name = await noted.text();
  }
  const response = name !== Network && (await caches.has(name)) ? await (await caches.open(name)).match(href) : null;
  // By the time a page asks for its script the page it replaced is gone, and with it maybe the last user
  // of an older build.
  if (href === scoped(Script)) event.waitUntil(forgetUnused(event.clientId));
  return response ?? fetch(event.request);
}
