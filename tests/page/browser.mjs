// What the browser tests share: the browser to drive, a canvas against a capture's PNG, and a
// WAV's samples and their checksum, as the page's host sums what it plays.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function whichChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

// Starts Debian's chromium headless with a new, empty profile of its own and a DevTools port,
// for Lighthouse and for playwright-core (`chromium` from it) at once. Returns { browser (a
// playwright Browser), port, close() }; close() ends the browser and removes the profile.
export async function startChromium(chromium, extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'rovuruva-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--remote-debugging-port=0', ...extraArgs, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // A process group of its own, so that its helpers end with it.
  // Its home and its settings and cache folders inside the profile too: chromium keeps crash
  // reports, dconf and the sound server's cookie and socket there whatever the profile, and a browser
  // started by a benchmark outside CI's scratch home must not leave them in the user's.
  const runtime = join(profile, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  const env = { ...process.env, HOME: profile, XDG_CONFIG_HOME: join(profile, 'config'),
                XDG_CACHE_HOME: join(profile, 'cache'), XDG_RUNTIME_DIR: runtime };
  const child = spawn(whichChromium(), args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env });
  const endpoint = await new Promise((done, fail) => {
    let seen = '';
    const timer = setTimeout(() => fail(new Error(`chromium gave no DevTools address: ${seen.slice(-500)}`)), 30000);
    child.stderr.on('data', (chunk) => {
      seen += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(seen);
      if (found) { clearTimeout(timer); done(found[1]); }
    });
    child.once('exit', (code) => { clearTimeout(timer); fail(new Error(`chromium ended (${code}): ${seen.slice(-500)}`)); });
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  const ended = new Promise((done) => child.once('exit', done));
  return {
    browser,
    port: Number(new URL(endpoint).port),
    async close() {
      // Asked to end as a user would end it (its helpers finish writing the profile), then
      // ended, helpers and all, should it still be there.
      const asked = browser.newBrowserCDPSession().then((session) => session.send('Browser.close')).catch(() => {});
      await Promise.race([asked, new Promise((done) => setTimeout(done, 10000))]);
      const stubborn = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } }, 10000);
      await ended;
      clearTimeout(stubborn);
      try { process.kill(-child.pid, 'SIGKILL'); } catch { /* all gone */ }
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}

// `canvas`: { width, height, rgba (base64) }, as the page's hook gives it; a differing canvas
// is kept as `saveAs` for a look.
export function comparePicture(PNG, canvas, pngFile, saveAs) {
  const expected = PNG.sync.read(readFileSync(pngFile));
  const got = Buffer.from(canvas.rgba, 'base64');
  assert.deepEqual([canvas.width, canvas.height], [expected.width, expected.height], 'picture size');
  let wrong = 0;
  let first = null;
  for (let i = 0; i < got.length; i += 4) {
    if (got[i] !== expected.data[i] || got[i + 1] !== expected.data[i + 1] || got[i + 2] !== expected.data[i + 2]) {
      if (!first) first = { x: (i / 4) % canvas.width, y: Math.floor(i / 4 / canvas.width) };
      wrong++;
    }
  }
  if (wrong) {
    const png = new PNG({ width: canvas.width, height: canvas.height });
    got.copy(png.data);
    writeFileSync(saveAs, PNG.sync.write(png));
  }
  assert.equal(wrong, 0, `${wrong} pixels differ, the first at ${JSON.stringify(first)}; the canvas is in ${saveAs}`);
}

// FNV-1a over bytes, as host/web sums the card's samples.
export function fnv1a(bytes) {
  let hash = 2166136261;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash >>> 0;
}

// The data chunk of a WAV file and its format.
export function wavData(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.toString('ascii', 0, 4), 'RIFF');
  let at = 12;
  let format = {};
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('ascii', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      format = { channels: bytes.readUInt16LE(at + 10), rate: bytes.readUInt32LE(at + 12),
                 blockAlign: bytes.readUInt16LE(at + 20) };
    }
    if (id === 'data') return { data: bytes.subarray(at + 8, at + 8 + size), ...format };
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data chunk`);
}
