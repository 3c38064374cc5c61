// The page's levels of one's own, in headless chromium: "Edit a level"
// starts the level editor in the page; a key placed with the mouse is kept
// in the browser's storage and offered back on the next visit; T play-tests
// it and Escape comes back; Ctrl+S asks the new level's name in the bar and
// downloads the level under it, byte for byte what the desktop editor saves
// after the same edits (mirkvault-tool editor-shot runs them natively), and
// the level is kept by that name; F12 saves it under another, which the page
// then keeps. "Play a level file" plays that download as level-test
// mode does, and a damaged file gets the loader's own message in the page's
// box. The buttons are reached with Tab. Level 19 opened, a tile painted and
// the verdict worked out again in slices of the page's frames: the longest
// frame printed against the 20 ms floor.
//   node tests/web/editor-test.mjs WEB_BUILD NATIVE_BUILD OUT_DIR
// Leaves OUT_DIR/editor.png (the page with the editor), play-test.png and
// levels.png (the page offering the kept work back), and verdict-frames.json
// (every frame's time while the verdict was worked out).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { openBrowser, checker, watchConsole, sleep } from './harness.mjs';

const [webDir, nativeDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !nativeDir || !outDir) {
  console.error('usage: editor-test.mjs WEB_BUILD NATIVE_BUILD OUT_DIR');
  process.exit(2);
}
fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const { check, failures } = checker();

// Where the key goes, in view pixels: on the new level's floor, right.
const KEY_X = 248, KEY_Y = 216;

// --- the desktop editor's bytes ------------------------------------------------
const nativeLevel = path.join(outDir, 'native', 'new-level.lev');
fs.mkdirSync(path.dirname(nativeLevel), { recursive: true });
const script = path.join(outDir, 'native', 'edits.txt');
fs.writeFileSync(script, `tool key\nmove ${KEY_X} ${KEY_Y}\ndown left\nup left\nkey T\nframes 30\nkey Escape\nkey Ctrl+S\n`);
const shot = spawnSync(path.join(nativeDir, 'mirkvault-tool'),
  ['editor-shot', '--data', path.join(nativeDir, 'data'), '--script', script, nativeLevel, path.join(outDir, 'native', 'editor.bmp')],
  { encoding: 'utf8' });
if (shot.status !== 0 || !fs.existsSync(nativeLevel)) {
  console.error(shot.stderr);
  throw new Error('the desktop editor could not save the level');
}
const nativeBytes = fs.readFileSync(nativeLevel);

