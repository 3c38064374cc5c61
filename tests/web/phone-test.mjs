// The browser build on a phone, with a gamepad, offline and installed, in
// Debian's chromium driven through the DevTools protocol:
//   - a phone in landscape (puppeteer's device emulation, touch on): nothing
//     moves as the page starts; the on-screen controls show beside the view,
//     one per action of the table;
//     with the log hidden the view alone reaches 4x on its 2340 x 1080;
//     a tap on "New game" starts level 1; the on-screen right held moves the
//     player exactly as far as the right key held for as many frames; two
//     fingers walk and climb at once; a key puts the controls away;
//   - a gamepad (a scripted navigator.getGamepads()): plugged in, its stick
//     walks the player; pulled out, the player stops;
//   - settings: mute and the music down a step, reload, still so;
//   - offline: after one visit, with the network gone, a reload reaches the
//     menu;
//   - installable: chromium's own check finds nothing missing.
//   node tests/web/phone-test.mjs WEB_BUILD OUT_DIR
// Leaves OUT_DIR/phone-landscape.png and phone-portrait.png.
import fs from 'node:fs';
import path from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { openBrowser, checker, sleep } from './harness.mjs';

const [webDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !outDir) {
  console.error('usage: phone-test.mjs WEB_BUILD OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const { check, failures } = checker();

// The frames of the game run one per animation frame; here they can be held
// and let run a counted number at a time, on a clock that moves a sixtieth of
// a second per frame: two runs given the same input at the same frames play
// the same. The gamepad is scripted: navigator.getGamepads() answers what
// window.testPad holds.
function pageHooks() {
  const raf = window.requestAnimationFrame.bind(window);
  let clock = 0, budget = Infinity, waiting = null, holdWhen = null;
  performance.now = () => clock;
  const gameState = () => window.mirkvault && window.mirkvault.state();
  window.requestAnimationFrame = (callback) => raf((t) => {
    if (holdWhen && holdWhen(gameState())) {
      holdWhen = null;
      budget = 0;
    }
    if (budget <= 0) {
      waiting = callback;
      return;
    }
    --budget;
    clock += 1000 / 60;
    callback(t);
  });
  window.frameGate = {
    // Frames stop before the first one at which the test holds.
    holdWhen(test) { holdWhen = test; },
    hold() { budget = 0; },
    run(n) {
      budget = n;
      if (waiting) {
        const w = waiting;
        waiting = null;
        raf(() => window.requestAnimationFrame(w));
      }
    },
    left: () => (budget === Infinity ? -1 : budget),
    held: () => budget <= 0 && waiting !== null,
  };

  let pads = [];
  let stamp = 1;
  const button = (pressed) => ({ pressed, touched: pressed, value: pressed ? 1 : 0 });
  navigator.getGamepads = () => pads.slice();
  window.testPad = {
    plug() {
      const pad = { id: 'Mirkvault test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: stamp++, axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => button(false)) };
      pads = [pad];
      const e = new Event('gamepadconnected');
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    },
    stick(x, y) {
      pads[0].axes = [x, y, 0, 0];
      pads[0].timestamp = stamp++;
    },
    unplug() {
      const pad = pads[0];
      pad.connected = false;
      pads = [];
      const e = new Event('gamepaddisconnected');
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    },
  };
}

const harness = await openBrowser(webDir);
const { url, browser } = harness;

const consoleLines = [];
const consoleErrors = [];
let exitCode = 1;
const phone = KnownDevices['Pixel 5 landscape'];
const phonePortrait = KnownDevices['Pixel 5'];

async function openPage({ device = phone, hooks = true } = {}) {
  const page = await browser.newPage();
  await page.emulate(device);
  page.on('console', (m) => {
    consoleLines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') consoleErrors.push(m.text());
  });
  page.on('pageerror', (e) => consoleErrors.push('page error: ' + e.message));
  if (hooks) await page.evaluateOnNewDocument(pageHooks);
  return page;
}
const state = (page) => page.evaluate(() => window.mirkvault && window.mirkvault.state());
async function toMenu(page, reload = false) {
  if (reload) await page.reload({ waitUntil: 'domcontentloaded' });
  else await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => {
    const s = window.mirkvault && window.mirkvault.state();
    return s && s.mode === 20 && s.frames >= 3;
  }, { timeout: 60000, polling: 50 });
}
async function box(page, selector) {
  return page.$eval(selector, (el) => { const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
}
// Runs n frames and waits until they are done.
async function runFrames(page, n) {
  await page.evaluate((k) => window.frameGate.run(k), n);
  await page.waitForFunction(() => window.frameGate.held(), { timeout: 30000, polling: 10 });
}
// A point of the game's view (320 x 240 pixels) on the page: the canvas
// holds the view and, while it shows, the log strip under it.
async function viewPoint(page, x, y) {
  const c = await box(page, '#canvas');
  const height = await page.$eval('#canvas', (el) => el.height);
  return { x: c.x + (x * c.w) / 320, y: c.y + (y * c.h) / height };
}
// Touches through the DevTools protocol, several fingers at once.
// One session a page: the fingers down belong to it.
const sessions = new WeakMap();
async function touches(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 8, radiusY: 8, force: 1 })),
  });
}
async function centre(page, action) {
  const b = await box(page, `#touch [data-action="${action}"]`);
  return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
}
// Frames from the start of a level to when the player may move.
const SETTLE = 90;
// A tap on "New game", (120,84)-(196,112) of the view (the first of four rows: the page lists Replays); level 1 then holds
// its first frame.
async function newGame(page) {
  await page.evaluate(() => window.frameGate.holdWhen((s) => s && s.mode === 10));
  const p = await viewPoint(page, 158, 98);
  await touches(page, 'touchStart', [p]);
  await touches(page, 'touchEnd', []);
  await page.waitForFunction(() => window.frameGate.held(), { timeout: 15000, polling: 20 }).catch(() => {});
  return state(page);
}

