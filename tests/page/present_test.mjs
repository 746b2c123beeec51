// The page's present= in a real browser: each word reaches the program, which chooses the
// presentation from the animation frames' measured rate (auto: exact within 0.5 % of
// 70.086 Hz x k, else paced) and says it on the page's hook; with each the canvas holds the
// capture's frame of the held retrace; a word the page does not know is said and auto used.
// In each engine (tests/web/engines.mjs).
//   node --test tests/web/present_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { comparePicture } from './browser.mjs';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { PNG } = require('pngjs');

const Seed = 3;
const Held = 700;  // the scene on the screen

// The mode auto gives a display of `hertz` (0: not measured).
function autoFor(hertz) {
  const machine = 25175000 / 359200;
  const k = Math.round(hertz / machine);
  return hertz > 0 && k >= 1 && Math.abs(hertz - k * machine) <= 0.005 * k * machine ? 'exact' : hertz > 0 ? 'paced' : 'exact';
}

let server;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-web-present-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors } });
});

after(async () => {
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {

describe('present= on the page', () => {
  for (const word of ['exact', 'paced', 'blend', 'auto', 'vsync']) {
    it(`present=${word}: the program's choice on the hook, the capture's frame on the canvas`, async () => {
      const page = await openIntro(engine, server, `seed=${Seed}&card=none&present=${word}&hold=${Held}`);
      await page.click('#start');
      await page.waitFor((r) => window.rovuruva.heldAt === r || window.rovuruva.state === 'failed', Held, 60000);
      // Chosen at the run's start, from the animation frames seen since the page was ready.
      await page.waitFor(() => window.rovuruva.present.mode !== '', undefined, 30000);
      const seen = await page.evaluate(() => ({ present: window.rovuruva.present, unusable: window.rovuruva.unusable }));
      const asked = word === 'vsync' ? 'auto' : word;
      const expected = asked === 'auto' ? autoFor(seen.present.hertz) : asked;
      assert.equal(seen.present.mode, expected, `chosen at ${seen.present.hertz} Hz`);
      if (word === 'vsync') assert.ok(seen.unusable.some((line) => line.startsWith('present=vsync')), seen.unusable.join('; '));
      else assert.deepEqual(seen.unusable, []);
      console.log(`# ${engineName} present=${word}: ${seen.present.mode} at ${seen.present.hertz.toFixed(3)} Hz`);
      const shot = join(work, `shot-${Held}.png`);
      if (!existsSync(shot)) {
        execFileSync(capture, ['--seed', String(Seed), '--card', 'none', '--stop-after', String(Held + 1),
                               '--shot', `${Held}:${shot}`], { cwd: dirname(capture), env: { PATH: process.env.PATH } });
      }
      comparePicture(PNG, await page.evaluate(() => window.rovuruva.canvasBase64()), shot,
                     join(work, `web-${engineName}-${word}.png`));
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });
  }
});
});
