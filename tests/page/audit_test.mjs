// The page as web developers' tools judge it, in Debian's headless chromium: Lighthouse (one
// run, its desktop settings) holds performance at 0.95 or more and accessibility, best
// practices and SEO at 1; axe-core, put into the page, finds no violation on the start screen
// nor with the run and its control bar on the screen; and nothing on the page's thread takes
// longer than 50 ms while it loads.
//   node --test tests/page/audit_test.mjs   (environment as page_test.mjs; lighthouse and
//   axe-core from tests/page/package.json)
import { after, before, describe } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startChromium } from './browser.mjs';
import { chromiumChosen, inChromiumOnly } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { chromium } = require('playwright-core');
const axeSource = require.resolve('axe-core/axe.min.js');

const Least = { performance: 0.95, accessibility: 1, 'best-practices': 1, seo: 1 };
const LongTaskMs = 50;

// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;

let server;
let chrome;
let address;

before(async () => {
  if (!chromiumChosen()) return;
  server = await serve(site);
  address = `http://127.0.0.1:${server.address().port}/index.html`;
  chrome = await startChromium(chromium);
});

after(async () => {
  if (server) server.close();
  if (chrome) await chrome.close();
});

async function axeViolations(page) {
  await page.addScriptTag({ path: axeSource });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Chromium's only, and why.
const Elsewhere = `Lighthouse runs on Chromium's DevTools protocol only, and the long-task observer is Chromium's`;

inChromiumOnly(Elsewhere, (it) => {
describe('the page under Lighthouse and axe-core', () => {
  it(`scores at least ${JSON.stringify(Least)} in Lighthouse (desktop)`, { timeout: TestMs }, async () => {
    const { default: lighthouse } = await import(pathToFileURL(join(modules, 'lighthouse/core/index.js')));
    const { default: desktop } = await import(pathToFileURL(join(modules, 'lighthouse/core/config/desktop-config.js')));
    const result = await lighthouse(address, { port: chrome.port, output: 'json', logLevel: 'error' }, desktop);
    const scores = Object.fromEntries(Object.entries(result.lhr.categories).map(([id, c]) => [id, c.score]));
    console.log(`# Lighthouse: ${JSON.stringify(scores)}`);
    const failing = [];
    for (const [id, least] of Object.entries(Least)) {
      if (scores[id] >= least) continue;
      const lost = result.lhr.categories[id].auditRefs
        .filter((ref) => ref.weight > 0 && result.lhr.audits[ref.id].score !== null && result.lhr.audits[ref.id].score < 1)
        .map((ref) => `${ref.id} ${result.lhr.audits[ref.id].score} ${result.lhr.audits[ref.id].displayValue || ''}`);
      failing.push(`${id} ${scores[id]} < ${least}: ${lost.join('; ')}`);
    }
    assert.deepEqual(failing, []);
  });

  it('has no axe-core violation on the start screen nor while the run plays', { timeout: TestMs }, async () => {
    const context = await chrome.browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    await page.goto(`${address}?seed=2`);
    await page.waitForFunction(() => window.rovuruva?.state === 'ready');
    const atStart = await axeViolations(page);
    await page.click('#start-button');
    await page.waitForFunction(() => window.rovuruva.retrace > 300 && !document.getElementById('controls').hidden);
    const running = await axeViolations(page);
    await context.close();
    assert.deepEqual({ atStart, running }, { atStart: [], running: [] });
  });

  it(`runs nothing on the page's thread for more than ${LongTaskMs} ms while it loads`, { timeout: TestMs }, async () => {
    const context = await chrome.browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
      }).observe({ type: 'longtask', buffered: true });
    });
    await page.goto(address);
    await page.waitForFunction(() => window.rovuruva?.state === 'ready', null, { timeout: 60000 });
    const tasks = await page.evaluate(() => window.longTasks);
    console.log(`# long tasks while loading: ${JSON.stringify(tasks)}`);
    await context.close();
    assert.deepEqual(tasks, []);
  });
});
});