try {
  // --- the phone, landscape ------------------------------------------------------
  let page = await openPage();
  await toMenu(page);
  // Nothing moved while the page and the game started: the page's layout
  // (a touch screen's, the view's scale) is set before it is first shown.
  // Only the game may still make its canvas a little shorter as it opens
  // its window on a short screen (here 371 to 361 pixels: 0.002); a page
  // laid out only after it is first shown moves by 0.07 here, 0.28 on
  // Lighthouse's phone.
  const shifts = await page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list, observer) => {
      observer.disconnect();
      resolve(list.getEntries().map((e) => e.value));
    }).observe({ type: 'layout-shift', buffered: true });
    setTimeout(() => resolve([]), 1000);
  }));
  const shifted = shifts.reduce((a, b) => a + b, 0);
  check(shifted < 0.01, 'nothing on the page moves as it starts', `layout shift ${shifted.toFixed(3)}` +
    (shifts.length ? ` in ${shifts.length} shifts` : ''));
  const shown = await page.evaluate(() => {
    const t = document.getElementById('touch');
    return {
      visible: !t.hidden && getComputedStyle(t.querySelector('.pad')).display !== 'none',
      actions: [...t.querySelectorAll('[data-action]')].map((b) => b.dataset.action),
      listed: [...document.querySelectorAll('#controls tr[data-action]')].map((r) => r.dataset.action),
    };
  });
  check(shown.visible, 'the on-screen controls show on a phone');
  const wanted = ['walk_left', 'walk_right', 'climb_up', 'climb_down', 'confirm', 'pause', 'give_up'];
  check(wanted.every((a) => shown.actions.includes(a)) && shown.actions.every((a) => shown.listed.includes(a)),
    'each on-screen control carries its action of the table', shown.actions.join(' '));
  const sizes = [];
  for (const a of shown.actions) sizes.push(await box(page, `#touch [data-action="${a}"]`));
  const smallest = Math.min(...sizes.map((b) => Math.min(b.w, b.h)));
  check(smallest >= 48, 'the on-screen controls are thumb-sized', `smallest side ${smallest} px`);
  const view = await box(page, '#canvas');
  const pad = await box(page, '#touch .pad'), buttons = await box(page, '#touch .buttons');
  check(pad.x + pad.w <= view.x + 1 && buttons.x >= view.x + view.w - 1, 'the pad and the buttons stand beside the view',
    `pad ${Math.round(pad.x)}-${Math.round(pad.x + pad.w)}, view ${Math.round(view.x)}-${Math.round(view.x + view.w)}, ` +
    `buttons from ${Math.round(buttons.x)}`);
  const look = await page.evaluate(() => ({
    ratio: devicePixelRatio, w: innerWidth, h: innerHeight,
    scrollW: document.documentElement.scrollWidth, touchAction: getComputedStyle(document.getElementById('play')).touchAction,
  }));
  const deviceScale = (view.w * look.ratio) / 320;
  check(Math.abs(deviceScale - Math.round(deviceScale)) < 0.01 && deviceScale >= 1 &&
        view.h <= look.h + 0.5 && view.w + pad.w + buttons.w <= look.w + 0.5,
    'the view is scaled by a whole number of device pixels and fits', `${deviceScale.toFixed(2)} device pixels a pixel, ` +
    `${Math.round(view.w)}x${Math.round(view.h)} in ${look.w}x${look.h} at ratio ${look.ratio}`);
  check(look.scrollW <= look.w && look.touchAction === 'none', 'the page neither scrolls nor zooms under the fingers',
    `width ${look.scrollW} of ${look.w}, touch-action ${look.touchAction}`);
  await page.screenshot({ path: path.join(outDir, 'phone-landscape-menu.png') });
  // No arrow pointer in the view's corner, where a mouse's would start:
  // nothing points on a touch screen.
  const corner = await page.evaluate(() => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 16, 20).data;
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 150) ++lit;
    return lit;
  });
  check(corner === 0, 'no arrow pointer is drawn on a touch screen', `${corner} lit pixels in the view's corner`);

  let s = await newGame(page);
  check(s && s.mode === 10 && s.level === 1, 'a tap on "New game" starts level 1', s ? `mode ${s.mode}, level ${s.level}` : 'no state');
  // The level's opening pause passes, then the on-screen right is held for a
  // few frames (the first wall is ten away).
  const HOLD = 6;
  await runFrames(page, SETTLE);
  const before = await state(page);
  const right = await centre(page, 'walk_right');
  await touches(page, 'touchStart', [right]);
  await sleep(100);
  await runFrames(page, HOLD);
  const during = await state(page);
  await touches(page, 'touchEnd', []);
  await sleep(100);
  await runFrames(page, 1);
  const touched = await state(page);
  check(during.held.includes('walk_right') && !touched.held.includes('walk_right'), 'the on-screen right holds walk_right until let go',
    `held ${during.held} then ${touched.held}`);
  const touchMoved = touched.player.x - before.player.x;
  check(touchMoved > 4, 'holding the on-screen right walks the player right', `x ${before.player.x} -> ${touched.player.x}`);

  // Two fingers: right and up at once.
  const up = await centre(page, 'climb_up');
  await touches(page, 'touchStart', [{ ...right, id: 1 }]);
  await touches(page, 'touchMove', [{ ...right, id: 1 }, { ...up, id: 2 }]);
  await sleep(100);
  await runFrames(page, 2);
  const both = await state(page);
  check(both.held.includes('walk_right') && both.held.includes('climb_up'), 'two fingers walk and climb at once', `held ${both.held}`);
  await touches(page, 'touchEnd', []);
  await sleep(100);
  await runFrames(page, 1);
  const none = await state(page);
  check(none.held.length === 0, 'lifting the fingers lets go of both', `held ${none.held}`);

  // The right key on a fresh start, held for as many frames.
  await page.evaluate(() => window.frameGate.run(Infinity));
  await toMenu(page, true);
  s = await newGame(page);
  await runFrames(page, SETTLE);
  const keyBefore = await state(page);
  await page.keyboard.down('ArrowRight');
  await sleep(100);
  await runFrames(page, HOLD);
  await page.keyboard.up('ArrowRight');
  await sleep(100);
  await runFrames(page, 1);
  const keyed = await state(page);
  const keyMoved = keyed.player.x - keyBefore.player.x;
  // The same distance, to the game clock's step: the clock counts whole
  // steps of 1/65536 s, so six frames of this test's 1/60 s are 6553 or 6554
  // of them by where in a step the run began (70 px/s: 0.001 px apart).
  const clockStep = 70 / 65536;
  check(keyBefore.player.x === before.player.x && Math.abs(keyMoved - touchMoved) <= clockStep * 1.5,
    'the on-screen right moves the player as far as the right key held as long',
    `touch ${touchMoved} from ${before.player.x} at frame ${before.frames}, key ${keyMoved} from ${keyBefore.player.x} at frame ${keyBefore.frames}`);
  const hidden = await page.evaluate(() => document.getElementById('touch').hidden);
  check(hidden, 'a key puts the on-screen controls away');
  await touches(page, 'touchStart', [await viewPoint(page, 160, 300)]);
  await touches(page, 'touchEnd', []);
  check(!(await page.evaluate(() => document.getElementById('touch').hidden)), 'the next touch brings them back');
  await page.evaluate(() => window.frameGate.run(Infinity));
  await sleep(300);
  await page.screenshot({ path: path.join(outDir, 'phone-landscape.png') });
  await page.close();

  // --- the log hidden: the view alone takes the screen ------------------------------
  // A phone of 2340 x 1080 device pixels (780 x 360 at 3 a pixel): beside
  // the pad the view reaches 4x once the log strip is no longer in the
  // canvas (2x with it).
  const phone2340 = { userAgent: phone.userAgent,
    viewport: { width: 780, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } };
  page = await openPage({ device: phone2340, hooks: false });
  await toMenu(page);
  const fitted = () => page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, scale: (r.width * devicePixelRatio) / c.width, cssH: r.height,
      screen: `${innerWidth * devicePixelRatio}x${innerHeight * devicePixelRatio}`, touch: !document.getElementById('touch').hidden };
  });
  const withLog = await fitted();
  await page.focus('#canvas');
  await page.keyboard.press('KeyL');
  await page.waitForFunction(() => document.getElementById('canvas').height === 240, { timeout: 5000, polling: 50 }).catch(() => {});
  // The key put the controls away; a touch beside the view brings them back.
  await touches(page, 'touchStart', [{ x: 4, y: 4 }]);
  await touches(page, 'touchEnd', []);
  await sleep(200);
  const noLog = await fitted();
  check(noLog.screen === '2340x1080' && withLog.h > 240 && noLog.w === 320 && noLog.h === 240 && noLog.touch &&
        Math.abs(noLog.scale - 4) < 0.01,
    'with the log hidden the view alone fills a 2340x1080 phone at 4x beside the pad',
    `${noLog.screen}: canvas ${withLog.w}x${withLog.h} at ${withLog.scale.toFixed(2)}x, then ${noLog.w}x${noLog.h} at ` +
    `${noLog.scale.toFixed(2)}x, controls ${noLog.touch ? 'shown' : 'hidden'}`);
  await page.waitForFunction(() => /log=0/.test(localStorage.getItem('mirkvault.settings') || ''),
    { timeout: 5000, polling: 50 }).catch(() => {});
  await toMenu(page, true);
  const reloaded = await fitted();
  check(reloaded.h === 240 && Math.abs(reloaded.scale - 4) < 0.01, 'a reload starts with the view alone at 4x',
    `canvas ${reloaded.w}x${reloaded.h} at ${reloaded.scale.toFixed(2)}x`);
  await page.screenshot({ path: path.join(outDir, 'phone-landscape-log-hidden.png') });
  // Shown again for the tests after this one (the profile is shared).
  await page.focus('#canvas');
  await page.keyboard.press('KeyL');
  await page.waitForFunction(() => /log=1/.test(localStorage.getItem('mirkvault.settings') || ''),
    { timeout: 5000, polling: 50 }).catch(() => {});
  await page.close();

  // --- the phone, portrait: the controls under the view ----------------------------
  page = await openPage({ device: phonePortrait, hooks: false });
  await toMenu(page);
  const pView = await box(page, '#canvas'), pPad = await box(page, '#touch .pad');
  check(pPad.y >= pView.y + pView.h - 1, 'in portrait the controls stand under the view',
    `view ends at ${Math.round(pView.y + pView.h)}, pad starts at ${Math.round(pPad.y)}`);
  const wide = await page.evaluate(() => ({ scrollW: document.documentElement.scrollWidth, w: innerWidth }));
  check(wide.scrollW <= wide.w, 'in portrait nothing is wider than the screen', `width ${wide.scrollW} of ${wide.w}`);
  await page.screenshot({ path: path.join(outDir, 'phone-portrait.png') });
  await page.close();

  // --- a gamepad ---------------------------------------------------------------------
  page = await openPage();
  await toMenu(page);
  s = await newGame(page);
  await runFrames(page, SETTLE);
  // Plugged in while the page runs.
  await page.evaluate(() => window.testPad.plug());
  await runFrames(page, 2);
  const padStart = await state(page);
  await page.evaluate(() => window.testPad.stick(1, 0));
  await runFrames(page, 6);
  const padWalked = await state(page);
  check(padWalked.held.includes('walk_right') && padWalked.player.x > padStart.player.x + 4,
    'the gamepad\'s stick walks the player', `x ${padStart.player.x} -> ${padWalked.player.x}, held ${padWalked.held}, ` +
    `frames ${padStart.frames} -> ${padWalked.frames}, status ${padWalked.status}`);
  check(await page.evaluate(() => document.getElementById('touch').hidden), 'a gamepad in use puts the on-screen controls away');
  await page.evaluate(() => window.testPad.unplug());
  await runFrames(page, 2);
  const unplugged = await state(page);
  await runFrames(page, 20);
  const after = await state(page);
  check(unplugged.held.length === 0 && after.player.x === unplugged.player.x, 'pulled out, the gamepad stops the player',
    `held ${unplugged.held}, x ${unplugged.player.x} -> ${after.player.x}`);
  await page.close();

  // --- settings kept, offline, installable --------------------------------------------
  page = await openPage({ device: phone, hooks: false });
  await toMenu(page);
  const settingsBefore = await page.evaluate(() => window.mirkvault.settings());
  await page.focus('#canvas');
  // The music down a step first: a music key turns the sound back on.
  await page.keyboard.press('Digit9');
  await page.keyboard.press('KeyM');
  await page.waitForFunction(() => /mute=1[^]*music=50/.test(localStorage.getItem('mirkvault.settings') || ''),
    { timeout: 5000, polling: 50 }).catch(() => {});
  await toMenu(page, true);
  const settingsAfter = await page.evaluate(() => window.mirkvault.settings());
  check(/mute=0/.test(settingsBefore) && /mute=1/.test(settingsAfter), 'muted stays muted after a reload',
    `${JSON.stringify(settingsBefore)} -> ${JSON.stringify(settingsAfter)}`);
  check(/music=60/.test(settingsBefore) && /music=50/.test(settingsAfter), 'the music turned down stays down after a reload',
    `${JSON.stringify(settingsBefore)} -> ${JSON.stringify(settingsAfter)}`);

  const worker = await page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const kept = names.length ? (await (await caches.open(names[0])).keys()).map((q) => new URL(q.url).pathname) : [];
    return { scope: r.scope, names, kept };
  });
  check(worker.names.length === 1 && /^mirkvault-[0-9a-f]{16}$/.test(worker.names[0]) &&
        ['/mirkvault.wasm', '/mirkvault.data', '/mirkvault.js', '/'].every((f) => worker.kept.includes(f)),
    'one visit keeps the page and the game, in a cache named by the build', `${worker.names} holds ${worker.kept.length} files`);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'chromium finds the page installable',
    installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors');
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0, 'the manifest reads without errors', manifest.errors.map((e) => e.message).join('; '));
  await cdp.detach();

  await page.setOfflineMode(true);
  const offline = await toMenu(page, true).then(() => true, (e) => e.message);
  check(offline === true, 'offline, a reload reaches the menu', offline === true ? '' : offline);
  await page.setOfflineMode(false);
  await page.close();

  // Console errors from the offline reload's refused network are not the
  // page's; anything else is.
  const errors = consoleErrors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e));
  check(errors.length === 0, 'no console errors', errors.join(' | '));
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  check(false, 'the run went through', e.stack || e.message);
  exitCode = 1;
} finally {
  fs.writeFileSync(path.join(outDir, 'phone-console.txt'), consoleLines.join('\n') + '\n');
  if (exitCode) console.log('the page said:\n  ' + consoleLines.slice(-40).join('\n  '));
  await harness.close();
}
console.log(failures.length ? `${failures.length} phone checks failed: ${failures.join('; ')}` : 'all phone checks passed');
process.exit(exitCode);
