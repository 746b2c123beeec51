// The control bar's layout and life in a real browser: one row at 320, 1280 and 2560 px wide,
// the seek bar taking the width the buttons leave and Esc in the row (what does not fit under
// More, none of it lost); with a mouse it fades 2 s after the mouse stops, never while it holds
// the keyboard's focus; hiding it never moves the picture on a phone-sized page; and another
// scaler or card keeps the run where it was, without a reload, the run then on the new card.
// In each engine (tests/web/engines.mjs).
//   node --test tests/web/bar_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const Seed = 2;
// Every control the bar has, in the row or under More.
const Controls = ['play', 'seek', 'frame', 'mute', 'volume', 'card', 'scaler', 'full', 'shot', 'save-run', 'link', 'esc'];

let server;

before(async () => {
  server = await serve(site(), 0, { preludes: { watch: WatchErrors } });
});

after(async () => {
  if (server) server.close();
});

function site() {
  const root = new URL('../..', import.meta.url).pathname;
  return process.env.ROVURUVA_SITE || `${root}build-web/site`;
}

async function startedPage(engine, query, viewport) {
  const page = await openIntro(engine, server, query, { viewport });
  await page.click('#start');
  await page.waitFor(() => window.rovuruva.state === 'running' && !document.getElementById('controls').hidden &&
                           window.rovuruva.retrace > 100, undefined, 60000);
  return page;
}

// Where the bar's parts lie: each shown child's box, the bar's, the seek bar's width.
const barLayout = (page) => page.evaluate((ids) => {
  const bar = document.getElementById('controls');
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { id: element.id, top: r.top, bottom: r.bottom, left: r.left, right: r.right, width: r.width };
  };
  const shown = [...bar.children].filter((child) => getComputedStyle(child).display !== 'none' &&
                                                    getComputedStyle(child).position !== 'absolute').map(box);
  return {
    bar: box(bar),
    shown,
    seek: document.getElementById('seek-box').getBoundingClientRect().width,
    viewport: document.documentElement.clientWidth,
    missing: ids.filter((id) => !document.getElementById(id)),
    inRow: ids.filter((id) => bar.contains(document.getElementById(id))),
  };
}, Controls);

const pictureBox = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
});

