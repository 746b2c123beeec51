// The intro's page in each engine (tests/page/engines.mjs: chromium, firefox, webkit), checked
// against the native capture tool's run with the same seed and the same keys:
//   node --test tests/page/page_test.mjs
// Environment: ROVURUVA_SITE (the built page, build-web/site), ROVURUVA_CAPTURE (the native
// build/intro/rovuruva-capture), ROVURUVA_NODE_MODULES (where the drivers and pngjs are),
// ROVURUVA_ENGINES (some of the engines only).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { comparePicture as sharedComparePicture, fnv1a, wavData } from './browser.mjs';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');
const modules = process.env.ROVURUVA_NODE_MODULES || join(root, 'build-web/node/node_modules');
const require = createRequire(join(modules, 'noop.js'));
const { PNG } = require('pngjs');

const Seed = 1;
const EscAt = 1500;  // Esc goes down right after this retrace, up 4 later, as --press esc@N
// Frames compared with the capture, by retrace, in the order the run reaches them.
const Frames = [
  { retrace: 30, what: 'the DOS screen fading out (text mode)' },
  { retrace: 100, what: 'the scene fading in' },
  { retrace: 180, what: 'the logo falling' },
  { retrace: 240, what: 'the panel sliding in' },
  { retrace: 300, what: 'the lettering picture rising' },
  { retrace: 400, what: 'page 1 fading in' },
  { retrace: 500, what: 'page 2 fading in' },
  { retrace: 1100, what: 'a page held with the swarm' },
  { retrace: 1530, what: 'everything fading out after Esc' },
  { retrace: 1600, what: 'the logo sliding out' },
  { retrace: 1690, what: 'the credits fading in (text mode)' },
];

// Runs the native capture for the same run: the shots, the final text screen, the music.
function captureRun(work, env, retraces, keys) {
  execFileSync('mkdir', ['-p', work]);
  const args = ['--seed', String(Seed), '--trace', join(work, 'trace.jsonl'), '--text', join(work, 'text.bin')];
  if (Object.keys(env).length) args.push('--wav', join(work, 'music.wav'));
  for (const key of keys) args.push('--press', key);
  for (const r of retraces) args.push('--shot', `${r}:${join(work, `shot-${r}.png`)}`);
  args.push('--shot', `end:${join(work, 'shot-end.png')}`);
  execFileSync(capture, args, { cwd: dirname(capture), env: { PATH: process.env.PATH, ...env } });
  const trace = readFileSync(join(work, 'trace.jsonl'), 'utf8').trim().split('\n').map((l) => JSON.parse(l));
  return trace.find((e) => e.event === 'Exit').retrace;
}

function comparePicture(canvas, pngFile, saveAs) {
  sharedComparePicture(PNG, canvas, pngFile, saveAs);
}

let server;
let work;
// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;
// The capture tool's runs, made once for every engine: by name, { dir, exitRetrace }.
const captured = {};
function capturedRun(name, env, retraces, keys) {
  if (!captured[name]) {
    const dir = join(work, name);
    captured[name] = { dir, exitRetrace: captureRun(dir, env, retraces, keys) };
  }
  return captured[name];
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-web-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors } });
});

after(async () => {
  if (server) server.close();
  if (work && !process.env.ROVURUVA_KEEP) rmSync(work, { recursive: true, force: true });
});

