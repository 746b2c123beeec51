// The three engines the page is tested in, behind one driver: Debian's chromium (playwright-core
// over the DevTools protocol), Debian's firefox-esr (puppeteer-core over WebDriver BiDi, the
// browser's own remote agent) and WebKitGTK (Debian's WebKitWebDriver and its MiniBrowser, W3C
// WebDriver spoken here over HTTP). What differs between them stays in this file; a test asks
// for a page and gets the same few calls whatever the engine:
//   goto(url), evaluate(fn, arg), waitFor(fn, arg, timeoutMs), click(selector), tap(selector)
//   (a finger: touch input), key('down' | 'up' | 'press', name), problems(), close(); and in
//   Chromium download(act) and setOffline(offline).
// Each engine gets a scratch folder of its own (profile, home, settings, cache, runtime folder)
// under TMPDIR, removed when it closes. Firefox and WebKit play their sound into a null sink of
// a sound server started here for them (Firefox keeps a context suspended with no sound server
// at all); WebKit's MiniBrowser needs a display and gets an Xvfb of its own. Each is started
// and ended with the engine.
// ROVURUVA_ENGINES (names, comma-separated) narrows a run to some of them.
import { execFileSync, spawn } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

export const EngineNames = ['chromium', 'firefox', 'webkit'];

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const MiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// How long starting a browser (or its driver, display and sound server) may take, and any
// call to a driver but a script's.
const StartMs = 60000;
// How long a script run in a page may take; how long a click may take to reach the page.
const ScriptMs = 180000;
const ClickMs = 20000;

// The engines this run covers.
export function chosenEngines() {
  const asked = (process.env.ROVURUVA_ENGINES || EngineNames.join(',')).split(',').filter((n) => n);
  for (const name of asked) {
    if (!EngineNames.includes(name)) throw new Error(`ROVURUVA_ENGINES: ${name} is not one of ${EngineNames.join(', ')}`);
  }
  return asked;
}

// For it()'s skip option: the reason a case cannot run in `engine`, said by name, or false.
// `reasons`: { engine: why }.
export function cannotRun(engine, reasons) {
  return reasons[engine] ? `not run in ${engine}: ${reasons[engine]}` : false;
}

// A prelude for serve() that every page under test gets: what the page throws and nobody
// catches is kept where problems() reads it, the same way in every engine.
export const WatchErrors = `window.rovuruvaPageErrors = [];
addEventListener('error', (e) => rovuruvaPageErrors.push(String(e.message)));
addEventListener('unhandledrejection', (e) => rovuruvaPageErrors.push('unhandled: ' + String(e.reason)));`;

function onPath(names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error(`none of ${names.join(', ')} on PATH (scripts/setup.sh --test installs it)`);
}

function waitUntil(test, what, ms = StartMs) {
  return new Promise((done, fail) => {
    const until = Date.now() + ms;
    const look = () => {
      let got;
      try { got = test(); } catch (error) { fail(error); return; }
      if (got) done(got);
      else if (Date.now() > until) fail(new Error(`${what}: not there after ${ms} ms`));
      else setTimeout(look, 25);
    };
    look();
  });
}

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// What this process started and has not ended yet: ended with it, however it ends (the test
// runner's timeout, ^C), so that no sound server, display or driver outlives the tests.
const running = new Set();
const scratchFolders = new Set();
function endAllNow() {
  for (const child of running) {
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
  }
  for (const folder of scratchFolders) rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}
process.once('exit', endAllNow);
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.once(signal, () => {
    endAllNow();
    process.exit(128 + number);
  });
}
function tracked(child, scratch) {
  scratch.children.push(child);
  running.add(child);
  child.once('exit', () => running.delete(child));
}

// A child in a process group of its own, so that its helpers end with it.
function startChild(program, args, scratch, extra = {}) {
  const env = scratch.env;
  const child = spawn(program, args, { env, detached: true, stdio: ['ignore', 'ignore', 'pipe'], ...extra });
  tracked(child, scratch);
  child.said = '';
  child.stderr.on('data', (chunk) => { child.said = (child.said + chunk).slice(-4000); });
  child.ended = new Promise((done) => child.once('exit', done));
  return child;
}
async function endChild(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  try { process.kill(-child.pid, 'SIGTERM'); } catch { return; }
  const stubborn = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } }, 10000);
  await child.ended;
  clearTimeout(stubborn);
}