eachEngine((engineName, engine) => {
describe('the control bar', () => {
  // Desktop windows from narrow to wide; the seek bar's least width at each.
  for (const [width, height, seekAtLeast] of [[320, 568, 40], [1280, 800, 380], [2560, 1440, 760]]) {
    it(`is one row at ${width} px, the seek bar at least ${seekAtLeast} px, nothing lost`, async () => {
      const page = await startedPage(engine, `seed=${Seed}&card=none`, { width, height });
      const layout = await barLayout(page);
      assert.deepEqual(layout.missing, [], 'every control is on the page');
      assert.ok(layout.shown.length >= 4, `the row holds ${layout.shown.map((s) => s.id)}`);
      const tops = layout.shown.map((s) => Math.round(s.top));
      for (const part of layout.shown) {
        assert.ok(part.top >= layout.bar.top - 0.5 && part.bottom <= layout.bar.bottom + 0.5,
                  `${part.id} at ${part.top}-${part.bottom} is not in the row (${layout.bar.top}-${layout.bar.bottom}, tops ${tops})`);
        assert.ok(part.left >= -0.5 && part.right <= Math.min(layout.viewport, layout.bar.right) + 0.5,
                  `${part.id} off the bar: ${part.left}-${part.right}`);
      }
      assert.ok(layout.bar.bottom - layout.bar.top < 2 * 44, `the bar is ${layout.bar.bottom - layout.bar.top} px high`);
      assert.ok(layout.seek >= seekAtLeast, `the seek bar is ${layout.seek} px wide`);
      assert.ok(layout.inRow.includes('esc') && layout.inRow.includes('play') && layout.inRow.includes('seek'),
                `Play, the seek bar and Esc in the row: ${layout.inRow}`);
      if (layout.inRow.length < Controls.length) {
        // What is not in the row is one press away, under More.
        await page.click('#more');
        const shownInPanel = await page.evaluate((ids) => ids.filter((id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return !document.getElementById('controls').contains(document.getElementById(id)) && r.width >= 20;
        }), Controls);
        assert.deepEqual(shownInPanel.sort(), Controls.filter((id) => !layout.inRow.includes(id)).sort());
      }
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });
  }

  it('fades 2 s after the mouse stops, but not while it holds the focus, and the picture stays', async () => {
    const page = await startedPage(engine, `seed=${Seed}&card=none`, { width: 1280, height: 800 });
    await page.click('#screen');  // the mouse in use, over the picture
    const fades = await page.evaluate(() => document.body.classList.contains('bar-fades'));
    assert.ok(fades, 'a desktop with a mouse fades the bar');
    const before = await pictureBox(page);
    await page.evaluate(() => document.activeElement && document.activeElement.blur && document.activeElement.blur());
    await page.waitFor(() => getComputedStyle(document.getElementById('controls')).opacity === '0', undefined, 15000);
    assert.deepEqual(await pictureBox(page), before, 'the picture did not move as the bar faded');
    // The keyboard's focus on the bar shows it and keeps it shown past the idle time.
    await page.evaluate(() => document.getElementById('mute').focus());
    await page.waitFor(() => getComputedStyle(document.getElementById('controls')).opacity === '1', undefined, 15000);
    const idle = await page.evaluate(() => window.rovuruvaControls.idleMs);
    await new Promise((done) => setTimeout(done, 2 * idle + 500));
    assert.equal(await page.evaluate(() => document.getElementById('controls').classList.contains('shown')), true,
                 'shown while it holds the focus');
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });

  it('hides on a phone-sized page without moving the picture', async () => {
    for (const viewport of [{ width: 360, height: 640 }, { width: 640, height: 360 }]) {
      const page = await startedPage(engine, `seed=${Seed}&card=none`, viewport);
      const before = await pictureBox(page);
      // Tucked away, as a tap on the picture does, and given back.
      await page.evaluate(() => document.body.classList.add('bar-tucked'));
      await page.waitFor(() => getComputedStyle(document.getElementById('controls')).visibility === 'hidden', undefined, 10000);
      assert.deepEqual(await pictureBox(page), before, `${viewport.width}x${viewport.height}: tucked`);
      await page.evaluate(() => document.body.classList.remove('bar-tucked'));
      // Faded, as without a finger after 2 s.
      await page.evaluate(() => document.getElementById('controls').classList.remove('shown'));
      assert.deepEqual(await pictureBox(page), before, `${viewport.width}x${viewport.height}: faded`);
      await page.close();
    }
  });

  it('keeps the run where it is when the scaler or the card changes, without a reload', async () => {
    // Paused, then sought to a frame: the run stands exactly there.
    const held = 900;
    const page = await startedPage(engine, `seed=${Seed}&card=gus`, { width: 1000, height: 760 });
    await page.evaluate((f) => {
      window.rovuruvaControls.setPaused(true);
      window.rovuruvaControls.seek(f);
      window.rovuruvaStayed = 'this page';
    }, held);
    await page.waitFor((f) => !Module._rovuruva_seeking() && Module._rovuruva_paused() === 1 &&
                              window.rovuruvaControls.frame() === f, held, 30000);
    const choose = (id, value) => page.evaluate(([i, v]) => {
      const select = document.getElementById(i);
      select.value = v;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }, [id, value]);

    await choose('scaler', 'crt');
    // Drawn at the canvas's size on the screen, in device pixels, at the same frame.
    await page.waitFor(() => {
      const canvas = document.getElementById('screen');
      return canvas.width === Math.round(canvas.getBoundingClientRect().width * (window.devicePixelRatio || 1));
    }, undefined, 20000);
    let now = await page.evaluate(() => ({ stayed: window.rovuruvaStayed, frame: window.rovuruvaControls.frame(),
                                           address: location.search, state: window.rovuruva.state }));
    assert.deepEqual(now, { stayed: 'this page', frame: held, address: `?seed=${Seed}&card=gus&scaler=crt`, state: 'running' });

    assert.match(await page.evaluate(() => window.rovuruvaControls.runText()), /^card gus$/m);
    await choose('card', 'sb');
    await page.waitFor((f) => !Module._rovuruva_seeking() && window.rovuruvaControls.frame() === f, held, 30000);
    now = await page.evaluate(() => ({ stayed: window.rovuruvaStayed, paused: Module._rovuruva_paused(),
                                       address: location.search, state: window.rovuruva.state }));
    assert.deepEqual(now, { stayed: 'this page', paused: 1, address: `?seed=${Seed}&card=sb&scaler=crt`, state: 'running' });
    assert.match(await page.evaluate(() => window.rovuruvaControls.runText()), /^card sb$/m, 'the run is on the new card');
    // Going on from there: the run plays on past the frame it was held at.
    await page.evaluate(() => window.rovuruvaControls.setPaused(false));
    await page.waitFor((f) => window.rovuruvaControls.frame() > f + 70, held, 30000);
    assert.equal(await page.evaluate(() => window.rovuruvaStayed), 'this page');
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });
});
});
