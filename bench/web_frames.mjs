// Frame times of the browser build in headless Chromium at the phone viewport of the browser tests (915x412,
// device scale 2.6, touch): the menu, the topic tree from it and a topic's detail panel from the tree, each
// opened by a finger's tap on its button (aimed from the app's own `where`), then closed; and a still screen.
//
//   node bench/web_frames.mjs [--runs N] [--site DIR]
//       (after scripts/web.sh and scripts/web_test.sh's npm packages; --site measures another browser build
//       than build-web/)
//
// What a frame costs is timed in the page: every animation-frame callback (the app's loop runs one frame of
// the app in each) and every timer callback (a resting loop runs its frames from a timer, a few a second)
// is wrapped, and its time is read with performance.now(); what the compositor then does with the canvas is
// not in it. The page runs no other timers in these steps. Printed, as medians over the runs:
// opening  the slowest frame from the tap until the screen has settled (the loop rests, or 3 s), and the
//          median frame of that stretch
// closing  the same for the tap on the screen's close button
//          (each for the first opening and closing in the launch, then again once all three have been shown)
// still    a dialogue panel left alone for 5 s once settled: the frames the app ran (those of the resting
//          loop's timer among them) and the slowest of them
// heap     the page's heap after the screens (the wasm memory: it grows, and is never handed back)
// Every step is proved to have landed, or the run stops: a screen that opens has its close button reachable
// by a tap, one that closes no longer has.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const runs = Number(option('--runs')) || 5;
const site = path.resolve(option('--site') || path.join(root, 'build-web'));
const stillSeconds = 5, settleMs = 3000;
const port = 8990 + (process.pid % 50);
const url = `http://localhost:${port}/`;
const viewport = {width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true};
// Each screen is opened and closed in turn, then all of them once more.
const rounds = ['', 'again: '];
const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);

// Each screen: how it is opened (taps from the screen before it), its close button, and how it is closed.
const screens = [
  {name: 'menu', open: ['Canvas/TopBar/MenuButton'], shows: 'Canvas/Menu/CloseButton',
   close: ['Canvas/Menu/CloseButton']},
  {name: 'tree', open: ['Canvas/TopBar/MenuButton', 'Canvas/Menu/TreeButton'], shows: 'Canvas/TreePanel/CloseButton',
   close: ['Canvas/TreePanel/CloseButton']},
  {name: 'detail', open: ['Canvas/TopBar/MenuButton', 'Canvas/Menu/TreeButton', 'first tile'],
   shows: 'Canvas/TreePanel/Detail/CloseButton',
   close: ['Canvas/TreePanel/Detail/CloseButton', 'Canvas/TreePanel/CloseButton']},
];

function fail(message) {
  console.error(`web_frames: ${message}`);
  process.exit(1);
}

async function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
                           defaultViewport: viewport});
}

// In the page before it loads: every animation-frame and timer callback timed, as [start, milliseconds,
// whether a timer ran it].
function timeFrames() {
  window.benchFrames = [];
  const timed = (callback, byTimer) => (...args) => {
    const start = performance.now();
    try {
      if (typeof callback === 'function') callback(...args);
    } finally {
      window.benchFrames.push([start, performance.now() - start, byTimer]);
    }
  };
  const request = window.requestAnimationFrame.bind(window);
  window.benchNextFrame = request;  // the bench's own waits for a frame, not timed
  window.requestAnimationFrame = (callback) => request(timed(callback, false));
  const timeout = window.setTimeout.bind(window);
  window.setTimeout = (callback, ms, ...args) => timeout(timed(callback, true), ms, ...args);
}

