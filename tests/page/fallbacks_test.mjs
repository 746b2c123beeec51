// What the page does where an engine lacks an API it uses, in each engine (tests/page/engines.mjs):
// every engine here has both, so each is taken out of the page before it loads. Without the
// Fullscreen API (an iPhone's browser) the Full screen button fills the window with the picture
// at 4:3 and gives it back; without touch events (desktop WebKit) a finger's taps on the picture
// still hide and show the bar, the page taking them as pointer events.
//   node --test tests/page/fallbacks_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join, resolve } from 'node:path';
import { cannotRun, clickInBar, eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');

// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;
const Viewport = { width: 1000, height: 700 };

// No Fullscreen API, unprefixed or prefixed.
const NoFullscreen = `for (const type of [Element, Document]) {
  for (const name of ['requestFullscreen', 'webkitRequestFullscreen', 'exitFullscreen', 'webkitExitFullscreen',
                      'fullscreenElement', 'webkitFullscreenElement', 'fullscreenEnabled', 'webkitFullscreenEnabled']) {
    delete type.prototype[name];
  }
}`;
// No touch events reach the page (as in an engine without them); the pointer events a finger
// makes are counted by their type.
const NoTouchEvents = `window.pointerTypes = {};
addEventListener('pointerup', (e) => { pointerTypes[e.pointerType] = (pointerTypes[e.pointerType] || 0) + 1; }, true);
for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) addEventListener(type, (e) => e.stopImmediatePropagation(), true);
delete window.ontouchstart;
delete Window.prototype.ontouchstart;
delete window.TouchEvent;`;

let server;

before(async () => {
  server = await serve(site, 0, { preludes: { 'no-fullscreen': WatchErrors + NoFullscreen,
                                              'no-touch-events': WatchErrors + NoTouchEvents } });
});

after(async () => { if (server) server.close(); });

// Where the picture, the stage and the bar lie (run in the page).
const layoutInPage = () => {
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom };
  };
  return { screen: box('screen'), stage: box('stage'), bar: box('controls'), mode: window.rovuruva.screenMode,
           inner: [innerWidth, innerHeight] };
};
const layout = (page) => page.evaluate(layoutInPage);
// True in the page once its layout is `expected` again (an engine may lay the page out again
// a moment after the mode has changed back).
const layoutIs = new Function('expected', `return JSON.stringify((${layoutInPage})()) === JSON.stringify(expected);`);

eachEngine((engineName, engine) => {

  async function running(prelude) {
    const page = await openIntro(engine, server, 'seed=2&card=none', { prelude, viewport: Viewport });
    await page.click('#start');
    await page.waitFor(() => window.rovuruva.state === 'running' && !document.getElementById('controls').hidden,
                       undefined, 30000);
    return page;
  }

  it('fills the window with the picture where there is no Fullscreen API, and gives it back', { timeout: TestMs }, async () => {
    const page = await running('no-fullscreen');
    assert.equal(await page.evaluate(() => typeof document.getElementById('stage').requestFullscreen), 'undefined');
    const before = await layout(page);
    assert.equal(before.mode, '');
    assert.ok(before.screen.bottom <= before.bar.top + 0.5, 'the picture above the bar');
    await clickInBar(page, '#full');
    await page.waitFor(() => window.rovuruva.screenMode === 'filled', undefined, 10000);
    const filled = await layout(page);
    const [width, height] = filled.inner;
    // 4:3 in a 1000x700 window: as high as the window, centred.
    assert.deepEqual([filled.stage.top, filled.stage.height], [0, height], 'the stage is the whole window');
    assert.ok(Math.abs(filled.screen.height - height) < 0.5, `the picture ${filled.screen.height} px high of ${height}`);
    assert.ok(Math.abs(filled.screen.width / filled.screen.height - 4 / 3) < 0.01, `ratio ${filled.screen.width / filled.screen.height}`);
    assert.ok(Math.abs(filled.screen.left - (width - filled.screen.width) / 2) < 0.5, 'centred');
    assert.ok(await page.evaluate(() => document.body.classList.contains('filled')));
    await clickInBar(page, '#full');
    await page.waitFor(() => window.rovuruva.screenMode === '', undefined, 10000);
    await page.waitFor(layoutIs, before, 10000).catch(() => {});  // the assertion below says how it differs
    assert.deepEqual(await layout(page), before, 'the page as it was');
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });

  it('takes a finger\'s taps on the picture as pointer events where there are no touch events',
     { timeout: TestMs, skip: cannotRun(engineName, {
       webkit: 'WebKitWebDriver gives a touch pointer to the page as a mouse (pointerType "mouse", no touch events), so no finger can be put on the page',
     }) }, async () => {
       const page = await running('no-touch-events');
       await page.evaluate(() => { window.pointerTypes = {}; });  // the click that started the run left out
       const tucked = () => page.evaluate(() => document.body.classList.contains('bar-tucked'));
       assert.equal(await tucked(), false);
       await page.tap('#screen');
       await page.waitFor(() => document.body.classList.contains('bar-tucked'), undefined, 10000);
       await page.tap('#screen');
       await page.waitFor(() => !document.body.classList.contains('bar-tucked'), undefined, 10000);
       const seen = await page.evaluate(() => ({ types: window.pointerTypes, touchEvents: 'ontouchstart' in window }));
       assert.deepEqual(seen, { types: { touch: 2 }, touchEvents: false });
       assert.deepEqual(await page.problems(), []);
       await page.close();
     });
});
