// The page's monitor look (scaler=crt) in a real browser: the machine draws at the canvas's
// size on the screen, with the scan lines the window shows and the brightness of the
// capture's frame of the same retrace. In each engine (tests/page/engines.mjs).
//   node --test tests/page/scaler_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { PNG } = require('pngjs');

const Seed = 1;
const Held = 800;  // page 1 on the panel

// The rows' mean brightness (red + green + blue) of RGBA pixels.
function rowBrightness(rgba, width, height) {
  const rows = [];
  for (let y = 0; y < height; y++) {
    let sum = 0;
    for (let x = 0; x < width; x++) {
      const i = 4 * (y * width + x);
      sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    }
    rows.push(sum / width);
  }
  return rows;
}

// The rows near the scan lines' middles against the rows on their edges.
function lineMiddleOverEdge(rows, lines) {
  let middle = 0, edge = 0, middles = 0, edges = 0;
  rows.forEach((value, y) => {
    const at = ((y + 0.5) * lines) / rows.length;
    const phase = at - Math.floor(at);
    if (Math.abs(phase - 0.5) < 0.2) { middle += value; middles++; }
    else if (Math.abs(phase - 0.5) > 0.3) { edge += value; edges++; }
  });
  return middle / middles / (edge / edges);
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

let server;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-web-scaler-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors } });
});

after(async () => {
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {

describe('scaler=crt on the page', () => {
  // 400 lines from 1200 rows up, the mode's own 200 below; under 600 rows none.
  for (const [width, lines] of [[640, 0], [1280, 200], [1600, 400]]) {
    it(`draws at the canvas's ${width}x${(width * 3) / 4} pixels with ${lines || 'no'} scan lines, as bright as the capture`, async () => {
      const height = (width * 3) / 4;
      // The control bar takes 44 pixels under the canvas.
      const page = await openIntro(engine, server, `seed=${Seed}&card=none&scaler=crt&hold=${Held}`,
                                   { viewport: { width, height: height + 44 } });
      await page.click('#start');
      await page.waitFor((r) => window.rovuruva.heldAt === r || window.rovuruva.state === 'failed', Held, 60000);
      const canvas = await page.evaluate(() => window.rovuruva.canvasBase64());
      assert.deepEqual([canvas.width, canvas.height], [width, height], 'the canvas at its size on the screen');
      const rows = rowBrightness(Buffer.from(canvas.rgba, 'base64'), width, height);
      if (lines) {
        const ratio = lineMiddleOverEdge(rows, lines);
        assert.ok(ratio > 1.2, `the ${lines} lines' middles ${ratio.toFixed(2)} x their edges`);
      } else {
        for (const count of [200, 400]) {
          const ratio = lineMiddleOverEdge(rows, count);
          assert.ok(Math.abs(ratio - 1) < 0.05, `no ${count} lines below 600 rows: ${ratio.toFixed(2)}`);
        }
      }
      // The capture's frame of the same retrace, at its own size: the same mean brightness.
      const shot = join(work, `shot-${width}.png`);
      if (!existsSync(shot)) {
        execFileSync(capture, ['--seed', String(Seed), '--stop-after', String(Held + 1), '--shot', `${Held}:${shot}`],
                     { cwd: dirname(capture), env: { PATH: process.env.PATH } });
      }
      const png = PNG.sync.read(readFileSync(shot));
      const expected = mean(rowBrightness(png.data, png.width, png.height));
      const ratio = mean(rows) / expected;
      assert.ok(Math.abs(ratio - 1) < 0.05, `brightness ${ratio.toFixed(3)} x the capture's`);
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });
  }
});
});
