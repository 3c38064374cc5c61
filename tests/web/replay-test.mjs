// The page's replays, in headless chromium: a run played in the page (level
// 1 from the menu, walked, then Escape) is kept and listed under "Your runs";
// its download is a replay the native tool verifies as the run it claims; the
// next visit still lists it (the browser's storage keeps the game's replays
// folder); "Watch" and "Watch a replay file" start the game's watching, as
// `mirkvault --replay FILE` does, and Escape brings the game back; a damaged
// file gets the reader's reason in the page's box.
//   node tests/web/replay-test.mjs WEB_BUILD NATIVE_BUILD OUT_DIR
// Leaves OUT_DIR/downloads/last-1.mvr (the page's run), verify.txt (what the
// native tool said of it) and watching.png.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { openBrowser, checker, watchConsole, sleep } from './harness.mjs';

const [webDir, nativeDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !nativeDir || !outDir) {
  console.error('usage: replay-test.mjs WEB_BUILD NATIVE_BUILD OUT_DIR');
  process.exit(2);
}
fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const { check, failures } = checker();

const harness = await openBrowser(webDir);
const { url } = harness;
const downloads = path.join(outDir, 'downloads');
fs.mkdirSync(downloads);
let exitCode = 1;
let seen = { lines: [], errors: [] };
try {
  const page = await harness.browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  seen = watchConsole(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const state = () => page.evaluate(() => window.mirkvault && window.mirkvault.state());
  const waitFor = (fn, arg, timeout = 20000) =>
    page.waitForFunction(fn, { timeout, polling: 50 }, arg).then(() => true, () => false);
  const menuShows = () => waitFor(() => {
    const s = window.mirkvault && window.mirkvault.state();
    return !location.search && s && s.mode === 20 && s.frames >= 2;
  });
  const runs = () => page.evaluate(() => [...document.querySelectorAll('#runs option')].map((o) => o.value).filter(Boolean));
  const watching = () => waitFor(() => {
    const s = window.mirkvault && window.mirkvault.state();
    return location.search === '?replay' && s && s.frames >= 30 && document.getElementById('modal').hidden;
  });

  await page.goto(url, { waitUntil: 'domcontentloaded' });
  check(await menuShows(), 'the game starts as ever');
  check((await runs()).length === 0, 'a first visit has no runs kept', (await runs()).join(' '));

  // A run: level 1 from the menu, a walk right and back, then Escape.
  await page.focus('#canvas');
  await page.keyboard.press('Enter');
  check(await waitFor(() => { const s = window.mirkvault.state(); return s.mode === 10 && s.player; }), 'Return starts level 1');
  await sleep(1200);  // the banner
  await page.keyboard.down('ArrowRight');
  await sleep(900);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.down('ArrowLeft');
  await sleep(400);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.press('Escape');
  check(await waitFor(() => window.mirkvault.ended()), 'Escape ends the game');
  check(await waitFor(() => [...document.querySelectorAll('#runs option')].some((o) => o.value === 'last-1.mvr')),
    'the run is listed under "Your runs"', (await runs()).join(' '));

  // Its download verifies natively: the page's recorder, the native player.
  await page.select('#runs', 'last-1.mvr');
  await page.click('#run-download');
  const saved = path.join(downloads, 'last-1.mvr');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await sleep(100);
  check(fs.existsSync(saved) && fs.statSync(saved).size > 40, '"Download" saves last-1.mvr',
    fs.existsSync(saved) ? `${fs.statSync(saved).size} bytes` : 'nothing');
  const verify = spawnSync(path.join(nativeDir, 'mirkvault-tool'), ['verify', '--data', path.join(nativeDir, 'data'), saved],
    { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'none' } });
  fs.writeFileSync(path.join(outDir, 'verify.txt'), verify.stdout + verify.stderr);
  check(verify.status === 0 && /claimed: quit/.test(verify.stdout), 'the page\'s run verifies natively, as a run left by Escape',
    (verify.stdout + verify.stderr).trim().split('\n').join(' | '));

  // The next visit lists it still.
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  check(await menuShows(), 'the next visit plays the game');
  check((await runs()).includes('last-1.mvr'), 'the next visit still lists the run', (await runs()).join(' '));

  // Watched from the list, and left by Escape.
  await page.select('#runs', 'last-1.mvr');
  await page.click('#run-watch');
  check(await watching(), '"Watch" plays the run in the page', JSON.stringify(await state()));
  await page.screenshot({ path: path.join(outDir, 'watching.png'), fullPage: true });
  const hint = await page.evaluate(() => document.getElementById('hint').textContent);
  check(/^Watching last-1\.mvr/.test(hint), 'the hint says what is watched', hint);
  await page.focus('#canvas');
  await page.keyboard.press('Escape');
  check(await menuShows(), 'Escape leaves the watching for the game');

  // Watch a replay file: the download chosen.
  const choose = async (file) => {
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), page.click('#watch-file')]);
    await chooser.accept([file]);
  };
  await choose(saved);
  check(await watching(), 'a chosen replay file is watched');
  await page.focus('#canvas');
  await page.keyboard.press('Escape');
  check(await menuShows(), 'Escape brings the game back');

  // A damaged file: the reader's reason in the page's box.
  const broken = path.join(outDir, 'broken.mvr');
  fs.writeFileSync(broken, fs.readFileSync(saved).subarray(0, 30));
  await choose(broken);
  const boxes = [];
  while (await waitFor(() => !document.getElementById('modal').hidden && location.search === '?replay')) {
    boxes.push(await page.evaluate(() => document.getElementById('modal-text').textContent));
    await page.click('#modal-ok');
    await sleep(100);
    if (boxes.length > 5) break;
  }
  check(boxes.some((t) => /cannot be watched: \/replay\/broken\.mvr: \S/.test(t)), 'a damaged file gets the reader\'s reason',
    JSON.stringify(boxes));
  check(await menuShows(), 'after the box the game comes back');

  const errors = seen.errors.filter((t) => !/^request failed: blob:/.test(t));
  check(errors.length === 0, 'no console errors', errors.join(' | '));
  exitCode = failures.length ? 1 : 0;
} catch (err) {
  check(false, 'the run went through', err.message);
  exitCode = 1;
} finally {
  fs.writeFileSync(path.join(outDir, 'console.txt'), seen.lines.join('\n') + '\n');
  if (exitCode) console.log('the page said:\n  ' + seen.lines.join('\n  '));
  await harness.close();
}
console.log(failures.length ? `${failures.length} replay checks failed: ${failures.join('; ')}` : 'all replay checks passed');
process.exit(exitCode);
