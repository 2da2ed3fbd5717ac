// The browser build in headless Chromium on a phone-sized touch screen: the page loads, the title
// screen shows, taps go through the menu into mode 1, the joystick walks the creature (with one
// finger, and with a second one dragging the camera), the bite button bites, the pause panel saves,
// and after a reload the menu continues the saved game where it was saved. With PH_NAV_QUERIES and
// PH_NAV_ANSWERS (tools/web/browser-test) the page's navmesh answers the desktop's query table.
//   node tools/web/browser-test.mjs PAGE_DIR OUT_DIR   (NODE_PATH: the npm packages of tools/web)
// The game logs "fps: ... player at x, y, z" once a second (--fps); the page's ph_probe answers
// where its buttons are and what the player does (src/platform/probe/page_probe.h).
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import zlib from 'node:zlib';

const [pageDir, outDir] = process.argv.slice(2);
const require = createRequire(path.join(process.env.NODE_PATH, 'x.js'));
const puppeteer = require('puppeteer-core');
fs.mkdirSync(outDir, { recursive: true });

const W = 915, H = 412, SCALE = 2.625;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failed = false;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed = true;
}

// A free port from the system, then a static server on it.
const port = await new Promise((resolve) => {
  const s = require('node:net').createServer().listen(0, '127.0.0.1', () => {
    const p = s.address().port;
    s.close(() => resolve(p));
  });
});
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', pageDir],
  { stdio: 'ignore' });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pesthouse-chromium-'));
const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 120000 });

