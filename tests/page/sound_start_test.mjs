// How the page's sound starts and keeps going, in each engine (tests/page/engines.mjs): from the
// one click with an iPhone's rule (a context made or resumed outside the visitor's gesture stays
// suspended) put into the page before it loads, without SharedArrayBuffer; again by itself after
// the system suspends it, the page shown or hidden then; and, in a browser without AudioWorklet
// (taken out of the page before it loads: every engine here has it), through a ScriptProcessor
// with the capture's samples.
//   node --test tests/page/sound_start_test.mjs   (environment as page_test.mjs)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fnv1a, wavData } from './browser.mjs';
import { eachEngine, openIntro, WatchErrors } from './engines.mjs';
import { serve } from './serve.mjs';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const site = process.env.ROVURUVA_SITE || join(root, 'build-web/site');
const capture = process.env.ROVURUVA_CAPTURE || join(root, 'build/intro/rovuruva-capture');

const Seed = 5;
const Gus = { ULTRASND: '240,3,3,5,5' };
// Each test ends within this, whatever happens in the browser.
const TestMs = 180000;
// Enough sound played to say it is playing: a tenth of a second at the card's 44100 Hz.
const SomeFrames = 4410;

// An iPhone's rule for a page's sound, as its browser keeps it: a context made outside the
// handler of a visitor's gesture (a tap, a click, a key) starts suspended and resume() outside
// one is refused until a resume() inside one has let it go. What the page did is kept in
// window.strictSound: contexts made, made outside a gesture, refused resumes, and buffers
// started inside a gesture. SharedArrayBuffer is taken away too, as on a page that is not
// cross-origin isolated (GitHub Pages cannot send the headers for it).
const StrictSound = `(() => {
  let inGesture = false;
  for (const type of ['click', 'touchend', 'keydown', 'keyup', 'pointerup', 'mouseup']) {
    addEventListener(type, () => {
      inGesture = true;
      setTimeout(() => { inGesture = false; }, 0);
    }, true);
  }
  const record = window.strictSound = { made: 0, madeOutside: 0, refused: 0, startedInGesture: 0 };
  const Real = window.AudioContext;
  class Strict extends Real {
    constructor(...args) {
      super(...args);
      record.made++;
      this.locked = !inGesture;
      if (this.locked) {
        record.madeOutside++;
        super.suspend().catch(() => {});
      }
    }
    resume() {
      if (this.locked && !inGesture) {
        record.refused++;
        return Promise.reject(new DOMException('a gesture is needed', 'NotAllowedError'));
      }
      this.locked = false;
      return super.resume();
    }
  }
  window.AudioContext = Strict;
  delete window.webkitAudioContext;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (inGesture) record.startedInGesture++;
    return start.apply(this, args);
  };
  delete window.SharedArrayBuffer;
})();`;

// A browser without AudioWorklet.
const NoWorklet = `for (const type of [window.BaseAudioContext, window.AudioContext]) {
  if (type) delete type.prototype.audioWorklet;
}
delete window.AudioWorkletNode;`;

let server;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'rovuruva-sound-start-'));
  server = await serve(site, 0, { preludes: { watch: WatchErrors, strict: WatchErrors + StrictSound,
                                              'no-worklet': WatchErrors + NoWorklet } });
});

after(async () => {
  if (server) server.close();
  if (work && !process.env.ROVURUVA_KEEP) rmSync(work, { recursive: true, force: true });
});

// The capture tool's music for the run with these keys, made once.
let music = null;
const Keys = ['space@20', 'esc@90'];
function capturedMusic() {
  if (!music) {
    const dir = join(work, 'capture');
    mkdirSync(dir, { recursive: true });
    const args = ['--quiet', '--seed', String(Seed), '--wav', join(dir, 'music.wav')];
    for (const key of Keys) args.push('--press', key);
    execFileSync(capture, args, { cwd: dirname(capture), env: { PATH: process.env.PATH, ...Gus } });
    music = wavData(join(dir, 'music.wav'));
  }
  return music;
}

