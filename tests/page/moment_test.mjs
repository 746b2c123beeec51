// Links to moments of the run, in a real browser against the native capture tool: an address
// with #page=17 opens on page 17's fade-in, the picture the capture's for those frames and the
// sound in step with it; #t=mm:ss.cc names a frame by its time, up to the run's end, and the
// start screen names what names no moment or one past the end; the bar's Link button gives
// the address of the frame on the screen, and that address opens there. In each engine
// (tests/page/engines.mjs).
//   node --test tests/page/moment_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { comparePicture } from './browser.mjs';
import { cannotRun, clickInBar, eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { PNG } = require('pngjs');

const Seed = 8;
const Card = { ULTRASND: '240,3,3,5,5' };
const RetracesPerSecond = 25175000 / 359200;
const Into = 20;  // retraces into the page's fade-in

// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;

let server;
let work;

// The capture of the same run as far as retrace `last`: its page starts, shots and music.
const captured = {};
function captureRun(name, last, shots) {
  if (captured[name]) return captured[name];
  const dir = join(work, name);
  execFileSync('mkdir', ['-p', dir]);
  const args = ['--seed', String(Seed), '--trace', join(dir, 'trace.jsonl'), '--wav', join(dir, 'music.wav'),
                '--stop-after', String(last)];
  for (const r of shots) args.push('--shot', `${r}:${join(dir, `shot-${r}.png`)}`);
  execFileSync(capture, args, { cwd: dirname(capture), env: { PATH: process.env.PATH, ...Card } });
  const pages = readFileSync(join(dir, 'trace.jsonl'), 'utf8').trim().split('\n').map((l) => JSON.parse(l))
    // A page starts where its text first appears: the frame two retraces after its fade-in
    // begins, as the viewer counts it.
    .filter((e) => e.event === 'FadeInPage').map((e) => e.retrace + 2);
  const wav = readFileSync(join(dir, 'music.wav'));
  let at = 12;
  let frames = 0;
  while (at + 8 <= wav.length) {
    const id = wav.toString('ascii', at, at + 4);
    const size = wav.readUInt32LE(at + 4);
    if (id === 'data') frames = size / 4;  // 16-bit stereo
    at += 8 + size + (size & 1);
  }
  captured[name] = { dir, pages, frames };
  return captured[name];
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-moment-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors, 'no-worker': `${WatchErrors}\ndelete window.Worker;` } });
});

