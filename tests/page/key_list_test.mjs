// F1 on the page shows the same list of keys as the window's F1 overlay: the rows of the
// program's key table, read from the list shown, and hides it again; the run goes on under it.
//   node --test tests/page/key_list_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const windowProgram = process.env.ROVURUVA_WINDOW || join(root, 'build/intro/rovuruva');

// The window's keys as its --help lists them: the lines after "Keys" up to the first line
// that is not indented.
function windowKeyRows() {
  const help = execFileSync(windowProgram, ['--help'], { encoding: 'utf8' }).split('\n');
  const from = help.findIndex((line) => line.startsWith('Keys'));
  assert.ok(from >= 0, 'the window\'s --help has no key list');
  const rows = [];
  for (const line of help.slice(from + 1)) {
    if (!line.startsWith('  ')) break;
    rows.push(line.trim().split(/\s{2,}/));
  }
  return rows;
}

let server;
let page;

before(async () => {
  server = await serve(site, 0, { preludes: { watch: WatchErrors } });
});

after(() => {
  if (server) server.close();
});

eachEngine((engineName, engine) => {
before(async () => {
  page = await openIntro(engine, server, 'seed=3&card=none', { viewport: { width: 1000, height: 760 } });
  await page.click('#start');
  await page.waitFor(() => window.rovuruva.retrace > 100, undefined, 30000);
});

describe(`the page's key list in ${engineName}`, () => {
  it('F1 shows the window\'s keys over the picture, and F1 again hides them', async () => {
    assert.equal(await page.evaluate(() => window.rovuruvaKeyList.shown()), false, 'shown before F1');
    await page.key('press', 'F1');
    await page.waitFor(() => window.rovuruvaKeyList.shown(), undefined, 10000);
    const shown = await page.evaluate(() => {
      const list = document.getElementById('key-list');
      const box = list.getBoundingClientRect();
      return { lines: list.textContent.split('\n'), visible: getComputedStyle(list).display !== 'none' && box.width > 0 };
    });
    assert.ok(shown.visible, 'the list is not on the screen');
    const rows = shown.lines.slice(2).map((line) => line.trim().split(/\s{2,}/));
    assert.deepEqual(rows, windowKeyRows(), 'the page lists other keys than the window');
    // The run goes on under the list.
    const before = await page.evaluate(() => window.rovuruva.retrace);
    await page.waitFor((r) => window.rovuruva.retrace > r + 20, before, 20000);
    await page.key('press', 'F1');
    await page.waitFor(() => !window.rovuruvaKeyList.shown(), undefined, 10000);
  });
});
});