const played = (page) => page.evaluate(() => window.rovuruva.audio.played);

eachEngine((engineName, engine) => {

  describe('the sound as iPhones and iPads let it start', () => {
    it('starts from the one click: the context made and resumed in it, a frame of silence played there, no SharedArrayBuffer',
       { timeout: TestMs }, async () => {
         const page = await openIntro(engine, server, `seed=${Seed}&card=gus`, { prelude: 'strict' });
         assert.equal(await page.evaluate(() => typeof SharedArrayBuffer), 'undefined');
         await page.click('#start');
         await page.waitFor((least) => window.rovuruva.audio.played > least, 4 * SomeFrames, 60000);
         const seen = await page.evaluate(() => ({ strict: window.strictSound, state: window.rovuruva.audio.contextState,
                                                   rate: window.rovuruva.audio.contextRate }));
         assert.deepEqual(seen, { strict: { made: 1, madeOutside: 0, refused: 0, startedInGesture: 1 },
                                  state: 'running', rate: 44100 });
         assert.deepEqual(await page.problems(), []);
         await page.close();
       });

    // The system suspends a page's sound for a call or an alarm ('interrupted' on an iPhone,
    // 'suspended' elsewhere, which is what a test can make here), or when the page is hidden.
    const Interruptions = [
      { name: 'suspended by the system while the page is shown', hidden: false },
      { name: 'suspended while the page is hidden, then shown again', hidden: true },
    ];
    for (const { name, hidden } of Interruptions) {
      it(`goes on by itself when ${name}`, { timeout: TestMs }, async () => {
        const page = await openIntro(engine, server, `seed=${Seed}&card=gus`);
        await page.click('#start');
        await page.waitFor((least) => window.rovuruva.audio.played > least, SomeFrames, 60000);
        const visibility = (state) => page.evaluate((s) => {
          Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
          document.dispatchEvent(new Event('visibilitychange'));
        }, state);
        if (hidden) await visibility('hidden');
        // Suspended once suspend()'s promise is kept (the page may have it running again
        // before a look at its state, or its event, would say so).
        await page.evaluate(() => window.rovuruva.soundContext().suspend().then(() => true));
        if (hidden) await visibility('visible');
        const before = await played(page);
        await page.waitFor(([b, least]) => window.rovuruva.soundContext().state === 'running' &&
                                           window.rovuruva.audio.played > b + least, [before, SomeFrames], 60000);
        assert.deepEqual(await page.problems(), []);
        await page.close();
      });
    }
  });

  describe('a browser without AudioWorklet', () => {
    it('plays the capture\'s samples through a ScriptProcessor', { timeout: TestMs }, async () => {
      const wav = capturedMusic();
      const page = await openIntro(engine, server, `seed=${Seed}&card=gus&press=${Keys.join(',')}&hold=end`,
                                   { prelude: 'no-worklet' });
      assert.equal(await page.evaluate(() => 'AudioWorkletNode' in window), false);
      await page.click('#start');
      await page.waitFor(() => window.rovuruva.heldAt === -2, undefined, 60000);
      await page.waitFor((least) => window.rovuruva.audio.played > least, 4 * SomeFrames, 60000);
      const audio = await page.evaluate(() => ({ ...window.rovuruva.audio,
                                                 worklet: 'audioWorklet' in window.rovuruva.soundContext() }));
      assert.equal(audio.worklet, false, 'the context has no AudioWorklet');
      assert.equal(audio.player, 'script-processor');
      assert.deepEqual([audio.rate, audio.channels, audio.contextRate], [wav.rate, wav.channels, wav.rate]);
      assert.equal(audio.totalFrames, wav.data.length / wav.blockAlign, 'frames made in step with the clock');
      assert.equal(audio.checksum, fnv1a(wav.data), 'the same samples as the capture recorded');
      assert.ok(audio.peak > 0.01 && audio.peak <= 1, `the loudest sample played: ${audio.peak}`);
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });
  });
});
