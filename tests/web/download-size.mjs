// What a first visit downloads, counted as a browser fetches it: Debian's
// chromium, with nothing cached, opens the page and stays until the menu
// shows and the offline copy (sw.js) has kept everything it keeps; every
// request the server answered then is counted, the page's and the service
// worker's alike, as sent (gzip where the browser asks for it, headers
// included). Prints each request and the total, and fails when the total
// passes the budget or the page is fetched twice.
//   node tests/web/download-size.mjs WEB_BUILD [OUT_DIR]
// Keeps the figures in OUT_DIR/download-size.json when OUT_DIR is given.
import fs from 'node:fs';
import path from 'node:path';
import { openBrowser, checker, sleep } from './harness.mjs';

const BUDGET = 500 * 1000;
const [webDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir) {
  console.error('usage: download-size.mjs WEB_BUILD [OUT_DIR]');
  process.exit(2);
}
const { check, failures } = checker();

const harness = await openBrowser(webDir);
let exitCode = 1;
try {
  const page = await harness.browser.newPage();
  await page.goto(harness.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => { const s = window.mirkvault && window.mirkvault.state(); return s && s.mode === 20 && s.frames >= 3; },
    { timeout: 60000, polling: 50 });
  // The offline copy filled: the worker active and its cache holding its list.
  const kept = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 200; ++i) {
      const names = await caches.keys();
      if (names.length && navigator.serviceWorker.controller) return (await (await caches.open(names[0])).keys()).length;
      await new Promise((r) => setTimeout(r, 50));
    }
    return 0;
  });
  // Then quiet: nothing more asked for a second.
  let count = -1;
  while (count !== harness.server.sent.length) {
    count = harness.server.sent.length;
    await sleep(1000);
  }
  const sent = harness.server.sent;
  let total = 0;
  for (const r of sent) {
    total += r.bytes;
    console.log(`     ${String(r.bytes).padStart(8)} ${r.status}  ${r.path}`);
  }
  const pages = sent.filter((r) => (r.path === '/' || r.path === '/index.html') && r.status === 200).length;
  check(kept > 0, 'the offline copy is kept on the first visit', `${kept} files`);
  check(pages === 1, 'the page is fetched once', `${pages} times`);
  check(total <= BUDGET, `the first visit downloads ${(total / 1e6).toFixed(3)} MB`,
    `${total} bytes in ${sent.length} requests, gzip, headers included; at most ${(BUDGET / 1e6).toFixed(1)} MB`);
  if (outDir) {
    fs.mkdirSync(outDir, { recursive: true });
    fs.writeFileSync(path.join(outDir, 'download-size.json'), JSON.stringify({ total, budget: BUDGET, requests: sent }, null, 2) + '\n');
  }
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  check(false, 'the visit went through', e.stack || e.message);
} finally {
  await harness.close();
}
process.exit(exitCode);