eachEngine((engineName, engine) => {

async function openPage(query) {
  const page = await openIntro(engine, server, query);
  return { page, problems: () => page.problems() };
}

async function heldAt(page, retrace) {
  await page.waitFor((r) => window.rovuruva.heldAt === r || window.rovuruva.state === 'failed', retrace, 60000);
  assert.equal(await page.evaluate(() => window.rovuruva.heldAt), retrace, `held at retrace ${retrace}`);
}

describe('the intro in a browser, against the capture of the same run', { timeout: TestMs }, () => {
  let exitRetrace;
  let page;
  let problems;
  const native = {};

  before(async () => {
    ({ dir: native.dir, exitRetrace } = capturedRun('gus', { ULTRASND: '240,3,3,5,5' }, Frames.map((f) => f.retrace),
                                                     [`esc@${EscAt}`]));
    const holds = [...Frames.map((f) => f.retrace), EscAt, EscAt + 4].sort((a, b) => a - b);
    ({ page, problems } = await openPage(`seed=${Seed}&card=gus&hold=${holds.join(',')},end`));
  });

  it('waits behind its click-to-start screen until clicked', async () => {
    const before = await page.evaluate(() => ({
      frames: window.rovuruva.frames,
      overlay: !document.getElementById('start').hidden,
      wording: document.getElementById('start-line').textContent,
    }));
    assert.equal(before.frames, 0);
    assert.ok(before.overlay);
    assert.match(before.wording, /click/i);
    await page.click('#start');
    await page.waitFor(() => window.rovuruva.frames > 0, undefined, 30000);
    const timing = await page.evaluate(() => window.rovuruva.timing);
    console.log(`# ready ${timing.navigationToReadyMs.toFixed(0)} ms after navigation; first frame ` +
                `${timing.startToFirstFrameMs.toFixed(1)} ms after the click`);
    assert.equal(await page.evaluate(() => document.getElementById('start').hidden), true);
  });

  it('draws the capture tool\'s frames at the same retraces, Esc pressed on the page\'s keyboard', async () => {
    const plan = [...Frames.map((f) => ({ ...f, kind: 'frame' })),
                  { retrace: EscAt, kind: 'down' }, { retrace: EscAt + 4, kind: 'up' }]
      .sort((a, b) => a.retrace - b.retrace);
    for (const step of plan) {
      await heldAt(page, step.retrace);
      if (step.kind === 'frame') {
        const canvas = await page.evaluate(() => window.rovuruva.canvasBase64());
        comparePicture(canvas, join(native.dir, `shot-${step.retrace}.png`), join(work, `web-${engineName}-${step.retrace}.png`));
      } else if (step.kind === 'down') {
        await page.key('down', 'Escape');
      } else {
        await page.key('up', 'Escape');
      }
      assert.equal(await page.evaluate(() => window.rovuruva.release()), true);
    }
  });

  it('ends on the credits screen and keeps it on the canvas', async () => {
    await page.waitFor(() => window.rovuruva.heldAt === -2, undefined, 60000);
    const end = await page.evaluate(() => ({ state: window.rovuruva.state, exitCode: window.rovuruva.exitCode,
                                             retrace: window.rovuruva.retrace, text: window.rovuruva.textMemoryBase64() }));
    assert.equal(end.state, 'ended');
    assert.equal(end.exitCode, 0);
    assert.equal(end.retrace, exitRetrace, 'the run ended at the same retrace as the capture');
    assert.ok(Buffer.from(end.text, 'base64').equals(readFileSync(join(native.dir, 'text.bin'))),
              'the final text screen is the capture\'s');
    comparePicture(await page.evaluate(() => window.rovuruva.canvasBase64()),
                   join(native.dir, 'shot-end.png'), join(work, `web-${engineName}-end.png`));
    assert.equal(await page.evaluate(() => window.rovuruva.release()), true);
    // The screen stays, the cursor blinking on at the retrace's pace.
    await page.waitFor((r) => window.rovuruva.retrace > r + 20, exitRetrace, 30000);
    const later = await page.evaluate(() => ({ state: window.rovuruva.state, w: window.rovuruva.canvasBase64().width }));
    assert.deepEqual(later, { state: 'ended', w: 720 });
  });

  it('played the capture\'s music through Web Audio', async () => {
    const audio = await page.evaluate(() => window.rovuruva.audio);
    const wav = wavData(join(native.dir, 'music.wav'));
    console.log(`# audio: ${JSON.stringify(audio)}`);
    assert.equal(audio.started, true);
    assert.deepEqual([audio.rate, audio.channels, audio.contextRate], [44100, 2, 44100]);
    assert.equal(audio.totalFrames, wav.data.length / wav.blockAlign, 'frames made in step with the clock');
    assert.equal(audio.checksum, fnv1a(wav.data), 'the same samples as the capture recorded');
    assert.ok(audio.played > 44100, `the worklet played ${audio.played} frames`);
    assert.equal(audio.player, 'worklet', 'played by the AudioWorklet');
    assert.ok(audio.rms > 0.01 && audio.peak <= 1, `level: rms ${audio.rms}, peak ${audio.peak}`);
  });

  it('shows the picture at 4:3 with sharp pixels and no page errors', async () => {
    const look = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { ratio: box.width / box.height, rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
    });
    assert.ok(Math.abs(look.ratio - 4 / 3) < 0.01, `ratio ${look.ratio}`);
    assert.equal(look.rendering, 'pixelated');
    assert.deepEqual(await problems(), []);
    await page.close();
  });
});

// The card the page puts in the environment picks the driver as on DOS; keys scripted in the
// address are delivered as the capture tool's --press.
describe('each sound card, keys scripted in the address', () => {
  const Cards = [
    { card: 'sb', env: { BLASTER: 'A220 I7 D1 T3' }, channels: 1, start: 'click' },
    // Started with Esc: the key that starts the run is not the program's, or it would end early.
    { card: 'none', env: {}, channels: 0, start: 'Escape' },
  ];
  for (const { card, env, channels, start } of Cards) {
    it(`runs with card=${card} as the capture does, started by ${start}`, { timeout: TestMs }, async () => {
      const keys = ['space@20', 'esc@90'];
      const { dir, exitRetrace } = capturedRun(card, env, [], keys);
      const { page, problems } = await openPage(`seed=${Seed}&card=${card}&press=${keys.join(',')}&hold=end`);
      if (start === 'click') await page.click('#start');
      else await page.key('press', start);
      await page.waitFor(() => window.rovuruva.heldAt === -2, undefined, 60000);
      assert.equal(await page.evaluate(() => window.rovuruva.retrace), exitRetrace);
      comparePicture(await page.evaluate(() => window.rovuruva.canvasBase64()),
                     join(dir, 'shot-end.png'), join(work, `web-${engineName}-end-${card}.png`));
      const text = await page.evaluate(() => window.rovuruva.textMemoryBase64());
      assert.ok(Buffer.from(text, 'base64').equals(readFileSync(join(dir, 'text.bin'))));
      // The run the page saves holds the address's keys: recorded with --run, it is the run.
      const saved = await page.evaluate(() => window.rovuruvaControls.runText());
      assert.match(saved, new RegExp(`^rovuruva-run 1\nseed ${Seed}\ncard ${card}\n`));
      writeFileSync(join(dir, `saved-run-${engineName}.txt`), saved);
      execFileSync(capture, ['--quiet', '--run', join(dir, `saved-run-${engineName}.txt`),
                             '--trace', join(dir, `saved-run-${engineName}.jsonl`)],
                   { cwd: dirname(capture), env: { PATH: process.env.PATH } });
      assert.equal(readFileSync(join(dir, `saved-run-${engineName}.jsonl`), 'utf8'), readFileSync(join(dir, 'trace.jsonl'), 'utf8'),
                   `the saved run's trace differs:\n${saved}`);
      const audio = await page.evaluate(() => window.rovuruva.audio);
      if (channels === 0) {
        assert.deepEqual([audio.started, audio.posted, audio.contextRate], [false, 0, 0]);
      } else {
        const wav = wavData(join(dir, 'music.wav'));
        assert.deepEqual([audio.rate, audio.channels, audio.contextRate], [wav.rate, channels, wav.rate]);
        assert.equal(audio.totalFrames, wav.data.length / wav.blockAlign);
        assert.equal(audio.checksum, fnv1a(wav.data));
        await page.waitFor(() => window.rovuruva.audio.played > 0, undefined, 30000);
      }
      assert.deepEqual(await problems(), []);
      await page.close();
    });
  }
});

// Values in the address the page cannot use: each said on the console and on the start
// screen with what is done instead, and the run goes on without them.
describe('an address with values the page cannot use', () => {
  const Cases = [
    { query: 'seed=4294967296', said: ['seed=4294967296: not a number from 0 to 4294967295'] },
    { query: 'seed=-5&card=pc', said: ['seed=-5: not a number', 'card=pc: not gus, sb or none; gus is used'] },
    { query: 'seed=1e5&press=esc@5,boom@3', said: ['seed=1e5: not a number', 'press: boom@3 is not a scripted key'] },
    { query: 'seed=abc&press=%00esc@5', said: ['seed=abc: not a number', 'press=\\u0000esc@5: holds a control character'] },
  ];
  for (const { query, said } of Cases) {
    it(`says what it cannot use in ${query}`, { timeout: TestMs }, async () => {
      const { page, problems } = await openPage(query);
      const seen = await page.evaluate(() => ({
        unusable: window.rovuruva.unusable,
        console: window.rovuruva.consoleLines,
        screen: document.getElementById('start').textContent,
      }));
      for (const line of said) {
        assert.ok(seen.unusable.some((l) => l.startsWith(line)), `${line} in ${JSON.stringify(seen.unusable)}`);
        assert.ok(seen.console.some((l) => l.startsWith(line)), `${line} on the console`);
        assert.ok(seen.screen.includes(line), `${line} on the start screen: ${seen.screen}`);
      }
      assert.equal(seen.unusable.length, said.length, JSON.stringify(seen.unusable));
      assert.deepEqual(await problems(), []);
      await page.close();
    });
  }
  it('says nothing of an address it can use', { timeout: TestMs }, async () => {
    const { page } = await openPage('seed=7&card=sb&press=esc@5,space@9');
    assert.deepEqual(await page.evaluate(() => window.rovuruva.unusable), []);
    assert.equal(await page.evaluate(() => document.getElementById('start-unusable')), null);
    await page.close();
  });
});
});
