// The page's control bar in a real browser, against the native capture tool: pause holds the
// canvas and the sound, a seek (forward and back, by the bar and by the keys) and a frame step
// land on the picture rovuruva-capture --shot gives for that frame, the picture button
// downloads that frame, Save run (and F2) downloads the run that rovuruva-capture --run
// records to the same picture, mute silences what the worklet plays.
//   node --test tests/page/controls_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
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

const Seed = 3;
const Card = { ULTRASND: '240,3,3,5,5' };

let server;
let work;
let page;
// Where a case cannot run.
const NoDownloads = {
  firefox: 'a download is seen only through playwright\'s download events, which Firefox\'s BiDi driver does not give',
  webkit: 'a download is seen only through playwright\'s download events; WebDriver gives no download nor its file',
};

// The capture's picture of frame `retrace` in the same run (no keys).
function captureShot(retrace) {
  const file = join(work, `capture-${retrace}.png`);
  if (existsSync(file)) return file;
  execFileSync(capture, ['--seed', String(Seed), '--shot', `${retrace}:${file}`, '--stop-after', String(retrace + 1)],
               { cwd: dirname(capture), env: { PATH: process.env.PATH, ...Card } });
  return file;
}

const frame = () => page.evaluate(() => window.rovuruvaControls.frame());
const canvas = () => page.evaluate(() => window.rovuruva.canvasBase64());
async function heldOn(retrace) {
  await page.waitFor((r) => window.rovuruvaControls.frame() === r, retrace, 20000);
  // The held frame is drawn as the hold begins.
  await pause(100);
}
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
// The loudest sample the worklet played over the next `ms`, taken from its reports.
async function loudestOver(ms) {
  let loudest = 0;
  const until = Date.now() + ms;
  while (Date.now() < until) {
    await pause(100);
    loudest = Math.max(loudest, await page.evaluate(() => window.rovuruva.audio.recentPeak || 0));
  }
  return loudest;
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-controls-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors } });
});

