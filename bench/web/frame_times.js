#!/usr/bin/env node
// Frame intervals of the browser version in headless Chromium (SwiftShader, no GPU), with the
// bot playing: the page's animation-frame intervals over a stretch of autoplay, as median and
// p99, and the time from navigation to the first interactive frame (the game's ready line).
//
//   NODE_PATH=build-web/npm/node_modules node bench/web/frame_times.js build-web/site [seconds]
//
// Two runs: a 540x960 page, and a phone (393x851 at pixel ratio 2.75) with the CPU throttled
// four times.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const site = process.argv[2] || 'build-web/site';
const seconds = Number(process.argv[3] || 60);
const root = path.resolve(__dirname, '../..');

function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'scripts/web/serve.py'), site, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (d) => {
      const m = /serving (http:\/\/\S+)/.exec(String(d));
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error('server exited ' + code)));
  });
}

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

async function run(browser, url, label, viewport, throttle) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  let ready = null;
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    const r = /morphway: ready, first interactive frame (\d+) ms/.exec(m.text());
    if (r) ready = Number(r[1]);
  });
  await page.goto(url + '?autoplay', { waitUntil: 'load' });
  const end = Date.now() + 120000;
  while (ready === null && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
  if (ready === null) throw new Error(label + ': no ready line');
  const intervals = await page.evaluate((ms) => new Promise((resolve) => {
    const out = [];
    let last = null;
    const stop = performance.now() + ms;
    function tick(t) {
      if (last !== null) out.push(t - last);
      last = t;
      if (t < stop) requestAnimationFrame(tick); else resolve(out);
    }
    requestAnimationFrame(tick);
  }), seconds * 1000);
  intervals.sort((a, b) => a - b);
  console.log(`${label}: ${intervals.length} frames over ${seconds} s, interval median ` +
              `${quantile(intervals, 0.5).toFixed(1)} ms, p99 ${quantile(intervals, 0.99).toFixed(1)} ms; ` +
              `first interactive frame ${ready} ms after navigation` +
              (errors.length ? `; page errors: ${errors.join('; ')}` : ''));
  await page.close();
}

(async () => {
  const { child, url } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morphway-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.MORPHWAY_CHROMIUM || '/usr/bin/chromium', headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--no-first-run'],
  });
  try {
    await run(browser, url, 'SwiftShader 540x960', { width: 540, height: 960 }, 1);
    await run(browser, url, 'phone 393x851 @2.75, CPU x4',
              { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true }, 4);
  } finally {
    await browser.close();
    child.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e.message); process.exitCode = 1; });
