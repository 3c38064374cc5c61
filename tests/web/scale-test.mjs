// The view's scale on every size: on desktops and phones at device scales
// 1, 1.25, 1.5, 2 and 3, the view is drawn at a whole number of device
// pixels for each of the game's, the largest that fits the room the page
// leaves it (beside or under the on-screen controls, above the bar and its
// fullscreen button), and stays so after a key, a gamepad plugged in, the
// log hidden and shown again (L twice) and, on a phone, a turn to portrait.
// The room is read here from where the page's other parts stand, never from
// the page's own sums. Then fullscreen: the button, F11 and Alt+Return take
// one way, the element Fullscreen API or its webkit name, and without either
// the button goes and nothing throws.
//   node tests/web/scale-test.mjs WEB_BUILD OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { openBrowser, checker, watchConsole, sleep } from './harness.mjs';

const [webDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!webDir || !outDir) {
  console.error('usage: scale-test.mjs WEB_BUILD OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const { check, failures } = checker();

// [name, CSS width, CSS height, device scale, phone]
const SIZES = [
  ['laptop 1366x768', 1366, 768, 1, false],
  ['desktop 1920x1080', 1920, 1080, 1, false],
  ['desktop 2560x1440', 2560, 1440, 1, false],
  ['1920x1080 at 125%', 1536, 864, 1.25, false],
  ['1920x1080 at 150%', 1280, 720, 1.5, false],
  ['2560x1600 at 200%', 1280, 800, 2, false],
  ['3840x2160 at 300%', 1280, 720, 3, false],
  ['small window', 700, 500, 1, false],
  ['phone 667x375 at 2', 667, 375, 2, true],
  ['phone 780x360 at 3', 780, 360, 3, true],
  ['phone 844x390 at 3', 844, 390, 3, true],
  ['phone 640x360 at 1.5', 640, 360, 1.5, true],
  ['tablet 1024x768 at 2', 1024, 768, 2, true],
  ['tablet 1280x800 at 1.25', 1280, 800, 1.25, true],
  ['phone 568x320 at 1', 568, 320, 1, true],
];

// What the page shows, and the room it has for the view, read from the
// boxes around the view.
function look() {
  const rect = (el) => el && !el.hidden && el.offsetParent !== null ? el.getBoundingClientRect() : null;
  const canvas = document.getElementById('canvas');
  const c = canvas.getBoundingClientRect();
  const pad = rect(document.querySelector('#touch .pad')), buttons = rect(document.querySelector('#touch .buttons'));
  const bar = rect(document.getElementById('bar'));
  const vw = document.documentElement.clientWidth, vh = innerHeight;
  const phone = document.documentElement.classList.contains('touch');
  const overlap = (a, b) => a && b && a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  let roomW, roomH;
  if (phone) {
    const portrait = vh > vw;
    const barW = bar ? bar.width + 16 : 0, barH = bar ? bar.height + 16 : 0;
    roomW = portrait ? vw : vw - (pad ? pad.width : 0) - Math.max(buttons ? buttons.width : 0, barW);
    roomH = portrait ? vh - barH - Math.max(pad ? pad.height : 0, buttons ? buttons.height : 0) : vh;
  } else {
    // The page's side margins; the view and the bar under it on screen,
    // the bar 8 pixels clear of the window's foot.
    const main = getComputedStyle(document.querySelector('main'));
    roomW = vw - parseFloat(main.paddingLeft) - parseFloat(main.paddingRight);
    const top = c.top + scrollY, under = bar.bottom - c.bottom;
    roomH = vh - top - under - 8;
  }
  return {
    ratio: devicePixelRatio, width: canvas.width, height: canvas.height, cssW: c.width, cssH: c.height,
    roomW, roomH, vw, vh, phone, controls: !!pad,
    inside: c.left >= -0.5 && c.right <= vw + 0.5 && c.top >= -0.5 && (phone ? c.bottom <= vh + 0.5 : c.bottom + (bar.bottom - c.bottom) <= vh + 0.5),
    covered: [overlap(c, pad) && 'pad', overlap(c, buttons) && 'buttons', overlap(c, bar) && 'bar'].filter(Boolean),
  };
}

function judge(name, step, l) {
  const scale = (l.cssW * l.ratio) / l.width;
  const whole = Math.abs(scale - Math.round(scale)) < 0.02 && Math.abs((l.cssH * l.ratio) / l.height - scale) < 0.02;
  const s = Math.round(scale);
  const fits = (k) => l.width * k <= l.roomW * l.ratio + 0.5 && l.height * k <= l.roomH * l.ratio + 0.5;
  const largest = (s === 1 || fits(s)) && !fits(s + 1);
  const where = `${l.width}x${l.height} at ${scale.toFixed(2)} device px in room ${l.roomW.toFixed(0)}x${l.roomH.toFixed(0)} CSS px ` +
    `of ${l.vw}x${l.vh} at ${l.ratio}${l.phone ? (l.controls ? ', controls shown' : ', controls away') : ''}`;
  check(whole && largest && (s === 1 || l.inside) && l.covered.length === 0,
    `${name}, ${step}: the largest whole scale that fits`, where + (l.covered.length ? `; covered by ${l.covered}` : ''));
}

const harness = await openBrowser(webDir);
const { url, browser } = harness;
let exitCode = 1;
const errors = [];
try {
  for (const [name, width, height, deviceScaleFactor, phone] of SIZES) {
    const page = await browser.newPage();
    const seen = watchConsole(page);
    const viewport = { width, height, deviceScaleFactor, isMobile: phone, hasTouch: phone, isLandscape: width > height };
    await page.setViewport(viewport);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => { const s = window.mirkvault && window.mirkvault.state(); return s && s.mode === 20 && s.frames >= 3; },
      { timeout: 60000, polling: 50 });
    const step = async (what) => {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      judge(name, what, await page.evaluate(look));
    };
    await step('after load');
    await page.focus('#canvas');
    await page.keyboard.press('ArrowDown');
    await step('after a key');
    await page.evaluate(() => {
      const e = new Event('gamepadconnected');
      Object.defineProperty(e, 'gamepad', { value: { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [], buttons: [] } });
      window.dispatchEvent(e);
    });
    await step('after a pad');
    await page.keyboard.press('KeyL');
    await page.waitForFunction(() => document.getElementById('canvas').height === 240, { timeout: 5000, polling: 20 }).catch(() => {});
    await step('log hidden (L)');
    await page.keyboard.press('KeyL');
    await page.waitForFunction(() => document.getElementById('canvas').height > 240, { timeout: 5000, polling: 20 }).catch(() => {});
    await step('log shown again (L twice)');
    if (phone) {
      await page.setViewport({ ...viewport, width: height, height: width, isLandscape: !viewport.isLandscape });
      await step('turned');
      if (name === 'phone 780x360 at 3') await page.screenshot({ path: path.join(outDir, 'phone-turned.png') });
    }
    // Kept as it was for the next page (the profile is shared): the log shown.
    await page.waitForFunction(() => /log=1/.test(localStorage.getItem('mirkvault.settings') || ''), { timeout: 5000, polling: 50 })
      .catch(() => {});
    errors.push(...seen.errors.map((e) => `${name}: ${e}`));
    await page.close();
  }
  // --- fullscreen: one way in for the button, F11 and Alt+Return --------------
  // The play area goes full screen (never the bare canvas), at a whole
  // scale; without the element Fullscreen API the button goes, and F11 or
  // Alt+Return throw nothing; with only the webkit one it is used.
  const FULL = [
    ['the Fullscreen API', null],
    ['only webkitRequestFullscreen', () => {
      const ask = Element.prototype.requestFullscreen, leave = Document.prototype.exitFullscreen;
      Element.prototype.webkitRequestFullscreen = function () { ask.call(this); };
      Document.prototype.webkitExitFullscreen = function () { leave.call(this); };
      delete Element.prototype.requestFullscreen;
      delete Document.prototype.exitFullscreen;
    }],
    ['no element fullscreen', () => {
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    }],
  ];
  for (const [what, hide] of FULL) {
    const page = await browser.newPage();
    const seen = watchConsole(page);
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    if (hide) await page.evaluateOnNewDocument(hide);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => { const s = window.mirkvault && window.mirkvault.state(); return s && s.mode === 20 && s.frames >= 3; },
      { timeout: 60000, polling: 50 });
    const full = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const el = document.fullscreenElement || document.webkitFullscreenElement;
      const c = document.getElementById('canvas').getBoundingClientRect();
      r({ element: el ? el.id : null, scale: (c.width * devicePixelRatio) / 320, button: !document.getElementById('fullscreen').hidden });
    }))));
    const ways = [];
    const expectFull = hide === FULL[2][1] ? null : 'play';
    // In and out (the button is under the play area while it is full
    // screen on a desktop: out by F11 then).
    const tryWay = async (name, enter, leave = enter) => {
      await enter();
      await page.waitForFunction((want) => (document.fullscreenElement || document.webkitFullscreenElement || { id: null }).id === want,
        { timeout: 3000, polling: 20 }, expectFull).catch(() => {});
      const on = await full();
      await leave();
      await page.waitForFunction(() => !(document.fullscreenElement || document.webkitFullscreenElement), { timeout: 3000, polling: 20 })
        .catch(() => {});
      const off = await full();
      ways.push(`${name}: ${on.element} at ${on.scale}, then ${off.element}`);
      return on.element === expectFull && Number.isInteger(on.scale) && off.element === null;
    };
    await page.focus('#canvas');
    let ok = await tryWay('F11', () => page.keyboard.press('F11'));
    await page.focus('#canvas');
    ok = (await tryWay('Alt+Return', async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
    })) && ok;
    // Escape in full screen leaves it (the browser's), never the game.
    let escaped = true;
    if (expectFull) {
      await page.focus('#canvas');
      await page.keyboard.press('F11');
      await page.waitForFunction(() => !!(document.fullscreenElement || document.webkitFullscreenElement), { timeout: 3000, polling: 20 })
        .catch(() => {});
      await page.keyboard.press('Escape');
      await sleep(300);
      escaped = !(await page.evaluate(() => window.mirkvault.ended()));
      ways.push(`Escape in full screen: the game ${escaped ? 'goes on' : 'ended'}`);
      if (await page.evaluate(() => !!(document.fullscreenElement || document.webkitFullscreenElement))) await page.keyboard.press('F11');
      ok = escaped && ok;
    }
    const button = (await full()).button;
    if (expectFull) ok = (await tryWay('the button', () => page.click('#fullscreen'), () => page.keyboard.press('F11'))) && ok;
    const s = await page.evaluate(() => window.mirkvault.state());
    check(ok && button === !!expectFull && s.mode === 20 && !s.ended && seen.errors.length === 0,
      `fullscreen with ${what}: ${expectFull ? 'F11, Alt+Return and the button put the play area full screen' : 'the button goes, the keys do nothing'}`,
      `${ways.join('; ')}; button ${button ? 'shown' : 'gone'}; mode ${s.mode}` + (seen.errors.length ? `; errors ${seen.errors}` : ''));
    await page.close();
  }

  check(errors.length === 0, 'no console errors', errors.join(' | '));
  exitCode = failures.length ? 1 : 0;
} catch (e) {
  check(false, 'the run went through', e.stack || e.message);
} finally {
  await harness.close();
}
console.log(failures.length ? `${failures.length} scale checks failed: ${failures.join('; ')}` : 'all scale checks passed');
process.exit(exitCode);