after(async () => {
  if (server) server.close();
  if (work && !process.env.ROVURUVA_KEEP) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {
before(async () => {
  page = await openIntro(engine, server, `seed=${Seed}&card=gus`, { viewport: { width: 1000, height: 760 } });
  await page.click('#start');
  await page.waitFor(() => window.rovuruva.retrace > 500, undefined, 30000);
});

describe('the control bar', () => {
  it('shows under the canvas once the run is under way', async () => {
    const box = await page.evaluate(() => {
      const bar = document.getElementById('controls').getBoundingClientRect();
      const screen = document.getElementById('screen').getBoundingClientRect();
      return { hidden: document.getElementById('controls').hidden, barTop: bar.top, screenBottom: screen.bottom };
    });
    assert.equal(box.hidden, false);
    assert.ok(box.barTop >= box.screenBottom - 1, `the bar (${box.barTop}) is under the canvas (${box.screenBottom})`);
  });

  it('pause holds the canvas and the sound', async () => {
    assert.ok(await loudestOver(600) > 0.01, 'the music plays before the pause');
    await page.click('#play');
    await pause(300);
    const first = { frame: await frame(), canvas: await canvas() };
    const loudest = await loudestOver(1200);
    assert.equal(await frame(), first.frame, 'the frame stayed');
    assert.equal((await canvas()).rgba, first.canvas.rgba, 'the canvas stayed');
    assert.equal(loudest, 0, 'nothing was played while paused');
    comparePicture(PNG, await canvas(), captureShot(first.frame), join(work, 'paused.png'));
  });

  for (const target of [2500, 700, 4100]) {
    it(`a seek by the bar to frame ${target} shows the capture's frame, still paused`, async () => {
      await page.evaluate((t) => {
        const seek = document.getElementById('seek');
        seek.value = t;
        seek.dispatchEvent(new Event('change'));
      }, target);
      await heldOn(target);
      comparePicture(PNG, await canvas(), captureShot(target), join(work, `seek-${target}.png`));
    });
  }

  it('the keys step, seek and go to pages as in the window', async () => {
    const at = await frame();
    await page.key('press', 'Period');
    await heldOn(at + 1);
    comparePicture(PNG, await canvas(), captureShot(at + 1), join(work, 'step.png'));
    await page.key('press', 'ArrowLeft');
    await heldOn(at + 1 - 350);
    comparePicture(PNG, await canvas(), captureShot(at + 1 - 350), join(work, 'left.png'));
    const starts = await page.evaluate(() => window.rovuruvaControls.pageStarts());
    assert.equal(starts.length, 30, 'thirty page starts');
    const next = starts.find((s) => s > at + 1 - 350);
    await page.key('press', 'PageDown');
    await heldOn(next);
    comparePicture(PNG, await canvas(), captureShot(next), join(work, 'page.png'));
  });

  it('the picture button downloads the frame on the canvas', { skip: cannotRun(engineName, NoDownloads) }, async () => {
    const at = await frame();
    const download = await page.download(() => clickInBar(page, '#shot'));
    assert.equal(download.suggestedFilename(), `rovuruva-${String(at).padStart(6, '0')}.png`);
    const file = join(work, 'download.png');
    await download.saveAs(file);
    const got = PNG.sync.read(readFileSync(file));
    comparePicture(PNG, { width: got.width, height: got.height, rgba: got.data.toString('base64') },
                   captureShot(at), join(work, 'download-bad.png'));
  });

  it('Save run and F2 download the run shown, which the capture tool records as shown',
     { skip: cannotRun(engineName, NoDownloads) }, async () => {
    const at = await frame();
    const name = `rovuruva-run-${String(at).padStart(6, '0')}.txt`;
    const download = await page.download(() => clickInBar(page, '#save-run'));
    assert.equal(download.suggestedFilename(), name);
    const file = join(work, name);
    await download.saveAs(file);
    const text = readFileSync(file, 'utf8');
    assert.match(text, new RegExp(`^rovuruva-run 1\nseed ${Seed}\ncard gus\n`));
    const byKey = await page.download(() => page.key('press', 'F2'));
    const keyFile = join(work, `key-${name}`);
    await byKey.saveAs(keyFile);
    assert.equal(readFileSync(keyFile, 'utf8'), text, 'F2 downloads the same run');
    // Recorded with --run (no seed or card of its own given), frame `at` is the canvas.
    const runFile = join(work, 'saved-run.txt');
    writeFileSync(runFile, text);
    const shot = join(work, `run-${at}.png`);
    execFileSync(capture, ['--run', runFile, '--shot', `${at}:${shot}`, '--stop-after', String(at + 1)],
                 { cwd: dirname(capture), env: { PATH: process.env.PATH } });
    comparePicture(PNG, await canvas(), shot, join(work, 'run-bad.png'));
  });

  it('mute silences the worklet, and it plays again after', async () => {
    await page.click('#play');  // going on
    assert.ok(await loudestOver(800) > 0.01, 'the music plays again after the pause');
    await page.click('#mute');
    await pause(300);
    assert.equal(await loudestOver(1000), 0, 'nothing audible while muted');
    await page.click('#mute');
    assert.ok(await loudestOver(800) > 0.01, 'the music back after unmuting');
  });

  it('the mute button says what a click does, and M does the same', async () => {
    const label = () => page.evaluate(() => document.getElementById('mute').textContent);
    assert.equal(await label(), 'Mute', 'sounding: the button offers to mute');
    await page.click('#mute');
    assert.equal(await label(), 'Unmute', 'muted: the button offers to unmute');
    assert.equal(await page.evaluate(() => window.rovuruvaControls.state.level), 0);
    await page.key('press', 'KeyM');
    await page.waitFor(() => document.getElementById('mute').textContent === 'Mute', undefined, 10000);
    assert.equal(await page.evaluate(() => window.rovuruvaControls.state.level), 100);
  });

  it('the counter shows the time, minutes, seconds and hundredths', async () => {
    await pause(250);
    const text = await page.evaluate(() => document.getElementById('frame').textContent);
    assert.match(text, /^\d\d:\d\d\.\d\d$/, `the counter reads ${text}`);
  });

  it('35 quick PgDn presses go 35 pages on, or to the last', async () => {
    await page.click('#play');  // paused
    await page.waitFor(() => document.getElementById('play').textContent === 'Play', undefined, 10000);
    await page.key('press', 'Home');
    await page.waitFor(() => window.rovuruvaControls.frame() <= 1, undefined, 20000);
    const starts = await page.evaluate(() => window.rovuruvaControls.pageStarts());
    for (let i = 0; i < 35; i++) await page.key('press', 'PageDown');
    await heldOn(starts[starts.length - 1]);
    // From page 3's middle, 5 presses: page 8.
    await page.evaluate((s) => window.rovuruvaControls.seek(s[2] + 100), starts);
    await heldOn(starts[2] + 100);
    for (let i = 0; i < 5; i++) await page.key('press', 'PageDown');
    await heldOn(starts[7]);
    comparePicture(PNG, await canvas(), captureShot(starts[7]), join(work, 'page8.png'));
    // PgUp: the start of the page on screen, never forward.
    await page.key('press', 'PageUp');
    await heldOn(starts[6]);
  });

  it('after an Esc the bar ends with the run and the button offers a replay', async () => {
    await page.click('#play');  // going on
    await page.key('press', 'Escape');
    await page.waitFor(() => window.rovuruva.state === 'ended', undefined, 30000);
    await pause(300);
    const bar = await page.evaluate(() => ({
      play: document.getElementById('play').textContent,
      max: Number(document.getElementById('seek').max),
      frame: window.rovuruvaControls.frame(),
      marks: window.rovuruvaControls.pageStarts(),
    }));
    assert.equal(bar.play, 'Replay');
    assert.equal(bar.max, bar.frame, 'the seek bar spans the run that was watched');
    assert.ok(bar.marks.length < 30, `${bar.marks.length} page marks`);
    assert.ok(bar.marks.every((m) => m < bar.frame), 'no mark after the end of the run');
    await page.click('#play');
    await page.waitFor(() => window.rovuruva.state === 'running' && window.rovuruvaControls.frame() < 300,
                       undefined, 20000);
    assert.deepEqual(await page.problems(), []);
  });
});
});