async function session(page) {
  const command = (line) => page.evaluate((l) => window.Mentorel.command(l), line);
  const reachable = async (node) => !!(await command(`where "${node}"`)).reachable;
  const tap = async (node) => {
    if (node === 'first tile') {
      const tiles = (await command('dump "Canvas/TreePanel/Tree" 1')).node.children;
      let found = null;
      for (const t of tiles)
        if (!found && await reachable(`Canvas/TreePanel/Tree/${t.name}`)) found = `Canvas/TreePanel/Tree/${t.name}`;
      if (!found) fail('no tile of the tree is reachable');
      node = found;
    }
    const where = await command(`where "${node}"`);
    if (!where.reachable) fail(`a tap on ${node} would not reach it (${JSON.stringify(where)})`);
    const [x, y, w, h] = where.rect;
    const scale = Math.min(viewport.width / 1920, viewport.height / 1080);
    const left = (viewport.width - 1920 * scale) / 2, top = (viewport.height - 1080 * scale) / 2;
    await page.touchscreen.tap(left + (x + w / 2) * scale, top + (y + h / 2) * scale);
  };
  const now = () => page.evaluate(() => performance.now());
  // Frames from `since` until the loop rests (or settleMs have passed).
  const settle = async (since) => {
    await page.waitForFunction((t, ms) => window.Mentorel.resting === true && performance.now() > t + 200 ||
                                          performance.now() > t + ms, {timeout: settleMs + 5000, polling: 50},
                               since, settleMs);
    return (await page.evaluate(() => window.benchFrames)).filter(([t]) => t >= since).map(([, ms]) => ms);
  };
  // Taps the steps in turn, each given a few frames; the frames of the last tap's stretch.
  const steps = async (nodes) => {
    let since = 0;
    for (const node of nodes) {
      since = await now();
      await tap(node);
      await page.evaluate(() => new Promise((r) => benchNextFrame(() => benchNextFrame(r))));
    }
    return settle(since);
  };

  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
  await page.evaluate(() => window.Mentorel.ready);
  await command('tap Canvas/FirstLaunchChooser/English');
  await settle(await now());
  // Forward over the first panels, past the break point after which the top bar with the menu button shows.
  for (let k = 0; k < 15; k++) {
    const panel = (await command('state')).dialogue;
    await tap(`Canvas/Tutorial/${panel}/Forward`);
    await page.evaluate(() => new Promise((r) => benchNextFrame(() => benchNextFrame(r))));
    if ((await command('state')).dialogue === panel) fail(`the tap on panel ${panel}'s Forward did not turn the page`);
  }
  await settle(await now());
  await new Promise((r) => setTimeout(r, 2000));  // the other screens are prepared ahead while the panel shows
  await settle(await now());

  const out = {};
  for (const round of rounds) {
    for (const s of screens) {
      if (await reachable(s.shows)) fail(`the ${s.name} is open before its tap`);
      const opening = await steps(s.open);
      if (!(await reachable(s.shows))) fail(`the ${s.name} did not open`);
      const closing = await steps(s.close);
      if (await reachable(s.shows)) fail(`the ${s.name} did not close`);
      out[round + s.name] = {open: [Math.max(...opening), median(opening)],
                             close: [Math.max(...closing), median(closing)]};
    }
  }
  out.heap = await page.evaluate(() => Module.HEAP8.length / (1 << 20));
  const start = await now();
  await new Promise((r) => setTimeout(r, stillSeconds * 1000));
  const stillFrames = (await page.evaluate(() => window.benchFrames)).filter(([t]) => t >= start);
  const still = stillFrames.map(([, ms]) => ms);
  out.still = [still.length, still.length ? Math.max(...still) : 0, stillFrames.filter(([, , byTimer]) => byTimer).length];
  out.context = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    return canvas && canvas.getContext('webgl2') ? 'WebGL 2' : canvas && canvas.getContext('webgl') ? 'WebGL' :
                                                                                                       'a 2D canvas';
  });
  return out;
}

const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                     {stdio: 'ignore'});
try {
  await new Promise((resolve) => setTimeout(resolve, 500));
  const results = [];
  for (let i = 0; i < runs; i++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mentorel-bench-'));
    const browser = await launch(profile);
    try {
      const page = (await browser.pages())[0];
      await page.evaluateOnNewDocument(timeFrames);
      results.push(await session(page));
    } finally {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
  const m = (f) => median(results.map(f)).toFixed(1);
  console.log(`site: ${site}; the app draws on ${results[0].context}; medians of ${runs} runs, ms per frame ` +
              '(the animation-frame or timer callback), every step proved:');
  for (const round of rounds) {
    for (const s of screens) {
      const k = round + s.name;
      console.log(`  ${k.padEnd(14)} opening: slowest ${m((r) => r[k].open[0])}, median ` +
                  `${m((r) => r[k].open[1])} | closing: slowest ${m((r) => r[k].close[0])}, median ` +
                  `${m((r) => r[k].close[1])}`);
    }
  }
  console.log(`  still panel for ${stillSeconds} s: ${m((r) => r.still[0])} frames run (${m((r) => r.still[2])} ` +
              `of them by the resting loop's timer), the slowest ${m((r) => r.still[1])} ms`);
  console.log(`  the page's heap (its wasm memory, which only grows) after the screens: ${m((r) => r.heap)} MB`);
} finally {
  server.kill();
}
