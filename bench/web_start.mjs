// Start-up of the browser build against the desktop window, side by side in one run, and what the browser
// build costs a phone: the compressed size of everything the first load fetches and the CPU time of a
// steady frame.
//
//   node bench/web_start.mjs [--runs N]     (after scripts/web.sh, scripts/web_test.sh's npm packages and
//                                           the desktop build in build/)
//
// cold   a new browser profile each run: nothing cached, no service worker; navigation to first frame
// warm   the same profile reloaded: the service worker answers from its cache
// native bench/window_start.py: process start to the window's first frame, under Xvfb
// Headless Chromium runs at the phone viewport of the browser tests (915x412, device scale 2.6, touch).
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 7;
const site = path.join(root, 'build-web');
const port = 8940 + (process.pid % 50);
const url = `http://localhost:${port}/`;
const viewport = {width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
                           defaultViewport: viewport});
}

async function firstFrame(page, reload) {
  if (reload) await page.reload({waitUntil: 'load'});
  else await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
  return page.evaluate(() => window.Mentorel.firstFrameAt);
}

const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                     {stdio: 'ignore'});
try {
  await new Promise((resolve) => setTimeout(resolve, 500));

  // The desktop window first, in the same run.
  const nativeOut = execFileSync('python3', [path.join(root, 'bench/window_start.py'), '--runs', String(runs)],
                                 {encoding: 'utf8'});
  const native = Number(/median (\d+) ms/.exec(nativeOut)[1]);

  const cold = [], warm = [], fetched = new Set();
  for (let i = 0; i < runs; i++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mentorel-bench-'));
    const browser = await launch(profile);
    const page = (await browser.pages())[0];
    page.on('response', (r) => { if (r.url().startsWith(url)) fetched.add(new URL(r.url()).pathname); });
    cold.push(await firstFrame(page, false));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
    warm.push(await firstFrame(page, true));
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }

  // What the first load fetched, as a server compressing with gzip -9 would send it.
  let compressed = 0, plain = 0;
  for (const p of fetched) {
    const file = path.join(site, p === '/' ? 'index.html' : p);
    if (!fs.existsSync(file)) continue;
    const body = fs.readFileSync(file);
    plain += body.length;
    compressed += zlib.gzipSync(body, {level: 9}).length;
  }

  // A steady frame: a dialogue panel showing, nothing touched; main-thread task time over the frames run.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mentorel-bench-'));
  const browser = await launch(profile);
  const page = (await browser.pages())[0];
  await firstFrame(page, false);
  await page.evaluate(() => window.Mentorel.command('tap Canvas/FirstLaunchChooser/English'));
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const taskTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskTime();
  const frames = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const end = performance.now() + 3000;
    const tick = () => { n++; if (performance.now() < end) requestAnimationFrame(tick); else resolve(n); };
    requestAnimationFrame(tick);
  }));
  const perFrame = ((await taskTime()) - before) * 1000 / frames;
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});

  console.log(`first frame, median of ${runs}: native window ${native} ms, ` +
              `browser cold ${median(cold).toFixed(0)} ms, warm ${median(warm).toFixed(0)} ms`);
  console.log(`  cold runs: ${cold.map((x) => x.toFixed(0)).join(' ')}; warm runs: ${warm.map((x) => x.toFixed(0)).join(' ')}`);
  console.log(`first load: ${fetched.size} files, ${(plain / 1e6).toFixed(2)} MB, ` +
              `${(compressed / 1e6).toFixed(2)} MB compressed (gzip -9)`);
  console.log(`steady frame in the browser: ${perFrame.toFixed(2)} ms of main-thread CPU (${frames} frames)`);
} finally {
  server.kill();
}
