// Start-up of the browser build against the desktop window, side by side in one run, and what the browser
// build costs a phone: the compressed size of everything the first load fetches and the main thread's time
// on a still screen.
//
//   node bench/web_start.mjs [--runs N] [--site DIR] [--no-native]
//       (after scripts/web.sh, scripts/web_test.sh's npm packages and the desktop build in build/; --site
//       measures another browser build than build-web/, --no-native leaves out the desktop window)
//
// cold   a new browser profile each run: nothing cached, no service worker; navigation to first frame
// warm   the same profile reloaded: the service worker answers from its cache
// native bench/window_start.py: process start to the window's first frame, under Xvfb
// still   a dialogue panel shown and left alone: the main thread's task time over 5 s, as a share of them,
//         from when the app's loop rests (or 8 s after the tap, for a build whose loop never rests)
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

const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const runs = Number(option('--runs')) || 7;
const site = path.resolve(option('--site') || path.join(root, 'build-web'));
const withNative = !process.argv.includes('--no-native');
const stillSeconds = 5, settleSeconds = 8;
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
  let native = NaN;
  if (withNative) {
    const nativeOut = execFileSync('python3', [path.join(root, 'bench/window_start.py'), '--runs', String(runs)],
                                   {encoding: 'utf8'});
    native = Number(/median (\d+) ms/.exec(nativeOut)[1]);
  }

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

  // A still screen: a dialogue panel showing, nothing touched. Once it has settled, the main thread's task
  // time is read over the DevTools protocol before and after some seconds in which the page is left alone
  // (nothing runs in it meanwhile but what the page itself does).
  const still = [], settled = [];
  for (let i = 0; i < runs; i++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mentorel-bench-'));
    const browser = await launch(profile);
    const page = (await browser.pages())[0];
    await firstFrame(page, false);
    await page.evaluate(() => window.Mentorel.command('tap Canvas/FirstLaunchChooser/English'));
    // Settled: the loop rests, where the build says so, else after a while; the painter prepares the other
    // screens ahead in the first seconds after a panel shows, frame by frame.
    const tapped = Date.now();
    await page.waitForFunction(() => window.Mentorel.resting === true, {timeout: settleSeconds * 1000})
      .catch(() => {});
    settled.push((Date.now() - tapped) / 1000);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const taskTime = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await taskTime();
    const started = Date.now();
    await new Promise((resolve) => setTimeout(resolve, stillSeconds * 1000));
    const spent = (await taskTime()) - before;
    still.push((100 * spent) / ((Date.now() - started) / 1000));
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }

  console.log(`site: ${site}`);
  console.log(`first frame, median of ${runs}: native window ${withNative ? native + ' ms' : 'not measured'}, ` +
              `browser cold ${median(cold).toFixed(0)} ms, warm ${median(warm).toFixed(0)} ms`);
  console.log(`  cold runs: ${cold.map((x) => x.toFixed(0)).join(' ')}; warm runs: ${warm.map((x) => x.toFixed(0)).join(' ')}`);
  console.log(`first load: ${fetched.size} files, ${(plain / 1e6).toFixed(2)} MB, ` +
              `${(compressed / 1e6).toFixed(2)} MB compressed (gzip -9)`);
  console.log(`still screen: ${median(still).toFixed(2)} % of the main thread over ${stillSeconds} s, median of ` +
              `${runs} (runs: ${still.map((x) => x.toFixed(2)).join(' ')}), measured ` +
              `${median(settled).toFixed(1)} s after the tap`);
} finally {
  server.kill();
}
