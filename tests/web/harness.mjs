// What the page's tests share: the build served on a free port of 127.0.0.1
// as a web server sends it, Debian's chromium headless in a profile of its
// own, and the lines of checks with their tally.
//   const h = await openBrowser(webDir);  ...  await h.close();
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const { serve } = await import(path.join(root, 'scripts/serve-web.mjs'));

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Serves webDir and starts chromium; close() stops both and removes the profile.
// server.sent lists what the server sent (scripts/serve-web.mjs).
export async function openBrowser(webDir, { width = 1280, height = 900 } = {}) {
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mirkvault-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--window-size=${width},${height}`],
    });
  } catch (e) {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  return {
    url,
    browser,
    server,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Lines of "ok" and "FAIL"; failures lists the failed ones by name.
export function checker() {
  const failures = [];
  function check(ok, what, detail = '') {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
    if (!ok) failures.push(what);
    return ok;
  }
  return { check, failures };
}

// The page's console kept, its errors apart: an error line fails a test.
export function watchConsole(page) {
  const lines = [], errors = [];
  page.on('console', (m) => {
    lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()} for ${r.url()}`); });
  return { lines, errors };
}