// The scratch folder and the environment a browser runs in: its home, settings, cache and
// runtime folders inside the folder.
function scratchFor(name) {
  const folder = mkdtempSync(join(tmpdir(), `rovuruva-${name}-`));
  scratchFolders.add(folder);
  const runtime = join(folder, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  for (const sub of ['home', 'config', 'cache', 'profile']) mkdirSync(join(folder, sub));
  const env = { ...process.env, HOME: join(folder, 'home'), XDG_CONFIG_HOME: join(folder, 'config'),
                XDG_CACHE_HOME: join(folder, 'cache'), XDG_RUNTIME_DIR: runtime };
  return { folder, env, children: [] };
}

// A sound server with one null sink, for the browser's sound to go somewhere.
async function startNullSink(scratch) {
  const socket = join(scratch.folder, 'runtime', 'sound');
  const server = startChild(onPath(['pulseaudio']), [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=yes', '--use-pid-file=no', '--log-target=stderr',
    '--load=module-null-sink sink_name=null', `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], scratch);
  await waitUntil(() => {
    if (server.exitCode !== null) throw new Error(`the sound server ended: ${server.said}`);
    return existsSync(socket);
  }, 'the sound server\'s socket');
  scratch.env.PULSE_SERVER = `unix:${socket}`;
  return server;
}

// An X display of its own; its number as the server picked it.
async function startDisplay(scratch) {
  // Larger than any window asked for: a window the screen cannot hold never reaches its size.
  const display = spawn(onPath(['Xvfb']), ['-displayfd', '3', '-screen', '0', '2400x1800x24', '-nolisten', 'tcp'],
                        { env: scratch.env, detached: true, stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  tracked(display, scratch);
  display.said = '';
  display.stderr.on('data', (chunk) => { display.said = (display.said + chunk).slice(-4000); });
  display.ended = new Promise((done) => display.once('exit', done));
  const number = await new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`Xvfb gave no display: ${display.said}`)), StartMs);
    display.stdio[3].once('data', (chunk) => { clearTimeout(timer); done(String(chunk).trim()); });
    display.once('exit', (code) => { clearTimeout(timer); fail(new Error(`Xvfb ended (${code}): ${display.said}`)); });
  });
  scratch.env.DISPLAY = `:${number}`;
  return display;
}

// The middle of the element `selector` finds, in the viewport's pixels (run in the page).
const centreOf = (selector) => {
  const box = document.querySelector(selector).getBoundingClientRect();
  return [box.left + box.width / 2, box.top + box.height / 2];
};

// ----- Chromium: playwright-core, as the Chromium-only tests drive it.
async function launchChromium(scratch) {
  const { chromium } = require('playwright-core');
  const browser = await chromium.launch({ executablePath: onPath(['chromium', 'chromium-browser']),
                                          chromiumSandbox: false, env: scratch.env });
  return {
    version: browser.version(),
    async newPage(viewport) {
      const context = await browser.newContext({ viewport, hasTouch: true });
      // The clipboard is read back only with a permission, which a person would give.
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      const page = await context.newPage();
      return {
        goto: (url) => page.goto(url),
        tap: (selector) => page.tap(selector),
        setOffline: (offline) => context.setOffline(offline),
        // What `act()` makes the page download: playwright's Download (Chromium's only).
        download: (act) => Promise.all([page.waitForEvent('download'), act()]).then(([download]) => download),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout, polling: 20 }).then((h) => h.jsonValue()),
        click: (selector) => page.click(selector),
        key: (kind, name) => page.keyboard[kind](name),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ----- Firefox: puppeteer-core over WebDriver BiDi.
async function launchFirefox(scratch) {
  const puppeteer = require('puppeteer-core');
  const sound = await startNullSink(scratch);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: onPath(['firefox-esr', 'firefox']), headless: true,
    userDataDir: join(scratch.folder, 'profile'), env: scratch.env, timeout: StartMs,
    // Sound may start from the page's click, as a visitor's browser lets it.
    extraPrefsFirefox: { 'media.autoplay.default': 0 },
  });
  return {
    version: (await browser.version()).replace(/^firefox\//i, ''),
    async newPage(viewport) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      return {
        goto: (url) => page.goto(url),
        async tap(selector) {
          const [x, y] = await page.evaluate(centreOf, selector);
          await page.touchscreen.tap(x, y);
        },
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitFor: (fn, arg, timeout) => page.waitForFunction(fn, { timeout, polling: 20 }, arg).then((h) => h.jsonValue()),
        click: (selector) => page.click(selector),
        key: (kind, name) => page.keyboard[kind](name),
        close: () => page.close(),
      };
    },
    async close() {
      await browser.close();
      await endChild(sound);
    },
  };
}

// ----- WebKitGTK: WebKitWebDriver's W3C WebDriver, each page a session (a MiniBrowser) of its own.
// W3C WebDriver's names for the keys the tests press.
const WebDriverKeys = { Escape: '\uE00C', Enter: '\uE007', Space: ' ', Period: '.', ArrowLeft: '\uE012',
                        ArrowRight: '\uE014', PageDown: '\uE00F', PageUp: '\uE00E', Home: '\uE011', F1: '\uE031', F2: '\uE032' };
async function launchWebKit(scratch) {
  const display = await startDisplay(scratch);
  const sound = await startNullSink(scratch);
  const port = await freePort();
  const driver = startChild(onPath(['WebKitWebDriver']), [`--port=${port}`, '--host=127.0.0.1'], scratch);
  const base = `http://127.0.0.1:${port}`;
  // Each call answered within `ms`, or it fails saying so (never a test waiting for ever).
  async function call(method, path, body, ms = StartMs) {
    const response = await fetch(base + path, { method, headers: { 'Content-Type': 'application/json' },
                                                body: body === undefined ? undefined : JSON.stringify(body),
                                                signal: AbortSignal.timeout(ms) });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value).slice(0, 800)}`);
    return answer.value;
  }
  await waitUntil(() => {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${driver.said}`);
    return true;
  }, 'WebKitWebDriver');
  const open = async () => {
    const until = Date.now() + StartMs;
    for (;;) {
      try {
        return await call('POST', '/session', { capabilities: { alwaysMatch: {
          'webkitgtk:browserOptions': { binary: MiniBrowser, args: ['--automation'] } } } });
      } catch (error) {
        // The driver still starting: its port not yet open.
        if (Date.now() > until || !/fetch failed/.test(String(error))) throw error;
        await new Promise((done) => setTimeout(done, 50));
      }
    }
  };
  const first = await open();
  await call('DELETE', `/session/${first.sessionId}`);
  const sessions = new Set();
  return {
    version: first.capabilities.browserVersion,
    // One page at a time (the driver allows one session): a new one closes the one before,
    // should a failed test have left it open.
    async newPage(viewport) {
      for (const left of sessions) await call('DELETE', left).catch(() => {});
      sessions.clear();
      const session = await open();
      const at = `/session/${session.sessionId}`;
      sessions.add(at);
      await call('POST', `${at}/timeouts`, { script: ScriptMs, pageLoad: StartMs });
      const evaluate = (fn, arg) => call('POST', `${at}/execute/sync`,
                                         { script: `return (${fn}).apply(null, arguments);`, args: arg === undefined ? [] : [arg] },
                                         ScriptMs + StartMs);
      // The window is sized so that its inside is the viewport asked for.
      await call('POST', `${at}/window/rect`, viewport);
      const inside = await evaluate(() => [innerWidth, innerHeight]);
      await call('POST', `${at}/window/rect`, { width: 2 * viewport.width - inside[0], height: 2 * viewport.height - inside[1] });
      const keys = (actions) => call('POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
      async function waitFor(fn, arg, timeout) {
        const until = Date.now() + timeout;
        for (;;) {
          const got = await evaluate(fn, arg);
          if (got) return got;
          if (Date.now() > until) throw new Error(`waited ${timeout} ms for ${String(fn).slice(0, 200)}`);
          await new Promise((done) => setTimeout(done, 20));
        }
      }
      return {
        goto: (url) => call('POST', `${at}/url`, { url }),
        evaluate,
        async tap(selector) {
          const [x, y] = await evaluate(centreOf, selector);
          await call('POST', `${at}/actions`, { actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
            actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
          await call('DELETE', `${at}/actions`);
        },
        waitFor,
        // WebDriver's click may answer before the page has had the click: it is waited for,
        // as the other drivers do, so that what a test reads next comes after it.
        async click(selector) {
          const mark = await evaluate((chosen) => {
            const target = document.querySelector(chosen);
            if (!target) return 0;
            const count = (window.rovuruvaClicksAsked || 0) + 1;
            window.rovuruvaClicksAsked = count;
            target.addEventListener('click', () => { window.rovuruvaClicksHad = count; }, { once: true, capture: true });
            return count;
          }, selector);
          if (!mark) throw new Error(`no ${selector} on the page to click`);
          const element = await call('POST', `${at}/element`, { using: 'css selector', value: selector });
          await call('POST', `${at}/element/${Object.values(element)[0]}/click`, {});
          const had = await waitFor((count) => window.rovuruvaClicksHad >= count, mark, ClickMs).catch(() => false);
          if (!had) throw new Error(`the click on ${selector} did not reach the page within ${ClickMs} ms`);
        },
        key(kind, name) {
          const value = WebDriverKeys[name] || (name.length === 1 ? name : /^Key([A-Z])$/.exec(name)?.[1].toLowerCase());
          if (!value) throw new Error(`no WebDriver key for ${name}`);
          if (kind === 'down') return keys([{ type: 'keyDown', value }]);
          if (kind === 'up') return keys([{ type: 'keyUp', value }]);
          return keys([{ type: 'keyDown', value }, { type: 'keyUp', value }]);
        },
        async close() {
          sessions.delete(at);
          await call('DELETE', at);
        },
      };
    },
    async close() {
      for (const at of sessions) await call('DELETE', at).catch(() => {});
      await endChild(driver);
      await endChild(sound);
      await endChild(display);
    },
  };
}

const Launchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };

// Starts `name`. Returns { name, version, newPage(viewport), close() }; a page's problems() are
// what the page threw (WatchErrors in the page's prelude), and close() ends the browser and
// everything started with it, and removes its scratch folder.
export async function launchEngine(name) {
  const scratch = scratchFor(name);
  let engine;
  try {
    engine = await Launchers[name](scratch);
  } catch (error) {
    for (const child of scratch.children) await endChild(child);
    rmSync(scratch.folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    scratchFolders.delete(scratch.folder);
    throw error;
  }
  return {
    name,
    version: engine.version,
    async newPage(viewport = { width: 1000, height: 700 }) {
      const page = await engine.newPage(viewport);
      page.problems = () => page.evaluate(() => window.rovuruvaPageErrors || ['no error watcher in the page']);
      return page;
    },
    async close() {
      try {
        await engine.close();
      } finally {
        rmSync(scratch.folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
        scratchFolders.delete(scratch.folder);
      }
    },
  };
}

// Opens the intro's page from `server` (serve.mjs, with the preludes named) in `engine` and
// waits until it is ready for its start: the page, its problems() and all.
// `prelude`: the name of the script the server puts first in the page (WatchErrors in it).
export async function openIntro(engine, server, query, { prelude = 'watch', viewport } = {}) {
  const page = await engine.newPage(viewport);
  await page.goto(`http://127.0.0.1:${server.address().port}/with/${prelude}/index.html?${query}`);
  await page.waitFor(() => ['ready', 'failed'].includes(window.rovuruva?.state), undefined, 60000);
  const state = await page.evaluate(() => window.rovuruva.state);
  if (state !== 'ready') throw new Error(`the page did not get ready: ${state}`);
  return page;
}

// For a test file whose cases only Chromium runs: `body(it)` declares them with the `it` it is
// given, once for each engine chosen; in another engine each case is listed by name as not
// run there, with `reason`. Its hooks start Chromium only when chromiumChosen().
export function inChromiumOnly(reason, body) {
  for (const engineName of chosenEngines()) {
    describe(`in ${engineName}`, () => {
      const skip = engineName === 'chromium' ? false : `not run in ${engineName}: ${reason}`;
      body((name, ...rest) => {
        const fn = rest.pop();
        return it(name, { ...(rest[0] || {}), ...(skip ? { skip } : {}) }, fn);
      });
    });
  }
}
export const chromiumChosen = () => chosenEngines().includes('chromium');

// Declares `body(engineName, engine)` once for each engine chosen, in a suite named after it
// whose first hook starts the engine (its version said in the output) and whose last ends it;
// `engine` stands for the engine started (newPage, name, version).
export function eachEngine(body) {
  for (const name of chosenEngines()) {
    describe(`in ${name}`, { timeout: 900000 }, () => {
      let started = null;
      before(async () => {
        started = await launchEngine(name);
        console.log(`# engine: ${name} ${started.version}`);
      });
      after(async () => { if (started) await started.close(); });
      body(name, {
        name,
        get version() { return started.version; },
        newPage: (viewport) => started.newPage(viewport),
      });
    });
  }
}

// Clicks a control of the bar, opening its More panel first when the control is there (the
// bar keeps one row, what does not fit goes under More).
export async function clickInBar(page, selector) {
  const underMore = await page.evaluate((chosen) => {
    const panel = document.getElementById('more-panel');
    return Boolean(panel && panel.contains(document.querySelector(chosen)) && panel.hidden);
  }, selector);
  if (underMore) await page.click('#more');
  await page.click(selector);
}