// --- the page ------------------------------------------------------------------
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

  const editor = () => page.evaluate(() => window.mirkvault && window.mirkvault.editor());
  const state = () => page.evaluate(() => window.mirkvault && window.mirkvault.state());
  const waitFor = (fn, arg) => page.waitForFunction(fn, { timeout: 20000, polling: 50 }, arg).then(() => true, () => false);
  const editorRuns = () => waitFor(() => {
    const s = window.mirkvault && window.mirkvault.state();
    return s && s.frames >= 2 && window.mirkvault.editor() !== null;
  });
  const menuShows = () => waitFor(() => {
    const s = window.mirkvault && window.mirkvault.state();
    return !location.search && s && s.mode === 20 && s.frames >= 2;
  });
  const kept = () => page.evaluate(() => JSON.parse(localStorage.getItem('mirkvault.editor')));
  const viewPoint = async (x, y) => {
    const r = await page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.x, y: b.y, scale: b.width / 320 };
    });
    return [r.x + (x + 0.5) * r.scale, r.y + (y + 0.5) * r.scale];
  };

  await page.goto(url, { waitUntil: 'domcontentloaded' });
  check(await menuShows(), 'the game starts as ever');

  // The buttons, one Tab after another from the one after the game (the
  // game keeps Tab, a key of its menus).
  await page.focus('#fullscreen');
  const reached = [];
  for (let i = 0; i < 12; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement && document.activeElement.id));
  }
  check(['play-file', 'edit-new', 'edit-file'].every((id) => reached.includes(id)), 'Tab reaches the level buttons', reached.join(' '));
  const names = await page.evaluate(() => [...document.querySelectorAll('#levels [role="group"]')].map((g) =>
    document.getElementById(g.getAttribute('aria-labelledby')).textContent));
  check(names.join('|') === 'Play a level file|Edit a level', 'the groups are named', names.join('|'));

  // Edit a level: a new one.
  await page.click('#edit-new');
  check(await editorRuns(), '"New level" opens the editor in the page');
  let e = await editor();
  check(e && e.file === '' && !e.playTesting, 'the editor has a new, untitled level', JSON.stringify(e));

  // The key tool from the palette (']' steps through it), the key placed with the mouse.
  await page.focus('#canvas');
  for (let i = 0; i < 100 && !(await editor()).tool.startsWith('key'); ++i) {
    const before = (await editor()).tool;
    await page.keyboard.press('BracketRight');
    await waitFor((was) => window.mirkvault.editor().tool !== was, before);
  }
  e = await editor();
  check(e.tool.startsWith('key'), 'the key is taken from the palette', e.tool);
  await page.mouse.move(...(await viewPoint(KEY_X, KEY_Y)));
  await sleep(100);
  await page.mouse.down();
  await sleep(60);
  await page.mouse.up();
  check(await waitFor(() => window.mirkvault.editor().unsaved), 'the click places the key');
  check(await waitFor(() => {
    const r = JSON.parse(localStorage.getItem('mirkvault.editor'));
    return r && r.kept && Object.keys(r.kept).length === 2;
  }), 'the unsaved level is kept in the browser\'s storage');
  await page.screenshot({ path: path.join(outDir, 'editor.png'), fullPage: true });

  // The next visit offers it back.
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  check(await menuShows(), 'a visit without ?edit plays the game');
  const offer = await page.evaluate(() => !document.getElementById('kept').hidden && document.getElementById('kept-text').textContent);
  check(offer && offer.includes('a new level'), 'the next visit offers the unsaved level back', String(offer));
  await page.screenshot({ path: path.join(outDir, 'levels.png'), fullPage: true });
  await page.click('#kept-edit');
  check(await editorRuns(), '"Go on editing" opens the editor');
  e = await editor();
  check(e && e.unsaved, 'the editor has the key back, unsaved', JSON.stringify(e));

  // T play-tests the level in the page; Escape comes back to the editor.
  await page.focus('#canvas');
  await page.keyboard.press('KeyT');
  check(await waitFor(() => window.mirkvault.editor().playTesting), 'T starts a play-test');
  await sleep(500);
  await page.screenshot({ path: path.join(outDir, 'play-test.png') });
  const lit = await page.evaluate(() => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(80, 1, 236, 15).data;
    let bright = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 600) ++bright;
    return bright;
  });
  check(lit > 20, 'the play-test draws the game\'s status line', `${lit} bright pixels`);
  await page.keyboard.press('Escape');
  check(await waitFor(() => !window.mirkvault.editor().playTesting), 'Escape ends the play-test, the editor goes on');

  // Ctrl+S: the new level's name is asked in the bar, and the browser
  // downloads the level under it.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyS');
  await page.keyboard.up('Control');
  await sleep(200);
  await page.keyboard.type('castle');
  await page.keyboard.press('Enter');
  const saved = path.join(downloads, 'castle.lev');
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await sleep(100);
  const webBytes = fs.existsSync(saved) ? fs.readFileSync(saved) : Buffer.alloc(0);
  check(webBytes.length > 0, 'Ctrl+S asks for the name and downloads castle.lev', `${webBytes.length} bytes`);
  check(webBytes.equals(nativeBytes), 'the download equals the desktop editor\'s file for the same edits',
    `${webBytes.length} and ${nativeBytes.length} bytes`);
  check(await waitFor(() => {
    const r = JSON.parse(localStorage.getItem('mirkvault.editor'));
    return r && !r.kept && r.file && !window.mirkvault.editor().unsaved;
  }), 'once saved, no autosave is kept, the saved file is');
  const record = await kept();
  check(record && record.name === 'castle.lev' && Buffer.from(record.file || '', 'base64').equals(webBytes),
    'the saved bytes are kept for the next visit under the name given', JSON.stringify(record && record.name));
  e = await editor();
  check(e && e.file === '/edit/castle.lev', 'the editor goes on with the file it saved', JSON.stringify(e));
  const hint = await page.evaluate(() => document.getElementById('hint').textContent);
  check(hint.includes('castle.lev'), 'the page names the level by its new name', hint);

  // F12: saved under another name, downloaded and kept by it.
  await page.keyboard.press('F12');
  await sleep(200);
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('2.lev');
  await page.keyboard.press('Enter');
  const copy = path.join(downloads, 'castle2.lev');
  for (let i = 0; i < 100 && !fs.existsSync(copy); ++i) await sleep(100);
  check(fs.existsSync(copy) && fs.readFileSync(copy).equals(webBytes), 'F12 downloads the level under the name typed');
  check(await waitFor(() => {
    const r = JSON.parse(localStorage.getItem('mirkvault.editor'));
    return r && r.name === 'castle2.lev' && !r.kept;
  }), 'the page keeps the level by the name it was saved as last');
  // The next visit's editor opens it by that name, as saved.
  await page.goto(url + '?edit', { waitUntil: 'domcontentloaded' });
  check(await editorRuns(), 'the editor starts again');
  e = await editor();
  check(e && e.file === '/edit/castle2.lev' && !e.unsaved, 'the next visit edits the level as last saved', JSON.stringify(e));
  await page.focus('#canvas');

  // Escape leaves the editor: back to the game.
  await page.keyboard.press('Escape');
  check(await menuShows(), 'Escape leaves the editor for the game\'s menu');

  // Play a level file: the download, played as level-test mode plays a file.
  const choose = async (file) => {
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), page.click('#play-file')]);
    await chooser.accept([file]);
  };
  await choose(saved);
  check(await waitFor(() => {
    const s = window.mirkvault && window.mirkvault.state();
    return location.search === '?play' && s && s.mode === 10 && s.keys === 1;
  }), 'the chosen file is played, its one key to find', JSON.stringify(await state()));
  await page.focus('#canvas');
  await page.keyboard.press('Escape');
  check(await menuShows(), 'Escape ends it and the game comes back');

  // A damaged file: the loader's own words in the page's box.
  const broken = path.join(outDir, 'broken.lev');
  fs.writeFileSync(broken, nativeBytes.subarray(0, 40));
  await choose(broken);
  // Each box read and closed in turn, as natively.
  const boxes = [];
  while (await waitFor(() => !document.getElementById('modal').hidden && location.search === '?play')) {
    boxes.push(await page.evaluate(() => document.getElementById('modal-text').textContent));
    await page.click('#modal-ok');
    await sleep(100);
    if (boxes.length > 5) break;
  }
  check(boxes.some((t) => /^Level file \/play\/broken\.lev not loaded!\nfile is 40 bytes/.test(t)),
    'a damaged file gets the loader\'s message', JSON.stringify(boxes));
  check(await menuShows(), 'after the boxes the game comes back');

  // The verdict as one draws, in slices of the page's frames: the largest
  // level opened, a tile painted where the bench paints it, and every frame
  // of the game's loop timed until the verdict is in again.
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), page.click('#edit-file')]);
  await chooser.accept([path.join(nativeDir, 'data', 'levels', 'level19.lev')]);
  check(await editorRuns(), 'level 19 opens in the editor');
  const verdictIn = () => page.waitForFunction(() => {
    const ed = window.mirkvault.editor();
    return ed && ed.verdictDone;
  }, { timeout: 120000, polling: 100 }).then(() => true, () => false);
  check(await verdictIn(), 'the verdict on level 19 as opened', JSON.stringify(await editor()));
  await page.evaluate(() => {
    const times = window.mirkvaultFrameTimes = [];
    let start = 0;
    Module.preMainLoop = () => { start = performance.now(); };
    Module.postMainLoop = () => { times.push(performance.now() - start); };
  });
  await page.focus('#canvas');
  await page.mouse.move(...(await viewPoint(40, 200)));
  await sleep(100);
  await page.mouse.down();
  await sleep(60);
  await page.mouse.up();
  check(await waitFor(() => window.mirkvault.editor().unsaved), 'the click paints a tile');
  check(await verdictIn(), 'the verdict comes again after the change');
  e = await editor();
  check(/can be finished/.test(e.verdict), 'level 19 with the tile can still be finished', e.verdict);
  const times = await page.evaluate(() => { Module.preMainLoop = Module.postMainLoop = undefined; return window.mirkvaultFrameTimes; });
  const longest = Math.max(...times);
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const FLOOR_MS = 20;
  console.log(`editor frame in the page with the verdict in slices: longest ${longest.toFixed(2)} ms, median ` +
    `${median.toFixed(2)} ms over ${times.length} frames = ${(longest / FLOOR_MS).toFixed(2)} of the ${FLOOR_MS} ms floor`);
  fs.writeFileSync(path.join(outDir, 'verdict-frames.json'), JSON.stringify({ longest, median, frames: times.length, times }));
  // The goal is the floor; only twice that fails here, where a busy machine
  // can hold up any one frame of the page.
  check(longest <= 2 * FLOOR_MS, `no frame over twice the ${FLOOR_MS} ms floor`, `${longest.toFixed(2)} ms`);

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
console.log(failures.length ? `${failures.length} editor checks failed: ${failures.join('; ')}` : 'all editor checks passed');
process.exit(exitCode);
