// The page's live region: each page's text is handed to it when the page has faded in, and the
// credits' lines at the end, so a screen reader reads the intro out. Checked at chosen retraces
// of a run against the page source itself (assets/pages.txt) and the capture tool's trace, in
// each engine (tests/page/engines.mjs).
//   node --test tests/page/captions_test.mjs
// Environment as for page_test.mjs.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');

const Seed = 3;
const EscAt = 2600;  // during page 7's swarm

// The pages as their source writes them, the font's stand-ins read as a person reads them:
// two backquotes a quotation mark, one an apostrophe, the semicolon a smiling face.
function pagesFromSource() {
  const pages = [];
  for (const row of readFileSync(join(root, 'assets/pages.txt'), 'utf8').split('\n')) {
    if (/^page\s/.test(row)) pages.push([]);
    else if (row.startsWith('|') && pages.length) pages.at(-1).push(row.slice(1, row.lastIndexOf('|')));
  }
  return pages.map((lines) => lines.map((line) => line.replaceAll('``', '"').replaceAll('`', "'")
    .replaceAll(';', '\u263A').trimEnd()).join('\n'));
}

let server;
let work;
let trace;
// Retraces inside a page's hold: after its fade-in has handed over, before its fade-out.
const checks = [];

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-captions-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors } });
  {
    const traceFile = join(work, 'trace.jsonl');
    execFileSync(capture, ['--seed', String(Seed), '--press', `esc@${EscAt}`, '--trace', traceFile,
                           '--text', join(work, 'text.bin')], { cwd: dirname(capture), env: { PATH: process.env.PATH } });
    trace = readFileSync(traceFile, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
    let current = 0;
    for (let i = 0; i < trace.length; i++) {
      const e = trace[i];
      if (e.event === 'Page') current = e.page;
      if (e.event === 'HoldPage' || e.event === 'RunSwarm') {
        const next = trace.slice(i + 1).find((n) => ['FadeOutPage', 'FadeOutAll', 'SlideLogoOut'].includes(n.event));
        if (next && next.retrace - e.retrace > 4) checks.push({ page: current, retrace: e.retrace + 2 });
      }
    }
    assert.ok(checks.length >= 6, `pages held in the run: ${checks.length}`);
  }
});

after(async () => {
  if (server) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {

describe('the live region reads the pages out', { timeout: 300000 }, () => {
  let page;
  const pages = pagesFromSource();

  before(async () => {
    const holds = [...checks.map((c) => c.retrace), 'end'];
    page = await openIntro(engine, server, `seed=${Seed}&card=none&press=esc@${EscAt}&hold=${holds.join(',')}`);
    await page.click('#start');
  });

  it('is a polite, hidden region and the canvas says what it shows', async () => {
    const look = await page.evaluate(() => {
      const region = document.getElementById('captions');
      const box = region.getBoundingClientRect();
      const canvas = document.getElementById('screen');
      return { live: region.getAttribute('aria-live'), width: box.width, role: canvas.getAttribute('role'),
               label: canvas.getAttribute('aria-label') || '' };
    });
    assert.equal(look.live, 'polite');
    assert.ok(look.width <= 1, 'not shown on the page');
    assert.equal(look.role, 'img');
    assert.match(look.label, /ROVURUVA/);
  });

  it('holds each page\'s text while the page is readable', async () => {
    for (const { page: number, retrace } of checks) {
      await page.waitFor((r) => window.rovuruva.heldAt === r || window.rovuruva.state === 'failed', retrace, 60000);
      const text = await page.evaluate(() => document.getElementById('captions').textContent);
      assert.equal(text, pages[number - 1], `page ${number} at retrace ${retrace}`);
      assert.equal(await page.evaluate(() => window.rovuruva.release()), true);
    }
  });

  it('ends with the credits\' lines, each page given once', async () => {
    await page.waitFor(() => window.rovuruva.heldAt === -2, undefined, 60000);
    const given = await page.evaluate(() => window.rovuruva.captions.map((c) => c.text));
    const screen = readFileSync(join(work, 'text.bin'));
    const rows = [];
    for (let row = 0; row < 25; row++) {
      let line = '';
      for (let column = 0; column < 80; column++) {
        const code = screen[(row * 80 + column) * 2];
        line += code >= 0x20 && code < 0x7F ? String.fromCharCode(code) : ' ';
      }
      // Runs of letters between the box lines and wide gaps; a word spelt out letter by
      // letter is lettering, as the block art is, not words to read.
      for (const words of line.split(/\s{2,}/)) {
        const trimmed = words.trim();
        if (trimmed.length > 1 && !/^(\S )+\S$/.test(trimmed)) rows.push(trimmed);
      }
    }
    assert.ok(rows.length > 5, `words on the credits screen: ${rows.length}`);
    const credits = given.at(-1);
    for (const row of rows) assert.ok(credits.includes(row), `the credits say "${row}"`);
    assert.ok(!credits.includes('P R O D'), 'the lettering is left out');
    assert.deepEqual(given.slice(0, -1), pages.slice(0, checks.at(-1).page), 'pages 1 on, in order, once each');
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });
});
});