after(async () => {
  if (server) server.close();
  if (work && !process.env.ROVURUVA_KEEP) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {

async function openAt(query, fragment, prelude = 'watch') {
  const page = await openIntro(engine, server, `${query}${fragment}`, { prelude, viewport: { width: 1000, height: 760 } });
  await page.click('#start-button');
  return page;
}

async function heldAt(page, retrace) {
  await page.waitFor((r) => window.rovuruva.heldAt === r, retrace, 60000);
}

describe('links to moments', () => {
  it('opens #page=17 on its fade-in, as the capture shows it and with the sound in step', { timeout: TestMs }, async () => {
    const { pages } = captureRun('pages', 6000, []);
    assert.ok(pages.length >= 17, `${pages.length} pages by retrace 6000`);
    const start = pages[16];
    const run = captureRun('page-17', start + Into, [start, start + Into]);
    const page = await openAt(`seed=${Seed}&card=gus&hold=${start},${start + Into}`, '#page=17');
    await heldAt(page, start);
    assert.deepEqual(await page.evaluate(() => window.rovuruva.moment), { fragment: '#page=17', frame: start });
    comparePicture(PNG, await page.evaluate(() => window.rovuruva.canvasBase64()), join(run.dir, `shot-${start}.png`),
                   join(work, 'web-page-17.png'));
    await page.evaluate(() => window.rovuruva.release());
    await heldAt(page, start + Into);
    comparePicture(PNG, await page.evaluate(() => window.rovuruva.canvasBase64()),
                   join(run.dir, `shot-${start + Into}.png`), join(work, 'web-page-17-in.png'));
    // The song has been brought to the same place as the capture's recording of those frames.
    const audio = await page.evaluate(() => window.rovuruva.audio);
    assert.equal(audio.totalFrames, run.frames, 'frames of sound by then, against the capture\'s');
    await page.evaluate(() => window.rovuruva.release());
    await page.waitFor(() => window.rovuruva.audio.recentPeak > 0.01, undefined, 20000);
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });

  it('finds the capture\'s page starts, in its worker or, without workers, on the page', { timeout: TestMs }, async () => {
    const { pages } = captureRun('all-pages', 12000, []);
    for (const workers of [true, false]) {
      const page = await openIntro(engine, server, `seed=${Seed}&card=gus`, { prelude: workers ? 'watch' : 'no-worker' });
      assert.equal(await page.evaluate(() => 'Worker' in window), workers);
      const starts = await page.evaluate(() => window.rovuruvaControls.pageStarts());
      assert.deepEqual(starts, pages.slice(0, 30), workers ? 'with the worker' : 'without workers');
      assert.deepEqual(await page.problems(), []);
      await page.close();
    }
  });

  it('reads a moment from #t= and #page=, and refuses what names none', { timeout: TestMs }, async () => {
    const page = await openAt(`seed=${Seed}&card=none`, '');
    const Cases = [
      { fragment: '#t=00:10.00', frame: Math.round(10 * RetracesPerSecond) },
      { fragment: '#t=01:05.25', frame: Math.round(65.25 * RetracesPerSecond) },
      { fragment: '#t=7.5', frame: Math.round(7.5 * RetracesPerSecond) },
      { fragment: '#page=1', frame: 'page 1' },
      { fragment: '#page=30', frame: 'page 30' },
      { fragment: '#page=0', frame: null },
      { fragment: '#page=31', frame: null },
      { fragment: '#t=1:2:3', frame: null },
      { fragment: '#t=', frame: null },
      { fragment: '#seed=3', frame: null },
      // Up to the run's end (the bar's): at the end's time the end, a frame's time later
      // and any time of any size the end too; what is not a number of that form, none.
      { fragment: 'end', frame: 'end' },
      { fragment: 'past end', frame: 'end' },
      { fragment: '#t=999:00', frame: 'end' },
      { fragment: '#t=9999999:00', frame: 'end' },
      { fragment: '#t=99999999999999999999', frame: 'end' },
      { fragment: '#t=-1:00', frame: null },
      { fragment: '#t=-5', frame: null },
      { fragment: '#t=ten', frame: null },
      { fragment: '#t=1e3', frame: null },
    ];
    await page.waitFor(() => window.rovuruva.state === 'running', undefined, 30000);
    const starts = await page.evaluate(() => window.rovuruvaControls.pageStarts());
    const end = await page.evaluate(() => Module._rovuruva_length());
    assert.ok(end > starts[29], `the run's end ${end}, after the last page's start ${starts[29]}`);
    // The end's time as the Link button writes it, and the next frame's.
    const endTime = (frames) => page.evaluate((f) => window.rovuruvaMoments.timeOf(f), frames);
    const fragments = { end: `#t=${await endTime(end)}`, 'past end': `#t=${await endTime(end + 1)}` };
    for (const c of Cases) {
      c.fragment = fragments[c.fragment] || c.fragment;
      const expected = c.frame === 'end' ? end : typeof c.frame === 'string' ? starts[Number(c.frame.split(' ')[1]) - 1] : c.frame;
      assert.equal(await page.evaluate((f) => window.rovuruvaMoments.frameOf(f), c.fragment), expected, c.fragment);
    }
    await page.close();
  });

  it('says on the start screen a #t= that names no moment or one past the end, and opens the end at once', { timeout: TestMs }, async () => {
    const Cases = [
      { fragment: '#t=99999999999999999999', said: 't=99999999999999999999: past the run\'s end; the run opens at its end', end: true },
      { fragment: '#t=999:00', said: 't=999:00: past the run\'s end', end: true },
      { fragment: '#t=ten', said: 't=ten: not a time (mm:ss.cc or seconds)', end: false },
      { fragment: '#t=-1:00', said: 't=-1:00: not a time', end: false },
      { fragment: '#t=00:10.00', said: null, end: false },
    ];
    for (const c of Cases) {
      const page = await openIntro(engine, server, `seed=${Seed}&card=none${c.fragment}`);
      const seen = await page.evaluate(() => ({
        unusable: window.rovuruva.unusable,
        screen: document.getElementById('start').textContent,
        end: Module._rovuruva_length(),
      }));
      if (c.said) {
        assert.equal(seen.unusable.length, 1, `${c.fragment}: ${JSON.stringify(seen.unusable)}`);
        assert.ok(seen.unusable[0].startsWith(c.said), `${c.fragment}: ${seen.unusable[0]}`);
        assert.ok(seen.screen.includes(c.said), `${c.fragment} on the start screen: ${seen.screen}`);
      } else {
        assert.deepEqual(seen.unusable, [], c.fragment);
      }
      await page.click('#start-button');
      if (c.end) {
        // The run is brought to its end, not to a frame it would take hours to reach.
        await page.waitFor((e) => window.rovuruva.moment && window.rovuruvaControls.frame() >= e, seen.end, 60000);
        assert.deepEqual(await page.evaluate(() => window.rovuruva.moment), { fragment: c.fragment, frame: seen.end });
      }
      assert.deepEqual(await page.problems(), []);
      await page.close();
    }
  });

  // The Link button, clicked with the run paused at a frame: the address it gives.
  async function linkOfPausedFrame(page) {
    await page.waitFor(() => window.rovuruvaControls.frame() > 600, undefined, 30000);
    await page.click('#play');  // paused
    await page.waitFor(() => document.getElementById('play').textContent === 'Play', undefined, 10000);
    // The pause taken at the machine's next retrace: the frame no longer moves.
    await page.waitFor(() => new Promise((done) => {
      const shown = window.rovuruvaControls.frame();
      setTimeout(() => done(window.rovuruvaControls.frame() === shown), 100);
    }), undefined, 10000);
    const frame = await page.evaluate(() => window.rovuruvaControls.frame());
    await clickInBar(page, '#link');
    const link = await page.waitFor(() => window.rovuruva.copiedLink, undefined, 10000);
    return { frame, link };
  }

  it('gives a link to the frame on the screen with the bar\'s Link button, and the link opens there', { timeout: TestMs }, async () => {
    const page = await openAt(`seed=${Seed}&card=gus`, '');
    const { frame, link } = await linkOfPausedFrame(page);
    assert.match(link, /\?seed=8&card=gus#t=\d\d:\d\d\.\d\d$/);
    assert.equal(await page.evaluate(() => location.href), link, 'and in the address bar');
    assert.equal(await page.evaluate((l) => window.rovuruvaMoments.frameOf(new URL(l).hash), link), frame);
    await page.close();
    // Opened, the link shows that frame.
    const run = captureRun(`link-${frame}`, frame, [frame]);
    const url = new URL(link);
    const opened = await openAt(`${url.search.slice(1)}&hold=${frame}`, url.hash);
    await heldAt(opened, frame);
    comparePicture(PNG, await opened.evaluate(() => window.rovuruva.canvasBase64()),
                   join(run.dir, `shot-${frame}.png`), join(work, `web-link-${engineName}.png`));
    assert.deepEqual(await opened.problems(), []);
    await opened.close();
  });

  it('puts that link on the clipboard', { timeout: TestMs, skip: cannotRun(engineName, {
    firefox: 'the clipboard is read back only with a permission, which Firefox asks the person for (a paste prompt) and its driver cannot grant',
    webkit: 'the clipboard is read back only with a permission, which WebKit asks the person for (a paste prompt) and WebDriver cannot grant',
  }) }, async () => {
    const page = await openAt(`seed=${Seed}&card=gus`, '');
    const { link } = await linkOfPausedFrame(page);
    await page.waitFor(() => document.querySelector('#controls [role=status]').textContent === 'Link copied', undefined, 10000);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, 'the link is on the clipboard');
    await page.close();
  });
});
});
