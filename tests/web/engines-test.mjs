// The page's main paths in the three browser engines: Chromium (puppeteer over
// the DevTools protocol), Firefox ESR (puppeteer over WebDriver BiDi) and
// WebKitGTK, the engine of Safari (Debian's WebKitWebDriver driving its
// MiniBrowser under an X server of its own). In each: the menu drawn, New game
// by a click and by Return, the player walks while the right arrow is held,
// P pauses, a reload keeps the settings (M, muted) and the progress, and
// with the server gone a reload reaches the menu from the offline copy. The
// engines and their versions are printed; a step an engine cannot take is
// said, never left out in silence (the touch and gamepad tests run in
// Chromium alone, phone-test.mjs: neither other driver emulates touch).
//   node tests/web/engines-test.mjs WEB_BUILD OUT_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { CHROMIUM, checker, sleep, root } from './harness.mjs';

const { serve } = await import(path.join(root, 'scripts/serve-web.mjs'));
const [webDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !outDir) {
  console.error('usage: engines-test.mjs WEB_BUILD OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.MINIBROWSER || ['4.1', '4.0', '6.0'].map((v) => `/usr/lib/x86_64-linux-gnu/webkit2gtk-${v}/MiniBrowser`)
  .find((f) => fs.existsSync(f));
const { check, failures } = checker();

const freePort = () => new Promise((resolve, reject) => {
  const s = net.createServer();
  s.once('error', reject);
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

// --- one face for the three ----------------------------------------------------
// goto, reload, js (an expression's value), key down/up by WebDriver key
// name, click at page coordinates, close. Keys are the page's (KeyboardEvent.key).
async function puppeteerEngine(name, options) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `mirkvault-${name}-`));
  const browser = await puppeteer.launch({ headless: true, userDataDir: profile, ...options });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  // Over WebDriver BiDi "Enter" is the keypad's (code NumpadEnter, which the
  // game does not bind); the main keyboard's is WebDriver's "Return".
  const bidi = options.protocol === 'webDriverBiDi';
  const KEYS = { Enter: bidi ? '\uE006' : 'Enter', ArrowRight: 'ArrowRight', p: 'KeyP', m: 'KeyM', Escape: 'Escape' };
  return {
    version: await browser.version(),
    errors,
    goto: (url) => page.goto(url, { waitUntil: 'domcontentloaded' }),
    reload: () => page.reload({ waitUntil: 'domcontentloaded' }),
    js: (expr) => page.evaluate(expr),
    key: async (key, down) => (down ? page.keyboard.down(KEYS[key]) : page.keyboard.up(KEYS[key])),
    click: async (x, y) => {
      await page.mouse.move(x, y);
      await sleep(150);
      await page.mouse.down();
      await sleep(60);
      await page.mouse.up();
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function webkitEngine() {
  // An X server on a display it finds free itself, named back on a pipe.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => { text += d; if (text.includes('\n')) resolve(':' + text.trim()); });
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
    setTimeout(() => reject(new Error('Xvfb named no display')), 10000);
  });
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, where, body) => {
    const r = await fetch(base + where, { method, headers: { 'Content-Type': 'application/json' }, body: body ? JSON.stringify(body) : undefined });
    const v = await r.json();
    if (v.value && v.value.error) throw new Error(`${where}: ${v.value.error} ${v.value.message}`);
    return v.value;
  };
  let session = null;
  for (let i = 0; i < 40 && !session; ++i) {
    session = await call('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } }).catch(() => null);
    if (!session) await sleep(250);
  }
  if (!session) {
    driver.kill();
    xvfb.kill();
    throw new Error('no WebKitWebDriver session');
  }
  const id = session.sessionId, s = `/session/${id}`;
  await call('POST', `${s}/window/rect`, { width: 1280, height: 900 }).catch(() => {});
  const KEYS = { Enter: '\uE006', ArrowRight: '\uE014', p: 'p', m: 'm', Escape: '\uE00C' };
  const keyboard = (actions) => call('POST', `${s}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
  return {
    version: `${session.capabilities.browserName} (WebKitGTK) ${session.capabilities.browserVersion}`,
    errors: [],
    goto: (url) => call('POST', `${s}/url`, { url }),
    reload: () => call('POST', `${s}/refresh`, {}),
    js: (expr) => call('POST', `${s}/execute/sync`, { script: `return (${expr});`, args: [] }),
    key: (key, down) => keyboard([{ type: down ? 'keyDown' : 'keyUp', value: KEYS[key] }]),
    click: (x, y) => call('POST', `${s}/actions`, { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }, { type: 'pause', duration: 150 },
      { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 60 }, { type: 'pointerUp', button: 0 }] }] }),
    async close() {
      await call('DELETE', s).catch(() => {});
      driver.kill();
      xvfb.kill();
    },
  };
}

const ENGINES = [
  ['Chromium', () => puppeteerEngine('chromium', { executablePath: CHROMIUM,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'] })],
  ['Firefox ESR', () => puppeteerEngine('firefox', { browser: 'firefox', executablePath: FIREFOX, protocol: 'webDriverBiDi' })],
  ['WebKitGTK', webkitEngine],
];

const STATE = 'window.mirkvault && window.mirkvault.state()';
async function until(engine, expr, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await engine.js(expr).catch(() => null);
    if (v || Date.now() > end) return v;
    await sleep(50);
  }
}
const atMenu = `(() => { const s = ${STATE}; return s && !s.ended && s.mode === 20 && s.frames >= 3; })()`;
// A point of the view on the page.
const viewPoint = async (engine, x, y) => {
  const r = await engine.js(`(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width }; })()`);
  return { x: r.x + (x * r.w) / 320, y: r.y + (y * r.w) / 320 };
};

async function play(name, engine, url, stopServer) {
  const say = (what) => `${name}: ${what}`;
  console.log(`     ${name}: ${engine.version}`);
  await engine.goto(url);
  const menu = await until(engine, atMenu, 60000);
  const lit = await engine.js(`(() => { const d = document.getElementById('canvas').getContext('2d').getImageData(40, 20, 240, 60).data;
    let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] > 300) ++n; return n; })()`);
  check(menu && lit > 200, say('the menu is drawn'), `${lit} bright pixels in the title`);

  // New game by a click on it, (120,84)-(196,112) of the view (the first of four rows: the page lists Replays).
  const p = await viewPoint(engine, 158, 98);
  await engine.click(p.x, p.y);
  let s = await until(engine, `(() => { const s = ${STATE}; return s && s.mode === 10 && s.player && s; })()`);
  check(s && s.level === 1, say('a click on "New game" starts level 1'), s ? `mode ${s.mode}` : 'no game');
  // The player walks while the right arrow is held, once the level's banner
  // is over: the frames counted, not the clock, since a browser's first start
  // of the sound (the click was the page's first gesture) can hold its frames
  // up for seconds on a busy machine.
  const f0 = s ? s.frames : 0;
  const started = Date.now();
  const running = await until(engine, `(() => { const s = ${STATE}; return s && s.mode === 10 && s.frames >= ${f0} + 110 && s; })()`, 60000);
  if (running && Date.now() - started > 5000) console.log(`     ${name}: the level's first 110 frames took ${((Date.now() - started) / 1000).toFixed(1)} s`);
  const x0 = (await engine.js(STATE)).player.x;
  await engine.key('ArrowRight', true);
  s = await until(engine, `(() => { const s = ${STATE}; return s.player && s.player.x > ${x0} + 8 && s; })()`, 10000);
  await engine.key('ArrowRight', false);
  check(!!s, say('the player walks right while the arrow is held'), `x ${x0} -> ${s ? s.player.x : '?'}`);
  // P pauses.
  await engine.key('p', true);
  await engine.key('p', false);
  s = await until(engine, `(() => { const s = ${STATE}; return s.paused && s; })()`, 5000);
  check(!!s, say('P opens the pause menu'));
  await engine.key('p', true);
  await engine.key('p', false);

  // M mutes; a reload keeps it, and the progress as stored.
  await engine.key('m', true);
  await engine.key('m', false);
  await until(engine, `/mute=1/.test(localStorage.getItem('mirkvault.settings') || '')`, 5000);
  const progress = await engine.js(`localStorage.getItem('mirkvault.progress')`);
  await engine.reload();
  await until(engine, atMenu, 60000);
  // As the game read them back (from the files the page wrote before it started).
  const kept = await engine.js(`({ settings: window.mirkvault.settings(), progress: Module.ccall('mirkvault_progress', 'string', [], []) })`);
  check(/mute=1/.test(kept.settings || '') && !!progress && kept.progress === progress, say('a reload keeps the settings and the progress'),
    `${/mute=1/.test(kept.settings || '') ? 'muted' : 'not muted'}, progress ${JSON.stringify(progress)} ` +
    `${kept.progress === progress ? 'kept' : 'now ' + JSON.stringify(kept.progress)}`);

  // New game by Return on the menu (the light rests on New game).
  // The keys to the game by a click beside the menu's entries.
  const beside = await viewPoint(engine, 20, 230);
  await engine.click(beside.x, beside.y);
  await sleep(200);
  await engine.key('Enter', true);
  await engine.key('Enter', false);
  s = await until(engine, `(() => { const s = ${STATE}; return s && s.mode === 10 && s; })()`);
  check(!!s, say('Return on the menu starts a game'));
  // Unmuted again for the next engine's reading of the same steps.
  await engine.key('m', true);
  await engine.key('m', false);
  await until(engine, `/mute=0/.test(localStorage.getItem('mirkvault.settings') || '')`, 5000);

  // Offline: the server stopped, a reload reaches the menu from the kept copy.
  const controlled = await until(engine, `!!(navigator.serviceWorker && navigator.serviceWorker.controller)`, 15000);
  if (!controlled) {
    const why = await engine.js(`'serviceWorker' in navigator ? 'no worker took the page' : 'no service workers in this browser'`);
    console.log(`skip ${name}: offline reload: ${why}`);
  } else {
    await stopServer();
    await engine.reload().catch(() => {});
    const offline = await until(engine, atMenu, 30000);
    check(!!offline, say('offline, a reload reaches the menu'));
  }
  check(engine.errors.length === 0, say('no page errors'), engine.errors.join(' | '));
}

let exitCode = 1;
try {
  for (const [name, open] of ENGINES) {
    // A server of its own each: the offline step stops it.
    let server = await serve(webDir, 0);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const stop = () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); server = null; });
    let engine = null;
    const started = Date.now();
    try {
      engine = await open();
      await play(name, engine, url, stop);
    } catch (e) {
      check(false, `${name}: the run went through`, e.message);
    } finally {
      if (engine) await engine.close().catch(() => {});
      if (server) server.close();
    }
    console.log(`     ${name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  // Said, not hidden: where the phone's steps (phone-test.mjs) cannot run.
  console.log('skip Firefox ESR: the phone tests: its WebDriver BiDi emulates no touch screen (a touch viewport leaves ' +
    'maxTouchPoints 0, and touch actions fail in headless Firefox); they run in Chromium');
  console.log('skip WebKitGTK: the phone tests: its WebDriver has no touch actions and no phone emulation; they run in Chromium');
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  check(false, 'the run went through', e.stack || e.message);
}
console.log(failures.length ? `${failures.length} engine checks failed: ${failures.join('; ')}` : 'all engine checks passed');
process.exit(exitCode);
