// Serves the browser build on 127.0.0.1, compressed as a web server would send
// it (gzip when the browser asks for it, "not modified" for a current copy),
// and prints the address.
//   node scripts/serve-web.mjs [DIR=build-web] [PORT=8080]     (PORT 0: any free one)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// Every file is compressed once per change, at gzip's best, as a host that
// keeps compressed copies of its files beside them sends them; the pictures
// and sounds in the packed data shrink well too.
export const gzip = (bytes) => zlib.gzipSync(bytes, { level: 9 });
const packed = new Map();
function gzipped(file, stat) {
  const hit = packed.get(file);
  if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit.body;
  const body = gzip(fs.readFileSync(file));
  packed.set(file, { mtimeMs: stat.mtimeMs, size: stat.size, body });
  return body;
}

// The server keeps a list of what it sent (server.sent: the path, the
// status, and the bytes on the wire less the connection's framing: headers
// and body), for the tests that count a visit's download.
export function serve(root, port = 8080) {
  root = path.resolve(root);
  const sent = [];
  const server = http.createServer((req, res) => {
    res.on('finish', () => {
      const head = res._header ? Buffer.byteLength(res._header) : 0;
      const length = /\r\ncontent-length: *(\d+)/i.exec(res._header || '');
      const body = req.method === 'HEAD' || !length ? 0 : Number(length[1]);
      sent.push({ path: req.url, status: res.statusCode, bytes: head + body, body });
    });
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    if (!stat.isFile()) {
      res.writeHead(404).end();
      return;
    }
    // Checked again at every use, and answered "not modified" when the copy
    // the browser holds is current, as web servers do: the offline copy's
    // first filling then fetches nothing the page has just loaded.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const body = gzip ? gzipped(file, stat) : fs.readFileSync(file);
    if (gzip) headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  server.sent = sent;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] ?? 8080);
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`no ${dir}/index.html: run "make web" first`);
    process.exit(2);
  }
  const server = await serve(dir, port);
  console.log(`Mirkvault: http://127.0.0.1:${server.address().port}/   (Ctrl+C stops)`);
}
