// The browser build in a real browser: Debian's chromium, headless, driven
// through the DevTools protocol. Checks that the page loads quickly and without
// console errors, draws the same menu as the native game, starts level 1 at a
// click on "New game", walks the player right while the arrow is held, keeps
// the page still under the game's keys, plays level 1 through, ends cleanly
// at Escape with "Play again" in the page, which brings the menu back without
// a reload; Tab walks the menu and leaves the game, keys not the game's scroll
// the page; after a reload it offers Continue at level 2.
//   node tests/web/browser-test.mjs WEB_BUILD NATIVE_BUILD OUT_DIR
// Leaves OUT_DIR/page.png (the page in play) and OUT_DIR/menu-web.png; with
// MIRKVAULT_DOCS=1 it draws docs/web.png anew (then: optipng -o2 docs/web.png).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { openBrowser, checker, sleep, root } from './harness.mjs';

const [webDir, nativeDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !nativeDir || !outDir) {
  console.error('usage: browser-test.mjs WEB_BUILD NATIVE_BUILD OUT_DIR');
  process.exit(2);
}
const MAX_LOAD_MS = Number(process.env.MIRKVAULT_WEB_MAX_LOAD_MS || 2000);
const MAX_DOWNLOAD = 3 * 1000 * 1000;
const VIEW_W = 320, VIEW_H = 240;
fs.mkdirSync(outDir, { recursive: true });

const { check, failures } = checker();

// --- the native menu, as the simulator draws it for a game that keeps replays --
function readBmp(file) {
  const b = fs.readFileSync(file);
  if (b.toString('latin1', 0, 2) !== 'BM') throw new Error(`${file}: not a BMP`);
  const offset = b.readUInt32LE(10), width = b.readInt32LE(18), height = b.readInt32LE(22);
  const bpp = b.readUInt16LE(28), compression = b.readUInt32LE(30);
  if ((bpp !== 24 && bpp !== 32) || (compression !== 0 && compression !== 3))
    throw new Error(`${file}: ${bpp} bits, compression ${compression} not read here`);
  const h = Math.abs(height), stride = Math.ceil((width * bpp) / 32) * 4;
  const rgb = new Uint8Array(width * h * 3);
  for (let y = 0; y < h; ++y) {
    const row = offset + (height > 0 ? h - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      const p = row + (x * bpp) / 8, o = (y * width + x) * 3;
      rgb[o] = b[p + 2]; rgb[o + 1] = b[p + 1]; rgb[o + 2] = b[p];
    }
  }
  return { width, height: h, rgb };
}

const nativeShot = path.join(outDir, 'menu-native.bmp');
const sim = spawnSync(path.join(nativeDir, 'mirkvault-tool'),
  ['sim', '--data', path.join(nativeDir, 'data'), '--with-replays', '--frames', '3', '--shot', `2:${nativeShot}`], { encoding: 'utf8' });
if (sim.status !== 0) {
  console.error(sim.stderr);
  throw new Error('the native tool could not draw the menu');
}
const nativeMenu = readBmp(nativeShot);

// --- the page ------------------------------------------------------------------------
const harness = await openBrowser(webDir);
const { url, browser } = harness;

