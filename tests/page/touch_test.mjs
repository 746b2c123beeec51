// The page on a phone, in Debian's headless chromium with touch emulation: at 412x915 a run is
// tapped through to the credits with the bar's Esc button (one tap is not enough), a tap on the
// picture hides and shows the bar, swipes seek five seconds on and back, the credits offer
// Replay on a tap, the Picture button takes a picture; and from 320 px wide up the bar stays on
// the screen with targets of 44 px or more, the picture at 4:3 filling the width in portrait and
// the height in landscape.
//   node --test tests/page/touch_test.mjs   (environment as page_test.mjs)
import { after, before, describe } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { startChromium } from './browser.mjs';
import { chromiumChosen, inChromiumOnly } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const Phone = { viewport: { width: 412, height: 915 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
const StepRetraces = 350;

// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;

let server;
let chrome;
let work;

before(async () => {
  if (!chromiumChosen()) return;
  work = mkdtempSync(join(tmpdir(), 'rovuruva-touch-'));
  server = await serve(site);
  chrome = await startChromium(chromium, ['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  if (server) server.close();
  if (chrome) await chrome.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function openRun(context, query) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?${query}`);
  await page.waitForFunction(() => window.rovuruva?.state === 'ready', null, { timeout: 60000 });
  await page.tap('#start-button');
  await page.waitForFunction(() => window.rovuruva.state === 'running' && !document.getElementById('controls').hidden);
  return { page, problems };
}

// A finger drawn across the picture's middle, `dx` pixels sideways, in a fifth of a second.
async function swipe(page, cdp, dx) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  const at = (x) => [{ x, y: box.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(box.x - dx / 2) });
  for (let i = 1; i <= 5; i++) {
    await page.waitForTimeout(40);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(box.x - dx / 2 + (dx * i) / 5) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// What of the bar lies off the screen or is smaller than a finger.
function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    for (const element of document.querySelectorAll('#controls button, #controls select, #controls input')) {
      const r = element.getBoundingClientRect();
      if (r.left < 0 || r.right > width + 0.5 || r.top < 0 || r.bottom > height + 0.5) faults.push(`${element.id} off the screen`);
      if (r.width < 44 || r.height < 44) faults.push(`${element.id} ${Math.round(r.width)}x${Math.round(r.height)}`);
    }
    if (document.documentElement.scrollWidth > width) faults.push(`the page is ${document.documentElement.scrollWidth} px wide`);
    return faults;
  });
}

const pictureBox = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, ratio: r.width / r.height };
});

// Chromium's only, and why.
const Elsewhere = `a phone is emulated (a mobile viewport, touch points sent through the DevTools protocol), which ` +
  `only Chromium's driver does; fallbacks_test.mjs puts a finger on the page in Firefox`;

inChromiumOnly(Elsewhere, (it) => {
describe('the page on a phone', () => {
  it('is tapped through to the credits, swiped, and takes a picture at 412x915', { timeout: TestMs }, async () => {
    const context = await chrome.browser.newContext({ ...Phone, acceptDownloads: true });
    const { page, problems } = await openRun(context, 'seed=4&card=gus');
    const cdp = await context.newCDPSession(page);
    assert.deepEqual(await layoutFaults(page), []);
    const box = await pictureBox(page);
    assert.equal(Math.round(box.width), 412, 'the picture fills the width');
    assert.ok(Math.abs(box.ratio - 4 / 3) < 0.01, `ratio ${box.ratio}`);

    // A tap on the picture hides the bar (the picture staying where it is); another brings it back.
    const seen = () => page.evaluate(() => {
      const bar = document.getElementById('controls');
      const r = bar.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return getComputedStyle(bar).visibility !== 'hidden' && r.height >= 44 && bar.contains(hit);
    });
    await page.tap('#screen');
    assert.equal(await seen(), false, 'the bar is hidden');
    assert.deepEqual(await pictureBox(page), box, 'the picture did not move');
    await page.tap('#screen');
    assert.equal(await seen(), true, 'the bar is back');
    assert.deepEqual(await pictureBox(page), box, 'the picture did not move');

    // Swipes: five seconds on, then back.
    await page.waitForFunction(() => window.rovuruvaControls.frame() > 400);
    let before = await page.evaluate(() => window.rovuruvaControls.frame());
    await swipe(page, cdp, 150);
    await page.waitForFunction(([b, step]) => window.rovuruvaControls.frame() >= b + step - 10, [before, StepRetraces],
                               { timeout: 20000 });
    before = await page.evaluate(() => window.rovuruvaControls.frame());
    await swipe(page, cdp, -150);
    await page.waitForFunction(([b, step]) => window.rovuruvaControls.frame() <= b - step + 60, [before, StepRetraces],
                               { timeout: 20000 });

    // The picture button downloads the frame on the canvas (under More when the row has no room).
    if (!(await page.isVisible('#shot'))) await page.tap('#more');
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#shot')]);
    assert.match(download.suggestedFilename(), /^rovuruva-\d{6}\.png$/);
    const file = join(work, 'phone.png');
    await download.saveAs(file);
    const png = PNG.sync.read(readFileSync(file));
    assert.deepEqual([png.width, png.height], [320, 200]);

    // One tap on Esc only asks; the second ends the show as the key does.
    await page.tap('#esc');
    await page.waitForTimeout(700);
    assert.equal(await page.evaluate(() => window.rovuruva.state), 'running');
    assert.equal(await page.evaluate(() => Module._rovuruva_esc_at()), 0, 'no Esc in the run after one tap');
    await page.tap('#esc');
    await page.waitForFunction(() => window.rovuruva.state === 'ended', null, { timeout: 60000 });
    assert.ok(await page.evaluate(() => Module._rovuruva_esc_at()) > 0, 'the Esc is in the run');

    // The credits held upright say to turn the phone; turned, they take the screen at the text
    // raster's own shape (80 columns across 9 px or more), the hint gone.
    await page.waitForFunction(() => !document.getElementById('turn-hint').hidden, null, { timeout: 10000 });
    await page.setViewportSize({ width: 915, height: 412 });
    await page.waitForFunction(() => document.getElementById('turn-hint').hidden, null, { timeout: 10000 });
    await page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().height - 412) < 1,
                               null, { timeout: 10000 });
    const turned = await pictureBox(page);
    assert.ok(Math.abs(turned.ratio - 9 / 5) < 0.01, `the credits at ${turned.width}x${turned.height}`);
    assert.ok(turned.width / 80 >= 9, `${turned.width / 80} px a column`);
    await page.setViewportSize(Phone.viewport);
    await page.waitForFunction(() => !document.getElementById('turn-hint').hidden, null, { timeout: 10000 });

    // After the credits a tap on the picture offers Replay, which starts the run again.
    assert.equal(await page.isVisible('#replay-offer'), false);
    await page.tap('#screen');
    assert.equal(await page.isVisible('#replay-offer'), true);
    await page.tap('#replay-offer');
    await page.waitForFunction(() => window.rovuruva.state === 'running' && window.rovuruvaControls.frame() < 200);
    assert.deepEqual(problems, []);
    await context.close();
  });

  const Screens = [
    { name: 'portrait, 320 px', viewport: { width: 320, height: 568 }, fills: 'width' },
    { name: 'portrait, 412 px', viewport: { width: 412, height: 915 }, fills: 'width' },
    { name: 'landscape, 915x412', viewport: { width: 915, height: 412 }, fills: 'height' },
  ];
  for (const screen of Screens) {
    it(`keeps the bar on the screen and the picture at 4:3 filling the ${screen.fills} (${screen.name})`, { timeout: TestMs }, async () => {
      const context = await chrome.browser.newContext({ ...Phone, viewport: screen.viewport });
      const { page } = await openRun(context, 'seed=4&card=none');
      assert.deepEqual(await layoutFaults(page), []);
      const box = await pictureBox(page);
      assert.ok(Math.abs(box.ratio - 4 / 3) < 0.01, `ratio ${box.ratio}`);
      const side = screen.fills === 'width' ? box.width : box.height;
      assert.equal(Math.round(side), screen.viewport[screen.fills], `the picture fills the ${screen.fills}`);
      await page.screenshot({ path: join(work, `${screen.viewport.width}.png`) });
      await context.close();
    });
  }
});
});
