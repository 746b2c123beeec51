// A small static file server for the built page, on 127.0.0.1 only, answering as an ordinary
// web server does: gzip for a client that takes it, an ETag and "no-cache" (the browser asks
// again each time and gets 304 Not Modified for what it holds). It counts what it sent, for
// the tests of what a visit takes from the network. Used by the browser tests, and by hand:
//   node tests/page/serve.mjs build-web/site [port]
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const Compressed = new Set(['.html', '.js', '.mjs', '.wasm', '.css', '.webmanifest', '.exe']);

// The bytes of a file's body as this server sends it to a browser.
export function sentSize(file) {
  const body = readFileSync(file);
  return Compressed.has(extname(file).toLowerCase()) ? gzipSync(body, { level: 9 }).length : body.length;
}

// server.sent: { path, status, bytes (the body as sent) } for every answer since the start
// (or since server.sent.length = 0); server.serveFrom(folder) serves another folder from then
// on (another build at the same address).
// `preludes`, { name: JavaScript }: under /with/NAME/ the folder is served again, each HTML
// page with that script put first in its head, ahead of the page's own (a test's way to take
// an API away before the page loads, in any engine).
export function serve(root, port = 0, { preludes = {} } = {}) {
  let base = resolve(root);
  const sent = [];
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const prelude = /^\/with\/([\w-]+)(\/.*)$/.exec(path);
    let script = null;
    if (prelude && Object.hasOwn(preludes, prelude[1])) {
      script = preludes[prelude[1]];
      path = prelude[2];
    }
    try {
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw Object.assign(new Error(), { code: 'ENOENT' });
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      let body = await readFile(file);
      if (script !== null && extname(file).toLowerCase() === '.html')
        body = Buffer.from(body.toString('utf8').replace('<head>', `<head>\n<script>${script}</script>`));
      const tag = `"${createHash('sha1').update(body).digest('hex')}"`;
      const headers = { 'Content-Type': Types[extname(file).toLowerCase()] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', ETag: tag, Vary: 'Accept-Encoding' };
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers);
        response.end();
        sent.push({ path, status: 304, bytes: 0 });
        return;
      }
      if (Compressed.has(extname(file).toLowerCase()) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(body);
      sent.push({ path, status: 200, bytes: body.length });
    } catch (error) {
      const status = error.code === 'ENOENT' || error.code === 'ENOTDIR' ? 404 : 500;
      response.writeHead(status);
      response.end();
      sent.push({ path, status, bytes: 0 });
    }
  });
  server.sent = sent;
  server.serveFrom = (folder) => { base = resolve(folder); };
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build-web/site';
  const server = await serve(root, Number(process.argv[3] || 8000));
  console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/`);
}
