// What a first visit downloads: every file the offline copy keeps (the page,
// its style and script, the game's script, .wasm and data, the manifest and
// the icons) and the service worker itself, each gzipped as the test server
// sends it. Prints each file's weight and the total, and fails when the
// total passes the budget.
//   node tests/web/download-size.mjs WEB_BUILD [OUT_DIR]
// Keeps the figures in OUT_DIR/download-size.json when OUT_DIR is given.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { gzip } = await import(path.join(here, '../../scripts/serve-web.mjs'));

const BUDGET = 600 * 1000;
const [webDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir) {
  console.error('usage: download-size.mjs WEB_BUILD [OUT_DIR]');
  process.exit(2);
}

// The list the service worker caches on the first visit, read from the
// built worker: a file added there is counted here.
const worker = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
const list = worker.match(/const FILES = \[([^\]]*)\]/);
if (!list) {
  console.log('FAIL download size: no FILES list in sw.js');
  process.exit(1);
}
const names = [...list[1].matchAll(/'([^']+)'/g)].map((m) => m[1]).filter((n) => n !== './');
names.push('sw.js');

let total = 0;
const files = {};
for (const name of names) {
  const file = path.join(webDir, name);
  if (!fs.existsSync(file)) {
    console.log(`FAIL download size: ${name} is listed but not built`);
    process.exit(1);
  }
  const bytes = fs.readFileSync(file);
  const packed = gzip(bytes).length;
  files[name] = { bytes: bytes.length, gzip: packed };
  total += packed;
  console.log(`     ${String(bytes.length).padStart(9)} ${String(packed).padStart(8)} gzip  ${name}`);
}
const ok = total <= BUDGET;
console.log(`${ok ? 'ok  ' : 'FAIL'} the first visit downloads ${(total / 1e6).toFixed(3)} MB gzip ` +
  `(${total} bytes in ${names.length} files; at most ${(BUDGET / 1e6).toFixed(1)} MB)`);
if (outDir) {
  fs.mkdirSync(outDir, { recursive: true });
  fs.writeFileSync(path.join(outDir, 'download-size.json'), JSON.stringify({ total, budget: BUDGET, files }, null, 2) + '\n');
}
process.exit(ok ? 0 : 1);
