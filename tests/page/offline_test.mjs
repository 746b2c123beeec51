// The page installed and offline, in each engine (tests/page/engines.mjs): the first visit takes
// each file from the network once (the service worker keeps what the page fetched), within what
// the files weigh gzipped; a second visit takes nothing from the network; with the server gone
// (and in Chromium the network off too: only its driver can switch it off), a reload starts
// and plays; a new build's worker replaces the old cache.
//   node --test tests/page/offline_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { cannotRun, eachEngine } from './engines.mjs';
import { sentSize, serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');

// The WebAssembly's budget gzipped, in bytes: 253 KiB, its weight when the page's first
// visit was set as a goal. It grew to 268.3 KiB with the one viewer, the monitor's look, the
// captions' legibility and saved runs, and is back under it since the music library leaves
// out what the intro's module never uses (248.4 KiB measured). The song's tape coded without
// loss, one time reader for links and the clip options, and the quoting of outside bytes in
// messages brought it to 254.3 KiB, so the budget is 256 KiB since. It may shrink, never grow
// past this unnoticed.
const WasmGzipped = 256 * 1024;

// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;

let server;
let page;
let work;
let address;

function siteFiles(folder) {
  const files = [];
  for (const name of readdirSync(folder, { recursive: true })) {
    const path = join(folder, name);
    if (statSync(path).isFile()) files.push(relative(folder, path));
  }
  return files;
}

const cacheNames = () => page.evaluate(() => caches.keys());

before(() => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-offline-'));
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {
before(async () => {
  server = await serve(site);
  address = `http://127.0.0.1:${server.address().port}/index.html?seed=6&card=gus`;
  page = await engine.newPage({ width: 1000, height: 700 });
});

after(() => {
  if (server && server.listening) { server.closeAllConnections(); server.close(); }
});

const offline = engineName === 'chromium' ? 'the network off and the server gone'
  : 'the server gone (the network cannot be switched off through this engine\'s driver)';
describe('the page offline', () => {
  let firstVisit;
  it('keeps every file after the first visit', { timeout: TestMs }, async () => {
    await page.goto(address);
    await page.waitFor(() => window.rovuruva?.state === 'ready', undefined, 60000);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitFor(() => navigator.serviceWorker.controller !== null, undefined, 30000);
    firstVisit = server.sent.filter((s) => s.status === 200);
    // Every file of the folder is in the cache but the icons nothing names (and the worker,
    // which the browser keeps itself).
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('rovuruva-')));
      return (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1));
    });
    const named = readFileSync(join(site, 'index.html'), 'utf8') + readFileSync(join(site, 'manifest.webmanifest'), 'utf8');
    const missing = siteFiles(site).filter((f) => !cached.includes(f) && f !== 'service-worker.js' &&
                                                  (!f.startsWith('icons/') || named.includes(`"${f}"`)));
    assert.deepEqual(missing, []);
    assert.ok(cached.includes('icons/256x256/apps/rovuruva.png'));
  });

  it('took each file from the network once on that visit', { timeout: TestMs, skip: cannotRun(engineName, {
    webkit: 'the automation session WebKitWebDriver opens keeps no HTTP cache for the service worker, whose install ' +
            'fetches every file again in full (rovuruva.wasm and the scripts twice, measured)',
  }) }, async () => {
    assert.ok(firstVisit, 'the first visit was made');
    // The worker keeps the page as index.html: an address with a query is another one to the
    // browser's cache, so that page alone (a kilobyte or so) comes twice.
    const full = firstVisit;
    const twice = full.map((s) => s.path).filter((path, i, all) => all.indexOf(path) !== i && path !== '/index.html');
    assert.deepEqual(twice, [], 'nothing else came in full twice');
    const bytes = full.reduce((sum, s) => sum + s.bytes, 0);
    const wasm = full.filter((s) => s.path.endsWith('.wasm')).reduce((sum, s) => sum + s.bytes, 0);
    // At most the folder as the server sends it, and the page once more.
    const folder = siteFiles(site).reduce((sum, f) => sum + sentSize(join(site, f)), 0);
    const most = folder + sentSize(join(site, 'index.html'));
    console.log(`# first visit: ${full.length} files, ${bytes} bytes (the WebAssembly ${wasm}); the whole folder: ${folder}`);
    assert.ok(wasm > 0 && wasm <= WasmGzipped, `the WebAssembly came as ${wasm} bytes`);
    assert.ok(bytes <= most, `the first visit took ${bytes} bytes, more than ${most}`);
  });

  it('takes nothing from the network on the second visit', { timeout: TestMs }, async () => {
    server.sent.length = 0;
    await page.goto(address);
    await page.waitFor(() => window.rovuruva?.state === 'ready', undefined, 60000);
    await new Promise((done) => setTimeout(done, 500));
    // The browser may ask whether the worker itself is new (the way a new build gets in): the
    // answer "not modified" carries nothing. WebKit's automation session, with no HTTP cache
    // for the worker, asks for the worker's script in full instead (under a kilobyte): that
    // check is all it may take there.
    const workerCheck = engineName === 'webkit' ? [304, 200] : [304];
    const taken = server.sent.filter((s) => !(s.path === '/service-worker.js' && workerCheck.includes(s.status)));
    assert.deepEqual(taken, []);
  });

  it(`starts and plays with ${offline}`, { timeout: TestMs }, async () => {
    if (page.setOffline) await page.setOffline(true);
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    await page.goto(address);  // a reload
    await page.waitFor(() => ['ready', 'failed'].includes(window.rovuruva?.state), undefined, 60000);
    assert.equal(await page.evaluate(() => window.rovuruva.state), 'ready');
    await page.click('#start-button');
    await page.waitFor(() => window.rovuruva.retrace > 400 && window.rovuruva.audio.played > 44100, undefined, 60000);
    const run = await page.evaluate(() => ({ frames: window.rovuruva.frames, rms: window.rovuruva.audio.rms }));
    assert.ok(run.frames > 100 && run.rms > 0.001, JSON.stringify(run));
    if (page.setOffline) await page.setOffline(false);
  });

  it('replaces the old cache with a new build\'s', { timeout: TestMs }, async () => {
    const before = await cacheNames();
    assert.equal(before.length, 1);
    // Another build: the same files, the worker's cache named anew.
    const next = join(work, `next-${engineName}`);
    cpSync(site, next, { recursive: true });
    const worker = join(next, 'service-worker.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/rovuruva-[0-9.]+-[0-9a-f]+/, 'rovuruva-0.0.0-0123456789abcdef'));
    server = await serve(next, Number(new URL(address).port));
    await page.goto(address);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true));
    await page.waitFor(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'rovuruva-0.0.0-0123456789abcdef';
    }, undefined, 30000);
  });
});
});
