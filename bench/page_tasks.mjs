// The page's thread from the start click until the music has played a few seconds, in Debian's
// headless chromium: the longest tasks it ran (the browser's own trace), run by run. A figure
// to watch, not a test: on a loaded two-core machine every task here takes twice as long.
// The browser's audio start-up (its first AudioContext, some 50 to 100 ms in a headless
// chromium without a sound server) is paid first by a page of its own and said apart.
//   node bench/page_tasks.mjs [RUNS] [CARD]   (environment as tests/page/page_test.mjs; the
//   page built by scripts/build-web.sh, the npm packages by scripts/ci-web.sh)
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { startChromium } from '../tests/page/browser.mjs';
import { serve } from '../tests/page/serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { chromium } = require('playwright-core');

const runs = Number(process.argv[2] || 5);
const card = process.argv[3] || 'gus';
if (!Number.isInteger(runs) || runs < 1 || !['gus', 'sb'].includes(card)) {
  console.error('page_tasks: usage: node bench/page_tasks.mjs [RUNS (1 or more)] [gus|sb]');
  process.exit(2);
}
// The music starts about a second after the click; a few seconds more cover its first notes.
const UntilRetrace = 300;

const server = await serve(site);
const chrome = await startChromium(chromium, ['--autoplay-policy=no-user-gesture-required']);
let failed = false;
try {
  {
    const context = await chrome.browser.newContext();
    const page = await context.newPage();
    const ms = await page.evaluate(async () => {
      const at = performance.now();
      const audio = new AudioContext();
      const took = performance.now() - at;
      await audio.close();
      return took;
    });
    console.log(`the browser's first AudioContext: ${ms.toFixed(1)} ms`);
    await context.close();
  }
  const longest = [];
  for (let run = 0; run < runs; run++) {
    const context = await chrome.browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?seed=6&card=${card}`);
    await page.waitForFunction(() => window.rovuruva?.state === 'ready', null, { timeout: 60000 });
    const cdp = await context.newCDPSession(page);
    const events = [];
    cdp.on('Tracing.dataCollected', (data) => events.push(...data.value));
    const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
    await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline'] }, transferMode: 'ReportEvents' });
    await page.click('#start-button');
    await page.waitForFunction((until) => window.rovuruva.audio.started && window.rovuruva.retrace > until,
                               UntilRetrace, { timeout: 60000 });
    await cdp.send('Tracing.end');
    await complete;
    await context.close();
    // The page's main thread: the renderer's thread that dispatched the click.
    const click = events.find((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'click');
    if (!click) throw new Error('no click in the trace');
    const tasks = events
      .filter((e) => e.pid === click.pid && e.tid === click.tid && e.name === 'RunTask' && e.dur && e.ts + e.dur >= click.ts)
      .map((e) => ({ after: (e.ts - click.ts) / 1000, ms: e.dur / 1000 }))
      .sort((a, b) => b.ms - a.ms);
    longest.push(tasks[0].ms);
    console.log(`run ${run + 1}: ${tasks.length} tasks; the longest ${tasks.slice(0, 4)
      .map((t) => `${t.ms.toFixed(1)} ms (at ${Math.max(0, t.after).toFixed(0)} ms)`).join(', ')}`);
  }
  longest.sort((a, b) => a - b);
  console.log(`longest task from the click to the music, median of ${runs}: ${longest[Math.floor(runs / 2)].toFixed(1)} ms; ` +
              `at most ${longest[runs - 1].toFixed(1)} ms`);
} catch (error) {
  console.error(`page_tasks: ${error.message}`);
  failed = true;
} finally {
  await chrome.close();
  server.closeAllConnections();
  server.close();
}
process.exit(failed ? 1 : 0);
