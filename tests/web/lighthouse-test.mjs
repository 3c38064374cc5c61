// Lighthouse (pinned in package-lock.json) on the served page, in the same
// Debian chromium the other browser tests drive, with its mobile preset: a
// mid-range phone on a slow network. Performance must score at least 90
// (judged only on a machine that runs no more than it has cores: the game's
// start goes a piece a frame, and a long task anywhere in it shows here as
// blocking time), accessibility and best practices at least 95.
//   node tests/web/lighthouse-test.mjs WEB_BUILD OUT_DIR
// Prints the scores and keeps them in OUT_DIR/lighthouse-scores.json, the
// whole report in OUT_DIR/lighthouse.json.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { serve } = await import(path.join(root, 'scripts/serve-web.mjs'));

const [webDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !outDir) {
  console.error('usage: lighthouse-test.mjs WEB_BUILD OUT_DIR');
  process.exit(2);
}
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const LEAST = { performance: 90, accessibility: 95, 'best-practices': 95 };
fs.mkdirSync(outDir, { recursive: true });

const server = await serve(webDir, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mirkvault-chromium-'));
const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

let exitCode = 1;
try {
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await lighthouse(url, {
    port, output: 'json', logLevel: 'error', onlyCategories: Object.keys(LEAST),
  });
  fs.writeFileSync(path.join(outDir, 'lighthouse.json'), result.report);
  const lhr = result.lhr;
  const scores = {};
  const failures = [];
  // Performance is simulated from the tasks timed on this machine: with more
  // work running than it has cores, the figure says more about the others
  // than about the page. It is then printed but not judged.
  const load = os.loadavg()[0], cores = os.cpus().length;
  const busy = load > cores;
  for (const [id, least] of Object.entries(LEAST)) {
    const category = lhr.categories[id];
    const score = category && category.score !== null ? Math.round(category.score * 100) : NaN;
    scores[id] = score;
    const ok = score >= least;
    const judged = !(busy && id === 'performance');
    console.log(`${ok ? 'ok  ' : judged ? 'FAIL' : 'busy'} lighthouse ${id}: ${score} (at least ${least})` +
      (judged ? '' : ` not judged: load ${load.toFixed(1)} on ${cores} cores`));
    if (!ok || score < 100) {
      if (!ok && judged) failures.push(id);
      // What cost the points, to start from.
      for (const ref of category ? category.auditRefs : []) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 0.9)
          console.log(`       ${ref.id}: ${audit.score} ${audit.displayValue || ''}`);
      }
    }
  }
  const metrics = {};
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift',
    'speed-index', 'total-byte-weight'])
    if (lhr.audits[id]) metrics[id] = lhr.audits[id].displayValue;
  console.log('     ' + Object.entries(metrics).map(([k, v]) => `${k} ${v}`).join(', '));
  fs.writeFileSync(path.join(outDir, 'lighthouse-scores.json'), JSON.stringify({
    lighthouse: lhr.lighthouseVersion, userAgent: lhr.environment.hostUserAgent, formFactor: lhr.configSettings.formFactor,
    scores, metrics, load, cores,
  }, null, 2) + '\n');
  exitCode = failures.length ? 1 : 0;
  console.log(failures.length ? `lighthouse below the mark: ${failures.join(', ')}` : 'lighthouse scores reached');
} catch (e) {
  console.log(`FAIL lighthouse ran: ${e.stack || e.message}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(exitCode);
