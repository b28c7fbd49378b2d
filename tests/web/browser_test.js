#!/usr/bin/env node
// The browser version in a real browser: Debian's Chromium, headless, driven by puppeteer-core.
//
//   node tests/web/browser_test.js SITE_DIR [--out DIR]
//
// 1. The bot plays a race (?autoplay) until the store holds a higher level and more cash.
// 2. The tab is closed; a new tab of the same browser profile finds that level and cash.
// 3. There a player's fingers tap START and a form button; the screenshot must be the race
//    (neither blank nor the loader), and the same level and cash survive a reload.
// Any page error, failed request, console error of the page or fatal line of the game fails
// the test. Exit status 77
// (skipped) when the browser version has not been built.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const site = process.argv[2];
const outArg = process.argv.indexOf('--out');
const outDir = outArg > 0 ? process.argv[outArg + 1] : os.tmpdir();
const root = path.resolve(__dirname, '../..');
const CHROMIUM = process.env.MORPHWAY_CHROMIUM || '/usr/bin/chromium';
const VIEW = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

function fail(message) {
  console.error('browser test: FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}
function log(message) { console.log('browser test: ' + message); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.log('browser test: no browser build at ' + site + ' (./dev web builds it); skipped');
  process.exit(77);
}
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  console.error('browser test: puppeteer-core is not installed (./dev web installs it from ' +
                'tests/web/package-lock.json): ' + e.message);
  process.exit(1);
}
if (!fs.existsSync(CHROMIUM)) {
  console.error('browser test: ' + CHROMIUM + ' is missing (scripts/web/packages.txt installs chromium)');
  process.exit(1);
}

// The page's static server on a free port.
function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'scripts/web/serve.py'), site, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    let buffered = '';
    child.stdout.on('data', (d) => {
      buffered += d;
      const m = /serving (http:\/\/\S+)/.exec(buffered);
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error('the server exited with status ' + code)));
    setTimeout(() => reject(new Error('the server did not start')), 10000);
  });
}

// A tab that records every problem and the game's console lines.
async function openTab(browser, url, problems) {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  const lines = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url() + ' ' +
                                                (r.failure() ? r.failure().errorText : '')));
  page.on('response', (r) => { if (r.status() >= 400) problems.push('HTTP ' + r.status() + ' ' + r.url()); });
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    // The game's own error lines are part of its specified behaviour (the ads layer logs some
    // on every run); the page's and the runtime's are not.
    // Chromium's note on an uncancelable synthetic touch is an intervention report, not an error.
    if ((m.type() === 'error' && !text.startsWith('Ignored attempt to cancel a touch')) ||
        text.startsWith('[critical]') || text.startsWith('morphway: error'))
      problems.push('console: ' + text);
  });
  page.lines = lines;
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

async function waitFor(what, timeoutMs, probe) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) fail('timed out after ' + timeoutMs / 1000 + ' s waiting for ' + what);
    await sleep(250);
  }
}

async function ready(page) {
  await waitFor('the ready line', 60000, async () =>
    page.lines.find((l) => l.startsWith('morphway: ready')));
}

async function prefs(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('morphway_prefs_json', 'string', [], [])));
}

// The centres of the interactable controls whose names start with `prefix`, in page pixels.
async function controls(page, prefix) {
  return page.evaluate((p) => {
    const all = Module.ccall('morphway_control_rects', 'string', ['string'], [p]);
    const c = document.getElementById('canvas');
    const box = c.getBoundingClientRect();
    return all ? all.split(';').map((r) => {
      const [x, y, w, h] = r.split(' ').map(Number);
      return { x: box.left + (x + w / 2) * box.width / c.width,
               y: box.top + (c.height - (y + h / 2)) * box.height / c.height };
    }) : [];
  }, prefix);
}

// A finger's tap, through the browser's touch events, on the `which`-th (from the end when
// negative) interactable control whose name starts with `prefix`.
async function tapControl(page, prefix, which = 0) {
  const found = await waitFor('an interactable ' + prefix, 20000, async () => {
    const all = await controls(page, prefix);
    return all.length ? all : null;
  });
  const spot = found[which < 0 ? Math.max(0, found.length + which) : Math.min(which, found.length - 1)];
  await page.touchscreen.tap(spot.x, spot.y);
  return spot;
}

// Colour statistics of a screenshot, worked out in the page.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4 * 7) {
      const k = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    let top = 0, total = 0;
    for (const n of counts.values()) { total += n; top = Math.max(top, n); }
    return { colours: counts.size, dominant: top / total };
  }, png.toString('base64'));
}

function expectSame(label, got, want) {
  for (const key of ['Level', 'UserCash'])
    if (got[key] !== want[key])
      fail(label + ': ' + key + ' is ' + got[key] + ', expected ' + want[key]);
}

(async () => {
  const { child, url } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morphway-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: 'new', userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--no-first-run'],
  });
  const problems = [];
  const check = () => { if (problems.length) fail(problems.join('\n  ')); };
  try {
    // 1. The bot plays until a race is won and paid.
    let page = await openTab(browser, url + '?autoplay', problems);
    await ready(page);
    const start = await prefs(page);
    const startLevel = start.Level || 0, startCash = start.UserCash || 0;
    log('start: level ' + startLevel + ', cash ' + startCash);
    const won = await waitFor('the bot to win a race and be paid', 240000, async () => {
      check();
      const p = await prefs(page);
      return (p.Level || 0) > startLevel && (p.UserCash || 0) > startCash ? p : null;
    });
    await sleep(1500);  // the frame's writes are handed to storage, then stored
    const saved = await prefs(page);
    log('after the race: level ' + saved.Level + ', cash ' + saved.UserCash);
    await page.close();

    // 2. A new tab finds them.
    page = await openTab(browser, url, problems);
    await ready(page);
    expectSame('after the tab was closed', await prefs(page), saved);

    // 3. A person starts the race and morphs.
    await tapControl(page, 'StartButton');
    // The last of the level's forms: the racer starts in the first.
    await waitFor('the form buttons to be revealed', 20000, async () =>
      (await controls(page, 'Form_')).length >= 2);
    await tapControl(page, 'Form_', -1);
    await sleep(2000);
    const shot = await page.screenshot({ path: path.join(outDir, 'morphway-browser-race.png') });
    const scene = await page.evaluate(() => Module.ccall('morphway_scene', 'number', [], []));
    if (scene !== 1) fail('the race scene is not showing (scene ' + scene + ')');
    if ((await controls(page, 'StartButton')).length) fail('the START control is still up after it was tapped');
    const stats = await pictureStats(page, shot);
    log('race screenshot: ' + stats.colours + ' colours, dominant ' + (100 * stats.dominant).toFixed(0) + '%');
    if (stats.colours < 40 || stats.dominant > 0.6) fail('the screenshot looks blank or like a loader');
    await page.reload({ waitUntil: 'load' });
    page.lines.length = 0;
    await ready(page);
    expectSame('after a reload', await prefs(page), saved);
    check();
    log('PASS (level ' + won.Level + ', cash ' + won.UserCash + ' kept)');
  } catch (e) {
    if (!process.exitCode) { console.error('browser test: FAIL: ' + e.message); process.exitCode = 1; }
  } finally {
    await browser.close().catch(() => {});
    child.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})();
