// The page's control bar in a real browser, against the native capture tool: pause holds the
// canvas and the sound, a seek (forward and back, by the bar and by the keys) and a frame step
// land on the picture rovuruva-capture --shot gives for that frame, the picture button
// downloads that frame, mute silences what the worklet plays.
//   node --test tests/web/controls_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { comparePicture, whichChromium } from './browser.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const Seed = 3;
const Card = { ULTRASND: '240,3,3,5,5' };

let server;
let browser;
let work;
let page;

// The capture's picture of frame `retrace` in the same run (no keys).
function captureShot(retrace) {
  const file = join(work, `capture-${retrace}.png`);
  execFileSync(capture, ['--seed', String(Seed), '--shot', `${retrace}:${file}`, '--stop-after', String(retrace + 1)],
               { cwd: dirname(capture), env: { PATH: process.env.PATH, ...Card } });
  return file;
}

const frame = () => page.evaluate(() => window.rovuruvaControls.frame());
const canvas = () => page.evaluate(() => window.rovuruva.canvasBase64());
async function heldOn(retrace) {
  await page.waitForFunction((r) => window.rovuruvaControls.frame() === r, retrace, { timeout: 20000, polling: 20 });
  // The held frame is drawn as the hold begins.
  await page.waitForTimeout(100);
}
// The loudest sample the worklet played over the next `ms`, taken from its reports.
async function loudestOver(ms) {
  let loudest = 0;
  const until = Date.now() + ms;
  while (Date.now() < until) {
    await page.waitForTimeout(100);
    loudest = Math.max(loudest, await page.evaluate(() => window.rovuruva.audio.recentPeak || 0));
  }
  return loudest;
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-controls-'));
  server = await serve(site);
  browser = await chromium.launch({ executablePath: whichChromium(), chromiumSandbox: false,
                                    args: ['--autoplay-policy=no-user-gesture-required'] });
  page = await browser.newPage({ viewport: { width: 1000, height: 760 }, acceptDownloads: true });
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?seed=${Seed}&card=gus`);
  await page.waitForFunction(() => window.rovuruva?.state === 'ready');
  await page.click('#start');
  await page.waitForFunction(() => window.rovuruva.retrace > 500, null, { timeout: 30000 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work && !process.env.ROVURUVA_KEEP) rmSync(work, { recursive: true, force: true });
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
    await page.waitForTimeout(300);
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
    await page.keyboard.press('Period');
    await heldOn(at + 1);
    comparePicture(PNG, await canvas(), captureShot(at + 1), join(work, 'step.png'));
    await page.keyboard.press('ArrowLeft');
    await heldOn(at + 1 - 350);
    comparePicture(PNG, await canvas(), captureShot(at + 1 - 350), join(work, 'left.png'));
    const starts = await page.evaluate(() => window.rovuruvaControls.pageStarts());
    assert.equal(starts.length, 30, 'thirty page starts');
    const next = starts.find((s) => s > at + 1 - 350);
    await page.keyboard.press('PageDown');
    await heldOn(next);
    comparePicture(PNG, await canvas(), captureShot(next), join(work, 'page.png'));
  });

  it('the picture button downloads the frame on the canvas', async () => {
    const at = await frame();
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#shot')]);
    assert.equal(download.suggestedFilename(), `rovuruva-${String(at).padStart(6, '0')}.png`);
    const file = join(work, 'download.png');
    await download.saveAs(file);
    const got = PNG.sync.read(readFileSync(file));
    comparePicture(PNG, { width: got.width, height: got.height, rgba: got.data.toString('base64') },
                   captureShot(at), join(work, 'download-bad.png'));
  });

  it('mute silences the worklet, and it plays again after', async () => {
    await page.click('#play');  // going on
    assert.ok(await loudestOver(800) > 0.01, 'the music plays again after the pause');
    await page.click('#mute');
    await page.waitForTimeout(300);
    assert.equal(await loudestOver(1000), 0, 'nothing audible while muted');
    await page.click('#mute');
    assert.ok(await loudestOver(800) > 0.01, 'the music back after unmuting');
  });
});
