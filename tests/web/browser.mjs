// What the browser tests share: the browser to drive, and a canvas against a capture's PNG.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

export function whichChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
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