const log = [];  // this visit's
const allLog = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: W, height: H, deviceScaleFactor: SCALE, isMobile: true, hasTouch: true, isLandscape: true });
  page.on('console', (m) => { log.push(m.text()); allLog.push(m.text()); });
  // The page's own focus, visibility and full-screen changes, for the log (a lost focus pauses the game).
  await page.evaluateOnNewDocument(() => {
    for (const ev of ['blur', 'focus']) window.addEventListener(ev, () => console.log('page: ' + ev));
    document.addEventListener('visibilitychange', () => console.log('page: ' + document.visibilityState));
    document.addEventListener('fullscreenchange', () => console.log('page: full screen ' + !!document.fullscreenElement));
  });
  const pageErrors = [];
  page.on('pageerror', (e) => {
    log.push('pageerror: ' + (e.stack || e.message));
    allLog.push('pageerror: ' + (e.stack || e.message));
    pageErrors.push(e.message);
  });
  for (let up = 0; up < 50; ++up) {
    try { await page.goto(`http://127.0.0.1:${port}/index.html?fps${process.env.PH_QUERY || ''}`, { waitUntil: 'load' }); break; } catch { await sleep(100); }
  }
  const waitFor = async (pred, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const hit = log.find(pred);
      if (hit) return hit;
      await sleep(200);
    }
    return null;
  };
  const fpsLines = () => log.filter((l) => l.startsWith('fps: '));
  const lastPlayer = () => {
    for (let i = log.length - 1; i >= 0; --i) {
      const m = /player at (-?[\d.]+), (-?[\d.]+), (-?[\d.]+)/.exec(log[i]);
      if (m) return [+m[1], +m[2], +m[3]];
    }
    return null;
  };

  const dist = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
  const settle = async () => { const n = fpsLines().length; await waitFor(() => fpsLines().length >= n + 2, 10000); };
  const cdp = await page.target().createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // One finger on the joystick (the HUD's lower left), dragged up and held; how far the creature went.
  const dragJoystick = async () => {
    await settle();
    const from = lastPlayer();
    const jx = W * 0.14, jy = H * 0.72;
    await touch('touchStart', [{ x: jx, y: jy, id: 1 }]);
    for (let i = 1; i <= 10; ++i) { await touch('touchMove', [{ x: jx, y: jy - 6 * i, id: 1 }]); await sleep(30); }
    await sleep(3000);
    await touch('touchEnd', []);
    await settle();
    const to = lastPlayer();
    return from && to ? dist(from, to) : 0;
  };

  // What the page answers about the running game (null before the game runs).
  const probe = (question) => page.evaluate((q) => {
    if (!window.Module || !Module.ccall) return null;
    try { return JSON.parse(Module.ccall('ph_probe', 'string', ['string'], [q])); } catch { return null; }
  }, question);
  // A UI object's centre in page pixels (the probe answers in drawable pixels, origin bottom left).
  const uiCentre = async (uiPath) => {
    const r = await probe('ui ' + uiPath);
    if (!r || !r.found) return null;
    return page.evaluate((r) => {
      const c = document.getElementById('canvas');
      const sx = c.clientWidth / c.width, sy = c.clientHeight / c.height;
      return { x: (r.x0 + r.x1) / 2 * sx, y: (c.height - (r.y0 + r.y1) / 2) * sy };
    }, r);
  };
  const waitForUi = async (uiPath, ms) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(200)) {
      const at = await uiCentre(uiPath);
      if (at) return at;
    }
    return null;
  };
  const tapUi = async (uiPath, ms = 10000) => {
    const at = await waitForUi(uiPath, ms);
    if (at) await page.touchscreen.tap(at.x, at.y);
    return !!at;
  };
  const player = async () => {
    const r = await probe('object Player');
    return r && r.found ? r : null;
  };
  const where = (p) => p ? `${p.x.toFixed(2)}, ${p.y.toFixed(2)}, ${p.z.toFixed(2)}` : 'nowhere';
  // Past the loading screen, which waits for a tap once the scene is ready.
  const throughLoading = async () => {
    for (const end = Date.now() + 90000; Date.now() < end;) {
      for (const wait = Date.now() + 2000; Date.now() < wait; await sleep(200))
        if (await player()) return true;
      await page.touchscreen.tap(W / 2, H * 0.8);
    }
    return false;
  };
  // A new visit of the page; the old one's last console lines may still arrive while it loads.
  const visit = async (query) => {
    log.length = 0;
    await page.goto(url(query), { waitUntil: 'load' });
    log.length = 0;
  };
  const url = (query) => `http://127.0.0.1:${port}/index.html?fps${query}${process.env.PH_QUERY || ''}`;

  // Title screen: the menu scene runs and draws.
  check(!!(await waitFor((l) => l.startsWith('fps: '), 60000)), 'the title screen runs (fps line in the log)');
  await sleep(1500);
  const shot = async (name) => {
    const file = path.join(outDir, name);
    await page.screenshot({ path: file });
    return file;
  };
  const nonBlank = async (file) => page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    return seen.size;
  }, fs.readFileSync(file).toString('base64'));
  const titleColours = await nonBlank(await shot('title.png'));
  check(titleColours > 8, `title screenshot is not blank (${titleColours} colours)`);

  const menuFps = fpsLines().slice(-1)[0];
  console.log('     title screen: ' + menuFps);

  // Through the menu into mode 1: "开始游戏", then the cockroach's card.
  check(await tapUi('MainMenuUI/StartGame'), 'the title screen shows its start button, and it takes a tap');
  await sleep(1500);
  await shot('modes.png');
  check(await tapUi('ModeSelectUI/Mode1'), 'the mode selection shows the cockroach, and it takes a tap');
  check(await throughLoading(), 'mode 1 starts (the player shows in the log)');
  await sleep(3000);
  const gameColours = await nonBlank(await shot('game.png'));
  check(gameColours > 8, `game screenshot is not blank (${gameColours} colours)`);
  console.log(`     joystick drag in the game entered through the menu: moved ${(await dragJoystick()).toFixed(2)} m`);

  // A reload straight into mode 1 (--scene GameMode1, as on the desktop), where the checks below
  // run without the first-play guide of a game entered through the menu.
  await visit('&scene=GameMode1');
  check(!!(await waitFor((l) => l.includes('player at'), 90000)), 'mode 1 started directly');
  // The store written in the first visit came back from IndexedDB (the page's memory is new).
  const saved = await page.evaluate(() => {
    try { return FS.stat('/data/prefs.db').size; } catch { return 0; }
  });
  check(saved > 0, `the preferences store survived the reload (${saved} bytes from IndexedDB)`);

  // The page's navmesh (Detour's WebAssembly port, importing the desktop's bake) answers the
  // desktop Detour's table: the same polygons, the same corners.
  if (process.env.PH_NAV_QUERIES) {
    const queries = fs.readFileSync(process.env.PH_NAV_QUERIES, 'utf8');
    const want = fs.readFileSync(process.env.PH_NAV_ANSWERS, 'utf8').trim().split('\n');
    const r = await probe('nav\n' + queries);
    const got = r && r.found ? r.answers.trim().split('\n') : [];
    const differ = [];
    for (let i = 0; i < Math.max(want.length, got.length); ++i) {
      const a = (want[i] || '').split(' '), b = (got[i] || '').split(' ');
      const same = a.length === b.length && a.every((t, k) =>
        t.includes('.') ? Math.abs(+t - +b[k]) <= 1e-3 : t === b[k]);
      if (!same) differ.push(`  desktop: ${want[i]}\n  browser: ${got[i]}`);
    }
    const paths = want.filter((l) => l.startsWith('path complete')).length;
    fs.writeFileSync(path.join(outDir, 'nav-browser.txt'), got.join('\n') + '\n');
    check(want.length > 100 && paths > 10 && differ.length === 0,
      `the page's navmesh answers the desktop's ${want.length} queries alike (${paths} complete paths, ` +
      `${differ.length} differ)${differ.length ? '\n' + differ.slice(0, 3).join('\n') : ''}`);
  }

  // The host bridge's way back: a malformed report is refused and logged, and the game runs on.
  const refused = await page.evaluate(() => window.PesthouseHost.report('', 'AdSuccessCallBack', null));
  const framesBefore = fpsLines().length;
  check(refused === false && !!(await waitFor(() => fpsLines().length > framesBefore, 5000)),
    'a malformed host report is refused and the game runs on');

  // The joystick walks the creature.
  const dragMoved = await dragJoystick();
  check(dragMoved > 0.2, `dragging the on-screen joystick walks the creature (${dragMoved.toFixed(2)} m)`);
  await shot('after-drag.png');

  // Two fingers at once: the left thumb on the joystick while the right one drags the camera.
  await settle();
  const beforeTwo = lastPlayer();
  const jx = W * 0.14, jy = H * 0.72, cx = W * 0.55, cy = H * 0.4;
  await touch('touchStart', [{ x: jx, y: jy, id: 1 }]);
  await touch('touchStart', [{ x: jx, y: jy, id: 1 }, { x: cx, y: cy, id: 2 }]);
  for (let i = 1; i <= 20; ++i) {
    await touch('touchMove', [{ x: jx, y: jy - Math.min(60, 6 * i), id: 1 }, { x: cx + 4 * i, y: cy, id: 2 }]);
    await sleep(60);
  }
  // Held on until the walk shows (a slow machine runs the game slower), 8 s at the most.
  const heldUntil = Date.now() + 8000;
  await sleep(1500);
  while (Date.now() < heldUntil && !(beforeTwo && lastPlayer() && dist(beforeTwo, lastPlayer()) > 0.3)) await sleep(200);
  await touch('touchEnd', []);
  await settle();
  const afterTwo = lastPlayer();
  const twoMoved = beforeTwo && afterTwo ? dist(beforeTwo, afterTwo) : 0;
  check(twoMoved > 0.2, `joystick and camera drag together still walk the creature (${twoMoved.toFixed(2)} m)`);
  await shot('two-fingers.png');

  // The same walk from the keyboard, for the record (it may be stopped by whatever the drag
  // walked into).
  const beforeKeys = lastPlayer();
  await page.focus('#canvas');
  await page.keyboard.down('KeyW');
  await sleep(3000);
  await page.keyboard.up('KeyW');
  await settle();
  const afterKeys = lastPlayer();
  const keyMoved = beforeKeys && afterKeys ? dist(beforeKeys, afterKeys) : 0;
  console.log(`     keyboard: moved ${keyMoved.toFixed(2)} m`);
  const gameFps = fpsLines().slice(-1)[0];
  console.log('     in game: ' + gameFps);

  // The bite button: a tap while standing still plays the cockroach's bite.
  const before = await player();
  let bit = null;
  if (await tapUi('GamePlayUI/Mode1/Attack')) {
    for (const end = Date.now() + 2000; !bit && Date.now() < end; await sleep(30)) {
      const p = await player();
      if (p && p.state === 'Attack') bit = p;
    }
  }
  check(!!bit, `a tap on the bite button bites (animator ${before ? before.state : '?'} -> ${bit ? bit.state : 'no bite'})`);
  await sleep(1000);

  // Pause, then save through the pause panel; the game goes on.
  check(await tapUi('GamePlayUI/Pause'), 'the pause button takes a tap');
  const saveAt = await waitForUi('GamePauseUI/Panel/SaveGame', 5000);
  check(!!saveAt, 'the pause panel opens with its save button');
  await sleep(1500);  // the panel's opening plays through, then the game's time stands still
  await shot('paused.png');
  const savedAt = await player();
  const stillA = await player();
  check(!!savedAt && Math.hypot(savedAt.x - stillA.x, savedAt.y - stillA.y, savedAt.z - stillA.z) < 1e-3,
    `the paused game stands still (player at ${where(savedAt)})`);
  if (saveAt) await page.touchscreen.tap(saveAt.x, saveAt.y);
  let closed = false;
  for (const end = Date.now() + 5000; !closed && Date.now() < end; await sleep(200))
    closed = !(await uiCentre('GamePauseUI/Panel/SaveGame'));
  check(closed, 'saving closes the pause panel and the game goes on');
  await sleep(1500);  // the store's write reaches IndexedDB

  // A reload into the menu; mode 1 now asks whether to continue, and continuing puts the
  // cockroach where it was saved.
  await visit('');
  check(!!(await waitFor((l) => l.startsWith('fps: '), 60000)), 'the reloaded title screen runs');
  await tapUi('MainMenuUI/StartGame');
  await sleep(1000);
  await tapUi('ModeSelectUI/Mode1');
  check(await tapUi('ConfirmTipUI/Panel/Continue', 5000), 'mode 1 offers to continue the saved game, and continue takes a tap');
  check(await throughLoading(), 'the continued game starts');
  await sleep(1000);
  const continued = await player();
  const off = savedAt && continued ? Math.hypot(savedAt.x - continued.x, savedAt.y - continued.y, savedAt.z - continued.z) : Infinity;
  check(off < 0.25, `the continued game puts the cockroach where it was saved (${where(continued)}, ${off.toFixed(3)} m off)`);
  await shot('continued.png');
  check(pageErrors.length === 0, `no uncaught error on the page${pageErrors.length ? ': ' + pageErrors[0] : ''}`);
  process.exitCode = failed ? 1 : 0;
} finally {
  fs.writeFileSync(path.join(outDir, 'console.log'), allLog.join('\n') + '\n');
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