const consoleErrors = [];
const consoleLines = [];
let exitCode = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  page.on('console', (m) => {
    consoleLines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') consoleErrors.push(m.text());
  });
  page.on('pageerror', (e) => consoleErrors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => consoleErrors.push('request failed: ' + r.url()));
  const transferred = {};
  page.on('response', async (r) => {
    if (r.status() >= 400) consoleErrors.push(`HTTP ${r.status()} for ${r.url()}`);
    const name = path.basename(new URL(r.url()).pathname);
    transferred[name] = { bytes: Number(r.headers()['content-length'] || 0), encoding: r.headers()['content-encoding'] };
  });

  const state = () => page.evaluate(() => window.mirkvault && window.mirkvault.state());

  // Loaded means the menu is on the canvas: page, script, module and data are
  // in. Timed by the page's own clock from the start of the navigation, with
  // nothing cached; a slow load gets up to two more tries.
  await page.setCacheEnabled(false);
  const loadOnce = async () => {
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const shown = await page.waitForFunction(() => {
      const s = window.mirkvault && window.mirkvault.state();
      // The first frame chooses the menu, the second draws it.
      return s && s.mode === 20 && s.frames >= 2 && performance.now();
    }, { timeout: 60000, polling: 'raf' });
    return Math.round(await shown.jsonValue());
  };
  // On a machine running more work than it has cores the figure says more
  // about the others than about the page: the limit then grows with the
  // overload, and the output says so.
  const load = os.loadavg()[0], cores = os.cpus().length;
  const busy = load > cores;
  const limit = Math.round(MAX_LOAD_MS * Math.max(1, load / cores));
  const loads = [await loadOnce()];
  while (loads.length < 3 && Math.min(...loads) >= limit) loads.push(await loadOnce());
  const loadMs = Math.min(...loads);
  check(loadMs < limit, `the menu shows in under ${limit} ms`, loads.join(' ms, ') + ' ms' +
    (busy ? ` (busy machine: load ${load.toFixed(1)} on ${cores} cores)` : ''));

  // The game's code is compiled as it downloads; the fallback, which first
  // reads it whole, says so on the console.
  const whole = consoleLines.find((l) => /wasm streaming compile failed|falling back to ArrayBuffer/.test(l));
  check(!whole, 'the game\'s code is compiled as it downloads', whole || 'WebAssembly.instantiateStreaming');

  let total = 0;
  for (const name of ['mirkvault.js', 'mirkvault.wasm', 'mirkvault.data']) {
    const t = transferred[name];
    check(t && t.encoding === 'gzip' && t.bytes > 0, `${name} came compressed`, t ? `${t.bytes} bytes ${t.encoding}` : 'not loaded');
    total += t ? t.bytes : 0;
  }
  check(total > 0 && total <= MAX_DOWNLOAD, 'download at most 3 MB', `${(total / 1e6).toFixed(2)} MB (js + wasm + data, gzip)`);

  // The menu, pixel for pixel against the native one.
  await sleep(200);
  const shown = await page.evaluate((w, h) => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, w, h).data;
    return { width: c.width, height: c.height, rgba: Array.from(d) };
  }, VIEW_W, VIEW_H);
  // The page's game keeps replays and lists them, as the native menu above
  // was drawn: Replays the last of four rows, (120,192)-(196,220).
  let differ = 0, replaysInk = 0;
  for (let i = 0; i < VIEW_W * VIEW_H; ++i) {
    const x = i % VIEW_W, y = Math.floor(i / VIEW_W);
    if (x >= 120 && x < 196 && y >= 192 && y < 220)
      replaysInk += shown.rgba[i * 4] + shown.rgba[i * 4 + 1] + shown.rgba[i * 4 + 2] > 0 ? 1 : 0;
    for (let k = 0; k < 3; ++k)
      if (Math.abs(shown.rgba[i * 4 + k] - nativeMenu.rgb[i * 3 + k]) > 8) { ++differ; break; }
  }
  check(replaysInk > 1500, 'the menu offers Replays, the column\'s last row', `${replaysInk} of ${76 * 28} pixels drawn there`);
  check(shown.width === 320 && shown.height === 371, 'the canvas holds the unscaled window', `${shown.width}x${shown.height}`);
  check(nativeMenu.width === VIEW_W && differ === 0, 'the menu matches the native one', `${differ} of ${VIEW_W * VIEW_H} pixels differ`);
  await page.screenshot({ path: path.join(outDir, 'menu-web.png') });

  // Whole-number scale, square pixels.
  const look = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { w: r.width, h: r.height, x: r.x, y: r.y, rendering: getComputedStyle(c).imageRendering };
  });
  const scale = look.w / 320;
  check(Number.isInteger(scale) && scale >= 1 && look.h === 371 * scale, 'the canvas is scaled by a whole number', `${scale}`);
  check(look.rendering === 'pixelated' || look.rendering === 'crisp-edges', 'the pixels stay sharp', look.rendering);

  // A click on "About", (120,156)-(196,183), the third of four rows: the game's message box opens in
  // the page and holds the frames until its OK. The pointer rests on an entry
  // before the click: the menu reads its position once a frame.
  const clickView = async (x, y) => {
    await page.mouse.move(look.x + x * scale, look.y + y * scale);
    await sleep(150);
    await page.mouse.down();
    await sleep(60);
    await page.mouse.up();
  };
  await clickView(158, 170);
  const boxOpen = await page.waitForFunction(() => !document.getElementById('modal').hidden, { timeout: 15000, polling: 20 })
    .then(() => true, () => false);
  const caption = await page.evaluate(() => document.getElementById('modal-caption').textContent);
  check(boxOpen && caption === 'About Mirkvault', 'the About box opens in the page', caption);
  // The box's table of controls keeps its columns: the second column's
  // header stands over each row's second column.
  const columns = await page.evaluate(() => {
    const node = document.getElementById('modal-text').firstChild;
    const text = node.textContent, lines = text.split('\n');
    const at = (offset) => { const r = document.createRange(); r.setStart(node, offset); r.setEnd(node, offset + 1); return r.getBoundingClientRect().left; };
    const head = lines.findIndex((l) => l.startsWith('Keys'));
    if (head < 0) return null;
    const start = (i) => lines.slice(0, i).reduce((n, l) => n + l.length + 1, 0);
    const column = lines[head].indexOf('Gamepad');
    const want = at(start(head) + column);
    const rows = lines.slice(head + 1).map((l, k) => [l, head + 1 + k]).filter(([l]) => l.length > column && l[column - 1] === ' ' && l[column] !== ' ');
    const off = rows.filter(([, i]) => Math.abs(at(start(i) + column) - want) > 0.5).map(([l]) => l.slice(0, 30));
    return { rows: rows.length, off };
  });
  check(columns && columns.rows > 5 && columns.off.length === 0, 'the About box\'s table keeps its columns',
    columns ? `${columns.rows} rows with a second column, ${columns.off.length} out of line ${columns.off.join(' | ')}` : 'no table');
  const held = (await state()).frames;
  await sleep(300);
  const heldAfter = (await state()).frames;
  check(heldAfter === held, 'the frames wait while the box is open', `${held} -> ${heldAfter}`);
  await page.click('#modal-ok');
  await sleep(300);
  const resumed = await state();
  check(resumed.frames > heldAfter && resumed.mode === 20, 'OK closes the box and the menu runs on',
    `frames ${heldAfter} -> ${resumed.frames}, mode ${resumed.mode}`);

  // "New game" spans (120,84)-(196,112) of the view, the first of four rows.
  await clickView(158, 98);
  await page.waitForFunction(() => { const s = window.mirkvault.state(); return s.mode === 10 && s.level === 1; },
    { timeout: 15000, polling: 20 }).catch(() => {});
  let s = await state();
  check(s.mode === 10 && s.level === 1, 'a click on "New game" starts level 1', `mode ${s.mode}, level ${s.level}`);
  check(await page.evaluate(() => document.activeElement && document.activeElement.id === 'canvas'),
    'the click gave the canvas the keyboard');
  await sleep(300);
  const statusLine = await page.evaluate(() => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(80, 1, 236, 15).data;
    let bright = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 600) ++bright;
    return bright;
  });
  check(statusLine > 20, 'the status line is drawn', `${statusLine} bright pixels`);

  // Holding the right arrow walks the player right; the page itself stays put.
  await page.waitForFunction(() => window.mirkvault.state().player !== null, { timeout: 15000 }).catch(() => {});
  s = await state();
  const x0 = s.player ? s.player.x : NaN;
  await page.keyboard.down('ArrowRight');
  await page.waitForFunction((x) => { const p = window.mirkvault.state().player; return p && p.x > x + 8; },
    { timeout: 15000, polling: 20 }, x0).catch(() => {});
  await page.keyboard.up('ArrowRight');
  s = await state();
  check(s.player && s.player.x > x0 + 8, 'holding the right arrow moves the player right', `x ${x0} -> ${s.player && s.player.x}`);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Space');
  const scrolled = await page.evaluate(() => ({ y: window.scrollY, room: document.documentElement.scrollHeight - innerHeight }));
  check(scrolled.y === 0, 'the arrows and space do not scroll the page', `scrollY ${scrolled.y}, room to scroll ${scrolled.room}`);
  await page.screenshot({ path: path.join(outDir, 'page.png'), fullPage: true });
  // The README's picture of the page, when asked for (MIRKVAULT_DOCS=1):
  // the window as a visitor first sees it in play.
  if (process.env.MIRKVAULT_DOCS === '1') await page.screenshot({ path: path.join(root, 'docs/web.png') });

  // Level 1 played through by its state (right to the far wall and its
  // third key, then left to the last): the game notes level 2 as reached
  // and the page keeps it in the browser's storage.
  const holdUntil = async (key, test, arg) => {
    await page.keyboard.down(key);
    await page.waitForFunction(test, { timeout: 60000, polling: 50 }, arg).catch(() => {});
    await page.keyboard.up(key);
  };
  await holdUntil('ArrowRight', () => window.mirkvault.state().keysTaken >= 3);
  await holdUntil('ArrowLeft', () => { const st = window.mirkvault.state(); return st.keysTaken >= st.keys || st.level > 1; });
  await page.waitForFunction(() => window.mirkvault.state().level === 2, { timeout: 60000, polling: 50 }).catch(() => {});
  await page.waitForFunction(() => /furthest=2/.test(localStorage.getItem('mirkvault.progress') || ''),
    { timeout: 5000, polling: 50 }).catch(() => {});
  s = await state();
  const kept = await page.evaluate(() => localStorage.getItem('mirkvault.progress'));
  check(s.level === 2 && /furthest=2/.test(kept || ''), 'level 2 reached by play is kept in the browser',
    `level ${s.level}, keys ${s.keysTaken}/${s.keys}, stored ${JSON.stringify(kept)}`);

  // Escape ends the game: the loop stops and the page says so.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.mirkvault.ended(), { timeout: 15000, polling: 20 }).catch(() => {});
  s = await state();
  check(s.ended && s.running === 0, 'Escape ends the game', `ended ${s.ended}, running ${s.running}`);
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  check(/ended/.test(status), 'the page tells the game has ended', status);

  // No dead end: "Play again" in the page, with the keyboard's focus, starts
  // the game anew in the same page (nothing reloaded: a mark left on the
  // window stays), at the menu, with the progress kept.
  const again = await page.evaluate(() => {
    const b = document.getElementById('again');
    window.sameVisit = true;
    return { shown: !b.hidden, focused: document.activeElement === b };
  });
  check(again.shown && again.focused, 'after the end the page offers "Play again", focused', JSON.stringify(again));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => { const st = window.mirkvault.state(); return !st.ended && st.mode === 20 && st.frames >= 3; },
    { timeout: 15000, polling: 50 }).catch(() => {});
  s = await state();
  const same = await page.evaluate(() => ({ same: window.sameVisit === true, focus: document.activeElement.id,
    status: document.getElementById('status').textContent, hidden: document.getElementById('again').hidden }));
  check(!s.ended && s.mode === 20 && s.continueAt === 2 && same.same && same.hidden && same.focus === 'canvas',
    '"Play again" brings the menu back in the same page, progress kept',
    `mode ${s.mode}, continue at ${s.continueAt}, same page ${same.same}, focus ${same.focus}, status "${same.status}"`);

  // No trap: Tab walks the menu's entries down, then leaves the game for the
  // page; Shift+Tab walks back up.
  const menuSeen = [];
  for (let i = 0; i < 6 && (await page.evaluate(() => document.activeElement.id)) === 'canvas'; ++i) {
    menuSeen.push((await state()).menu.focus);
    await page.keyboard.press('Tab');
    await page.waitForFunction((f) => { const st = window.mirkvault.state(); return document.activeElement.id !== 'canvas' || st.menu.focus !== f; },
      { timeout: 5000, polling: 20 }, menuSeen[menuSeen.length - 1]).catch(() => {});
  }
  const leftTo = await page.evaluate(() => document.activeElement.id);
  s = await state();
  check(menuSeen.join(',') === [...Array(s.menu.count).keys()].join(',') && leftTo !== 'canvas',
    'Tab walks the menu down and leaves the game after its last entry', `lit ${menuSeen.join(' ')}, then focus on ${leftTo}`);
  await page.focus('#canvas');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await page.waitForFunction((n) => window.mirkvault.state().menu.focus === n - 2, { timeout: 5000, polling: 20 }, s.menu.count)
    .catch(() => {});
  const up = (await state()).menu.focus;
  check(up === s.menu.count - 2 && (await page.evaluate(() => document.activeElement.id)) === 'canvas',
    'Shift+Tab moves the light up', `from ${s.menu.count - 1} to ${up}`);
  // Keys not the game's scroll the page.
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('PageDown');
  await page.waitForFunction(() => window.scrollY > 0, { timeout: 3000, polling: 20 }).catch(() => {});
  const scrolledBy = await page.evaluate(() => window.scrollY);
  check(scrolledBy > 0, 'without the game focused, PageDown scrolls the page', `scrollY ${scrolledBy}`);
  await page.evaluate(() => window.scrollTo(0, 0));

  // A new visit: the menu offers Continue, which starts at level 2.
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => { const st = window.mirkvault && window.mirkvault.state(); return st && st.mode === 20 && st.frames >= 3; },
    { timeout: 60000, polling: 50 });
  s = await state();
  check(s.continueAt === 2, 'after a reload the menu offers Continue at level 2', `continue at ${s.continueAt}`);
  // The menu's Replays, (120,204)-(196,232), the last of five rows: the kept
  // runs (level 1, finished above) listed, Return watches the newest, Escape
  // goes back to the list, and again to the menu.
  const canvasSum = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, 320, 240).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum = (sum * 31 + d[i] + d[i + 1] * 3 + d[i + 2] * 7) % 1000000007;
    return sum;
  });
  await clickView(158, 218);
  await page.waitForFunction(() => window.mirkvault.state().windowMode === 1, { timeout: 15000, polling: 20 }).catch(() => {});
  s = await state();
  check(s.windowMode === 1 && s.mode === 20, 'a click on Replays lists the kept runs', `window mode ${s.windowMode}, mode ${s.mode}`);
  await sleep(200);
  const listed = await canvasSum();
  await page.keyboard.press('Enter');
  await sleep(700);
  const watching = await canvasSum();
  check(watching !== listed, 'Return watches the newest run kept', `the view ${watching === listed ? 'stayed' : 'changed'}`);
  await page.keyboard.press('Escape');
  await sleep(300);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.mirkvault.state().windowMode === 0, { timeout: 15000, polling: 20 }).catch(() => {});
  s = await state();
  check(s.windowMode === 0 && s.mode === 20 && s.running === 1, 'Escape twice is back at the menu', `window mode ${s.windowMode}, mode ${s.mode}, running ${s.running}`);
  // "Continue" spans (110,108)-(206,136) of the view, the second of five rows.
  await clickView(158, 122);
  await page.waitForFunction(() => window.mirkvault.state().mode === 10, { timeout: 15000, polling: 20 }).catch(() => {});
  s = await state();
  check(s.mode === 10 && s.level === 2, 'a click on Continue starts level 2', `mode ${s.mode}, level ${s.level}`);

  const firstLine = await page.evaluate(() => document.getElementById('log').textContent.split('\n')[0]);
  check(!/^display:/.test(firstLine), 'the log does not open on how the page draws', JSON.stringify(firstLine));
  check(consoleErrors.length === 0, 'no console errors', consoleErrors.join(' | '));
  fs.writeFileSync(path.join(outDir, 'figures.json'),
    JSON.stringify({ loadMs, loads, load, cores, downloadBytes: total, transferred }, null, 2) + '\n');
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  check(false, 'the run went through', e.message);
  exitCode = 1;
} finally {
  fs.writeFileSync(path.join(outDir, 'console.txt'), consoleLines.join('\n') + '\n');
  if (exitCode) console.log('the page said:\n  ' + consoleLines.join('\n  '));
  await harness.close();
}
console.log(failures.length ? `${failures.length} browser checks failed: ${failures.join('; ')}` : 'all browser checks passed');
process.exit(exitCode);
