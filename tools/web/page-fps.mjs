// The page's frame rate in headless Chromium (software WebGL): opens a scene at a given viewport
// and prints the median of the game's once-a-second fps lines over a stretch of seconds.
//   NODE_PATH=~/.cache/pesthouse-web/npm/node_modules node tools/web/page-fps.mjs PAGE_DIR \
//     [SCENE [WIDTH HEIGHT SCALE [SECONDS]]]      (defaults: GameMode1 1280 720 1 15)
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [pageDir, scene = 'GameMode1', w = '1280', h = '720', scale = '1', seconds = '15'] = process.argv.slice(2);
const require = createRequire(path.join(process.env.NODE_PATH, 'x.js'));
const puppeteer = require('puppeteer-core');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const port = await new Promise((resolve) => {
  const s = require('node:net').createServer().listen(0, '127.0.0.1', () => {
    const p = s.address().port;
    s.close(() => resolve(p));
  });
});
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', pageDir],
  { stdio: 'ignore' });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pesthouse-fps-'));
const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 120000 });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: +w, height: +h, deviceScaleFactor: +scale, isMobile: +scale > 1, hasTouch: true, isLandscape: true });
  const fps = [];
  let running = false;
  page.on('console', (m) => {
    if (/^window: /.test(m.text())) console.log(m.text());
    const f = /^fps: (\d+) fps/.exec(m.text());
    if (f) { running = true; fps.push(+f[1]); }
  });
  for (let up = 0; up < 50; ++up) {
    try { await page.goto(`http://127.0.0.1:${port}/index.html?fps&verbose&scene=${scene}${process.env.PH_QUERY || ""}`, { waitUntil: 'load' }); break; } catch { await sleep(100); }
  }
  for (const end = Date.now() + 90000; !running && Date.now() < end;) await sleep(200);
  await sleep(3000);
  fps.length = 0;
  await sleep(+seconds * 1000);
  const sorted = [...fps].sort((a, b) => a - b);
  const size = await page.evaluate(() => `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`);
  console.log(`${scene} at ${size} drawable pixels: median ${sorted[sorted.length >> 1]} fps (${sorted.join(' ')})`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
