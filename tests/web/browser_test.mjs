// The browser build in headless Chromium at a landscape phone's viewport, driven by touch over the DevTools
// protocol: first launch, Turkish, forward to a break point, the spoken row, the menu, typing a name, a link,
// the tree and its scrolling, a lesson, a reload that keeps the progress, an offline reload that still
// starts, the upright phone's screen, and a storage that cannot be used. Then what a phone keeps and pays
// for: the notice when progress will not be kept, persistent storage asked for, a still screen's cost on
// the main thread, and the licence notices the page links to. A screenshot of each step goes to docs/web/.
// The app's own state is read through the driver's commands (Mentorel.command).
//
// Usage: node tests/web/browser_test.mjs URL [SCREENSHOT_DIR]   (CHROMIUM: the browser, default chromium)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const url = process.argv[2] || 'http://localhost:8080/';
const shots = process.argv[3] || 'docs/web';
const viewport = {width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true};

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mentorel-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

let failures = 0;
async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (err) {
    failures++;
    console.log(`FAIL ${name}: ${err.stack || err}`);
    throw err;
  }
}

const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                        args, defaultViewport: viewport});
const page = (await browser.pages())[0] || await browser.newPage();
const log = [];
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push('page error: ' + e.message));

// The driver's reply to one command on the running app.
const command = (line) => page.evaluate((l) => window.Mentorel.command(l), line);
const state = () => command('state');

async function started() {
  await page.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
  await page.evaluate(() => window.Mentorel.ready);
}

// A finger's tap on the centre of a node, through the page: the canvas letterboxes 1920x1080.
async function tap(nodePath, settle = true) {
  const where = await command(`where "${nodePath}"`);
  assert.ok(where.rect, `${nodePath}: ${JSON.stringify(where)}`);
  assert.ok(where.reachable, `${nodePath} is covered or hidden`);
  const [x, y, w, h] = where.rect;
  const scale = Math.min(viewport.width / 1920, viewport.height / 1080);
  const left = (viewport.width - 1920 * scale) / 2, top = (viewport.height - 1080 * scale) / 2;
  await page.touchscreen.tap(left + (x + w / 2) * scale, top + (y + h / 2) * scale);
  if (settle) await frames(3);
}

// A finger pressed at (x, y), moved sideways to x2 in steps, and lifted.
async function drag(x, y, x2) {
  await page.touchscreen.touchStart(x, y);
  for (let k = 1; k <= 8; k++) {
    await page.touchscreen.touchMove(x + ((x2 - x) * k) / 8, y);
    await frames(1);
  }
  await page.touchscreen.touchEnd();
  await frames(3);
}

// Waits for the app to run `n` more animation frames, so a tap has been taken in.
async function frames(n) {
  await page.evaluate((k) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(k);
  }), n);
}

const visible = async (nodePath) => (await command(`dump "${nodePath}"`)).node?.visible === true;
const shot = (name) => page.screenshot({path: path.join(shots, `${name}.png`)});
const prefs = async () => (await command('prefs')).prefs;

fs.mkdirSync(shots, {recursive: true});
try {
  await step('first launch shows the language chooser', async () => {
    await page.goto(url, {waitUntil: 'load'});
    await started();
    assert.ok(await visible('Canvas/FirstLaunchChooser'));
    assert.deepEqual(await prefs(), {});
    await shot('1-first-launch');
  });

  await step('Turkish reloads the course in Turkish', async () => {
    await tap('Canvas/FirstLaunchChooser/Turkish');
    await frames(3);
    const p = await prefs();
    assert.equal(p.Language, 1);
    assert.equal((await state()).reloads, 1);
    await shot('2-turkish');
  });

  await step('forward by touch to the break point', async () => {
    for (let k = 0; k < 11; k++) await tap(`Canvas/Tutorial/${k}/Forward`);
    assert.equal((await state()).dialogue, 11);
    assert.equal((await prefs()).savedDialogue, 10);
    await shot('3-break-point');
  });

  await step("the speaker button reads the row with the browser's voice", async () => {
    await page.evaluate(() => {
      window.spokenRows = [];
      speechSynthesis.speak = (u) => window.spokenRows.push({text: u.text, lang: u.lang});
    });
    await tap('Canvas/TopBar/SpeakButton');
    const rows = await page.evaluate(() => window.spokenRows);
    const spoken = (await command('spoken')).spoken;
    assert.equal(rows.length, 1);
    assert.deepEqual(rows[0], {text: spoken.text, lang: 'tr-TR'});
    assert.ok(spoken.text.length > 0 && spoken.voice === 'tr', JSON.stringify(spoken));
  });

  await step('the menu opens by touch', async () => {
    await tap('Canvas/TopBar/MenuButton');
    assert.ok(await visible('Canvas/Menu'));
    await shot('4-menu');
  });

  await step('the name field takes the keyboard through the page', async () => {
    await tap('Canvas/Menu/EditNameButton');
    await tap('Canvas/Menu/NameInput');
    assert.ok(await page.evaluate(() => document.activeElement.id === 'typing'), 'the page field has focus');
    // A hardware keyboard's keys, then what a phone's keyboard sends: input events without key codes.
    await page.keyboard.type('Ad');
    await page.evaluate(() => {
      const field = document.getElementById('typing');
      for (const [inputType, data] of [['insertText', 'a'], ['insertText', 'a'], ['deleteContentBackward', null]])
        field.dispatchEvent(new InputEvent('input', {inputType, data}));
    });
    await frames(2);
    assert.equal((await command('dump Canvas/Menu/NameInput')).node.input.text, 'Ada');
    await page.keyboard.press('Enter');
    await frames(2);
    assert.match(JSON.stringify(await command('dump Canvas/Menu/Name')), /"text": ?"Ada"/);
    assert.ok(await page.evaluate(() => document.activeElement.id !== 'typing'), 'the keyboard goes away');
  });

  await step('a contact link opens in a new tab and the app goes on', async () => {
    const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
    await tap('Canvas/Menu/GroupButton', false);  // the new tab hides the page, which stops its frames
    const target = await Promise.race([opened, new Promise((_, no) => setTimeout(() => no(new Error('no tab')), 10000))]);
    assert.match(target.url(), /^https:\/\//);
    const tab = await target.page();
    if (tab) await tab.close();
    await page.bringToFront();
    await frames(2);
    assert.equal((await command('links')).links.at(-1), target.url());
    assert.ok(await visible('Canvas/Menu'));
  });

  await step('the tree opens and scrolls by touch', async () => {
    await tap('Canvas/Menu/TreeButton');
    assert.ok(await visible('Canvas/TreePanel'));
    await shot('5-tree');
    // The tree is wider than the screen: a finger's drag scrolls it sideways, and back. It opened on the
    // topics unlocked last (tested on its own below): the drags start from its left end.
    const offset = async () => (await command('scroll Canvas/TreePanel/Tree 0 0')).scroll[0];
    await command('scroll Canvas/TreePanel/Tree 100000 0');
    await drag(viewport.width * 0.7, viewport.height * 0.6, viewport.width * 0.3);
    const moved = await offset();
    assert.ok(moved < 0, `scrolled to ${moved}`);
    await drag(viewport.width * 0.3, viewport.height * 0.6, viewport.width * 0.9);
    assert.equal(await offset(), 0);
  });

  await step('a topic of the tree jumps to its lesson', async () => {
    await tap('Canvas/TreePanel/Tree/Topic Tree');
    assert.ok(await visible('Canvas/TreePanel/Detail'));
    await tap('Canvas/TreePanel/Detail/LessonButton');
    assert.equal(await visible('Canvas/TreePanel'), false);
    assert.equal((await state()).dialogue, 9);
    await shot('6-lesson');
  });

  await step('a reload resumes with the progress kept', async () => {
    assert.ok(await page.evaluate(() => window.Mentorel.flushed()), 'the storage took the progress');
    await page.reload({waitUntil: 'load'});
    await started();
    const p = await prefs();
    assert.equal(p.Language, 1);
    assert.equal(p.savedDialogue, 9);
    assert.equal(await visible('Canvas/FirstLaunchChooser'), false);
    assert.equal((await state()).dialogue, 9);
    await shot('7-reloaded');
  });

  await step('offline, a reload still starts the app', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    await started();
    assert.equal((await prefs()).savedDialogue, 9);
    await shot('8-offline');
    await page.setOfflineMode(false);
  });

  await step('an upright phone is asked to turn', async () => {
    await page.setViewport({...viewport, width: viewport.height, height: viewport.width, isLandscape: false});
    const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    assert.ok(await shown());
    await shot('9-portrait');
    await page.setViewport(viewport);
    assert.equal(await shown(), false);
    await frames(3);
    // Turned back, the whole picture is there again, not only what changed since.
    const blank = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const probe = document.createElement('canvas');
      probe.width = 160;
      probe.height = 90;
      const g = probe.getContext('2d');
      const scale = Math.min(c.width / 1920, c.height / 1080);
      g.drawImage(c, (c.width - 1920 * scale) / 2, (c.height - 1080 * scale) / 2, 1920 * scale, 1080 * scale,
                  0, 0, 160, 90);
      const px = g.getImageData(0, 0, 160, 90).data;
      let empty = 0;
      for (let i = 0; i < px.length; i += 4) empty += px[i] + px[i + 1] + px[i + 2] === 0;
      return empty / (px.length / 4);
    });
    assert.ok(blank < 0.02, `${(blank * 100).toFixed(0)} % of the canvas is empty`);
  });

  // ---- Practice: the touch shapes of the exercise screen, by touch and offline ----
  // One exercise of each touch shape (choose, fill, order, number, tune) opened on the screen, answered wrong
  // once and then right by taps on its options, chips and lines and by typing into its field; the store then
  // holds each result. The exercises are read off the screen (shape, reference answer, what each row shows).
  await step('practice: every touch shape is answered by touch, offline', async () => {
    await page.setOfflineMode(true);
    const get = async (field) => (await command(`get ExerciseScreen.${field}`)).value;
    const label = async (nodePath) => (await command(`dump "${nodePath}"`)).node?.label?.text ?? '';
    const P = 'Canvas/Practice';
    const typeInto = async (text) => {
      await tap(`${P}/Field`);
      for (let k = 0; k < 16; k++) await page.keyboard.press('Backspace');  // what an earlier try left
      await page.keyboard.type(text);
      await page.keyboard.press('Enter');
      await frames(3);
    };
    // Gives `values` (the session's form of an answer) through the screen's parts.
    const give = async (shape, values) => {
      if (shape === 'choose') {
        for (const v of values) await tap(`${P}/Option${v}`);
        if (values.length > 1) await tap(`${P}/Check`);
      } else if (shape === 'fill') {
        for (const v of values) {
          let chip = -1;
          for (let k = 0; k < 8 && chip < 0; k++) if (await visible(`${P}/Chip${k}`) && await label(`${P}/Chip${k}`) === v) chip = k;
          if (chip >= 0) await tap(`${P}/Chip${chip}`); else await typeInto(v);
        }
        await tap(`${P}/Check`);
      } else if (shape === 'order') {
        const rows = await get('rowLines');
        for (const v of values) await tap(`${P}/Option${rows.indexOf(Number(v))}`);
        await tap(`${P}/Check`);
      } else if (shape === 'number') {
        await typeInto(values[0]);
      } else if (shape === 'tune') {
        if (await visible(`${P}/Option0`)) {
          await tap(`${P}/Option${values[0]}`);
        } else {
          await typeInto(values[0]);  // Enter runs the demo with it
        }
      }
    };
    const all = (await command('exercises')).exercises;
    assert.ok(Array.isArray(all) && all.length > 0, JSON.stringify(all).slice(0, 200));
    const firstOf = {};
    for (const e of all) if (!(e.shape in firstOf) && e.shape !== 'write') firstOf[e.shape] = e;
    assert.deepEqual(Object.keys(firstOf).sort(), ['choose', 'fill', 'number', 'order', 'tune']);
    const feedback = () => label(`${P}/Feedback`);
    for (const [shape, e] of Object.entries(firstOf)) {
      assert.deepEqual(await command(`callat ${P} ExerciseScreen.openLesson ${e.lesson}`), {ok: true});
      await frames(3);
      for (let guard = 0; guard < 40 && await get('shown') !== e.id; guard++) await tap(`${P}/Skip`);
      assert.equal(await get('shown'), e.id);
      const right = await get('reference');
      // A wrong answer of the same form: another option, another chip, the lines reversed, a far number.
      let wrong = null;
      if (shape === 'choose' || (shape === 'tune' && await visible(`${P}/Option0`))) {
        for (let k = 0; k < 8 && wrong === null; k++) if (!right.includes(String(k)) && await visible(`${P}/Option${k}`)) wrong = [String(k)];
      } else if (shape === 'fill') {
        const chips = [];
        for (let k = 0; k < 8; k++) if (await visible(`${P}/Chip${k}`)) chips.push(await label(`${P}/Chip${k}`));
        wrong = [chips.find((c) => c !== right[0]), ...right.slice(1)];
      } else if (shape === 'order') {
        wrong = [...right].reverse();
      } else {
        wrong = [String(Number(right[0]) + 1000)];
      }
      await give(shape, wrong);
      assert.ok((await feedback()).startsWith('Henüz değil'), `${e.id} wrong ${JSON.stringify(wrong)}: ${await feedback()}`);
      if (shape === 'fill' || shape === 'order') await tap(`${P}/Clear`);
      await give(shape, right);
      assert.ok((await feedback()).startsWith('Doğru!'), `${e.id}: ${await feedback()}`);
      await shot(`10-practice-${shape}`);
      await tap(`${P}/Check`);  // Next
    }
    await tap(`${P}/Close`);
    const p = await prefs();
    for (const e of Object.values(firstOf)) assert.ok(p[`practice.result.${e.id}`] >= 2, `${e.id} stored: ${JSON.stringify(p)}`);
    await page.setOfflineMode(false);
  });

  // Sound on a sound lesson panel, in a page of its own: Web Audio's sources and decodings are recorded as
  // the page makes them. Headless Chromium lets any page play; its contexts start held here, as a phone's
  // browser holds them until the first touch.
  const recordAudio = () => {
    window.audioCalls = {decoded: 0, started: [], stopped: 0};
    const Context = window.AudioContext;
    window.AudioContext = function (...args) {
      const made = new Context(...args);
      made.suspend();
      return made;
    };
    window.AudioContext.prototype = Context.prototype;
    const decode = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function (...args) {
      window.audioCalls.decoded++;
      return decode.apply(this, args);
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.audioCalls.started.push({loop: this.loop, seconds: this.buffer.duration, state: this.context.state});
      return start.apply(this, args);
    };
    const stop = AudioBufferSourceNode.prototype.stop;
    AudioBufferSourceNode.prototype.stop = function (...args) {
      window.audioCalls.stopped++;
      return stop.apply(this, args);
    };
  };
  const soundPage = async (before) => {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.evaluateOnNewDocument(before);
    await p.goto(url, {waitUntil: 'load'});
    await p.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
    await p.evaluate(() => window.Mentorel.ready);
    return {context, p, run: (line) => p.evaluate((l) => window.Mentorel.command(l), line)};
  };
  await step('a sound lesson panel plays through Web Audio, once decoded, panned, looped and stopped', async () => {
    const {context, p, run} = await soundPage(recordAudio);
    await p.waitForFunction(() => window.Mentorel.audio().state === 'suspended', {timeout: 5000});
    const where = (await run('where Canvas/FirstLaunchChooser/English')).rect;
    const scale = Math.min(viewport.width / 1920, viewport.height / 1080);
    await p.touchscreen.tap((viewport.width - 1920 * scale) / 2 + (where[0] + where[2] / 2) * scale,
                            (viewport.height - 1080 * scale) / 2 + (where[1] + where[3] / 2) * scale);
    await p.waitForFunction(() => window.Mentorel.audio().state === 'running', {timeout: 5000});
    for (let k = 0; k < 200 && (await run('state')).dialogue < 166; k++) await run('call newPanelController.sagaGec');
    assert.equal((await run('state')).dialogue, 166);

    const coin = await p.evaluate(() => window.Mentorel.playSound('coin', {x: 480}));
    assert.ok(coin > 0);
    await p.waitForFunction(() => window.audioCalls.started.length === 1, {timeout: 5000});
    let calls = await p.evaluate(() => window.audioCalls);
    assert.deepEqual(calls.started[0], {loop: false, seconds: calls.started[0].seconds, state: 'running'});
    assert.ok(Math.abs(calls.started[0].seconds - 0.33) < 0.01, `coin lasts ${calls.started[0].seconds} s`);
    const music = await p.evaluate(() => window.Mentorel.playSound('music', {x: -1920, loop: true}));
    await p.evaluate(() => window.Mentorel.playSound('coin'));
    await p.waitForFunction(() => window.audioCalls.started.length === 3, {timeout: 5000});
    calls = await p.evaluate(() => window.audioCalls);
    assert.equal(calls.decoded, 2, 'each clip is decoded once');
    const playing = (await p.evaluate(() => window.Mentorel.audio())).voices;
    assert.deepEqual(playing.filter((v) => v.loop),
                     [{channel: playing.find((v) => v.loop).channel, clip: '/content/sounds/music.wav', loop: true,
                       volume: 1, pan: -0.800000011920929, started: true}]);
    assert.deepEqual((await run('sounds')).sounds.filter((v) => v.loop).map((v) => [v.clip, v.pan]), [['music', -1]]);

    await p.evaluate((v) => window.Mentorel.stopSound(v), music);
    calls = await p.evaluate(() => window.audioCalls);
    assert.equal(calls.stopped, 1);
    assert.equal((await p.evaluate(() => window.Mentorel.audio())).voices.filter((v) => v.loop).length, 0);
    await context.close();
  });

  await step('a missing clip, one the browser cannot decode and no Web Audio leave a log line each and the app running', async () => {
    const {context, p, run} = await soundPage(recordAudio);
    await run('tap Canvas/FirstLaunchChooser/English');
    await run('log');
    assert.equal(await p.evaluate(() => window.Mentorel.playSound('nosuch')), 0);
    // The browser refuses the next clip's bytes, as it would a damaged file.
    await p.evaluate(() => {
      BaseAudioContext.prototype.decodeAudioData = function (bytes, ok, fail) {
        window.audioCalls.decoded++;
        setTimeout(() => fail(new DOMException('Unable to decode audio data', 'EncodingError')), 0);
        return Promise.reject(new DOMException('Unable to decode audio data', 'EncodingError'));
      };
      window.Mentorel.playSound('boom');
    });
    await p.waitForFunction(() => window.Mentorel.audio().voices.length === 0, {timeout: 5000});
    await p.evaluate(() => window.Mentorel.playSound('boom'));
    assert.deepEqual((await run('log')).log.filter((l) => l.startsWith('sound:')),
                     ["sound: cannot play 'nosuch' (/content/sounds/nosuch.wav: no such file)",
                      'sound: the browser cannot decode /content/sounds/boom.wav; it stays silent']);
    assert.equal(await p.evaluate(() => window.audioCalls.decoded), 1, 'a refused clip is not tried again');
    assert.equal((await p.evaluate(() => window.Mentorel.audio())).voices.length, 0);
    await run('tap Canvas/Tutorial/0/Forward');
    assert.equal((await run('state')).dialogue, 1);
    await context.close();

    const silent = await soundPage(() => { delete window.AudioContext; delete window.webkitAudioContext; });
    assert.deepEqual((await silent.run('log')).log.filter((l) => l.startsWith('sound:')),
                     ['sound: the browser has no Web Audio; sounds stay silent']);
    assert.equal(await silent.p.evaluate(() => window.Mentorel.audio()), null);
    assert.ok(await silent.p.evaluate(() => window.Mentorel.playSound('coin')) > 0, 'the voice still runs, unheard');
    assert.deepEqual(await silent.run('tap Canvas/FirstLaunchChooser/English'), {ok: true});
    await silent.context.close();
  });

  // No IndexedDB at all, and one that refuses to open (as in some private modes).
  const blockers = {
    'missing': () => Object.defineProperty(window, 'indexedDB', {value: undefined}),
    'refusing': () => { IDBFactory.prototype.open = () => { throw new DOMException('blocked', 'SecurityError'); }; },
  };
  for (const [kind, block] of Object.entries(blockers)) {
    await step(`a ${kind} storage leaves one log line and the app running in memory`, async () => {
      const context = await browser.createBrowserContext();
      const blocked = await context.newPage();
      const lines = [];
      blocked.on('console', (m) => lines.push(m.text()));
      await blocked.evaluateOnNewDocument(block);
      await blocked.goto(url, {waitUntil: 'load'});
      await blocked.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
      const said = lines.filter((l) => l.includes('progress is kept in memory only'));
      assert.equal(said.length, 1, lines.join('\n'));
      const tapped = await blocked.evaluate(() => window.Mentorel.command('tap Canvas/FirstLaunchChooser/English'));
      assert.deepEqual(tapped, {ok: true});
      assert.equal((await blocked.evaluate(() => window.Mentorel.command('prefs'))).prefs.ilkAcilis, 1);
      await context.close();
    });
  }

  await step('a full storage leaves one log line and the app goes on in memory', async () => {
    const context = await browser.createBrowserContext();
    const full = await context.newPage();
    const lines = [];
    full.on('console', (m) => lines.push(m.text()));
    await full.goto(url, {waitUntil: 'load'});
    await full.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
    await full.evaluate(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
      window.Mentorel.command('tap Canvas/FirstLaunchChooser/English');
    });
    // Console messages reach this side on their own time, after the page has logged them.
    const said = () => lines.filter((l) => l.includes('progress is kept in memory only')).length;
    const settle = async (ms) => {
      for (const end = Date.now() + ms; said() === 0 && Date.now() < end;) await new Promise((r) => setTimeout(r, 20));
    };
    await full.evaluate(() => window.Mentorel.flushed());
    await settle(10000);
    await full.evaluate(() => window.Mentorel.command('tap Canvas/Tutorial/0/Forward'));
    await full.evaluate(() => window.Mentorel.flushed());
    await new Promise((r) => setTimeout(r, 500));  // time for a second line to arrive, were there one
    assert.equal(said(), 1, lines.join('\n'));
    assert.equal((await full.evaluate(() => window.Mentorel.command('state'))).dialogue, 1);
    await context.close();
  });


  // ---- What a phone keeps and pays for ----

  // The notice's texts as content/interface.yaml gives them.
  const interfaceYaml = fs.readFileSync(new URL('../../content/interface.yaml', import.meta.url), 'utf8');
  const [, noticeEn, noticeTr] = /^notice\.storage:\n {2}en: "(.*)"\n {2}tr: "(.*)"$/m.exec(interfaceYaml);
  const noticeOf = (p) => p.evaluate(() => {
    const n = document.getElementById('notice');
    return getComputedStyle(n).display === 'none' ? null : n.textContent;
  });
  const freshPage = async (before) => {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    const lines = [];
    p.on('console', (m) => lines.push(m.text()));
    if (before) await p.evaluateOnNewDocument(before);
    await p.goto(url, {waitUntil: 'load'});
    await p.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
    await p.evaluate(() => window.Mentorel.ready);
    return {context, p, lines, run: (line) => p.evaluate((l) => window.Mentorel.command(l), line)};
  };

  // Storage refused at the start, and storage that fills up later: the learner reads that the progress will
  // not be kept, in both languages until one is chosen and then in that one; the log gives the browser's
  // reason.
  const refusals = [
    {kind: 'refused at the start', chosen: 'Turkish', text: noticeTr,
     block: () => { IDBFactory.prototype.open = () => { throw new DOMException('blocked', 'SecurityError'); }; },
     reason: 'SecurityError: blocked'},
    {kind: 'full after a commit', chosen: 'English', text: noticeEn,
     fill: () => { IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); }; },
     reason: 'QuotaExceededError: full'},
  ];
  for (const c of refusals) {
    await step(`storage ${c.kind}: the learner is told the progress will not be kept, and the log says why`, async () => {
      const {context, p, run} = await freshPage(c.block);
      if (c.block) assert.equal(await noticeOf(p), `${noticeEn}\n${noticeTr}`);
      else assert.equal(await noticeOf(p), null, 'no notice while the storage works');
      if (c.fill) await p.evaluate(c.fill);
      await run(`tap Canvas/FirstLaunchChooser/${c.chosen}`);
      await p.evaluate(() => window.Mentorel.flushed());
      await p.waitForFunction((t) => document.getElementById('notice').textContent === t, {timeout: 3000}, c.text)
        .catch(() => {});
      assert.equal(await noticeOf(p), c.text);
      const said = (await run('log')).log.filter((l) => l.startsWith('store:'));
      assert.equal(said.length, 1, said.join('\n'));
      assert.ok(said[0].includes(`(${c.reason})`), said[0]);
      await p.screenshot({path: path.join(shots, `10-storage-${c.chosen.toLowerCase()}.png`)});
      await p.evaluate(() => document.getElementById('notice').click());
      assert.equal(await noticeOf(p), null, 'a tap puts the notice away');
      await context.close();
    });
  }

  await step('persistent storage is asked for once, when there is progress to keep', async () => {
    const {context, p, run, lines} = await freshPage(() => {
      window.persistAsked = 0;
      navigator.storage.persist = () => { window.persistAsked++; return Promise.resolve(true); };
    });
    assert.equal(await p.evaluate(() => window.persistAsked), 0, 'nothing to keep before a language is chosen');
    await run('tap Canvas/FirstLaunchChooser/English');
    await p.waitForFunction(() => window.persistAsked > 0, {timeout: 3000});
    await run('tap Canvas/Tutorial/0/Forward');
    await p.evaluate(() => window.Mentorel.flushed());
    await p.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
    assert.equal(await p.evaluate(() => window.persistAsked), 1, 'asked once only');
    assert.equal(await p.evaluate(() => window.Mentorel.persistent), true);
    assert.ok(lines.includes('mentorel: store: the browser keeps the progress'), lines.join('\n'));
    await context.close();
  });

  // Panel 16's text, the next panel's and the milestone board's labels (laid out ahead once the menu has
  // shown) are more than the painter keeps of texts beyond what the closed screens need: what is ready ahead
  // must not push out what is made next, or both are made again in every frame and the loop never rests.
  await step('over a long panel the loop rests again with the menu open and once it has closed', async () => {
    const {context, p, run} = await freshPage();
    await run('tap Canvas/FirstLaunchChooser/English');
    for (let panel = 0; panel < 16; panel++) {
      await run(`tap Canvas/Tutorial/${panel}/Forward`);
      await p.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    }
    assert.equal((await run('state')).dialogue, 16);
    for (const button of ['Canvas/TopBar/MenuButton', 'Canvas/Menu/CloseButton']) {
      assert.deepEqual(await run(`tap ${button}`), {ok: true});  // the command wakes the loop
      await p.waitForFunction(() => window.Mentorel.resting === true, {timeout: 15000})
        .catch(() => assert.fail(`the loop still runs 15 s after the tap on ${button}`));
    }
    await context.close();
  });

  await step("a still screen costs under 1 % of the main thread over 5 s, and a touch still gets through", async () => {
    const {context, p, run} = await freshPage();
    await run('tap Canvas/FirstLaunchChooser/English');
    // The panel's fade and the painter's preparing of the other screens end, and the loop rests.
    await p.waitForFunction(() => window.Mentorel.resting === true, {timeout: 15000});
    const cdp = await p.createCDPSession();
    await cdp.send('Performance.enable');
    const taskTime = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await taskTime(), started = Date.now();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const share = ((await taskTime()) - before) / ((Date.now() - started) / 1000);
    assert.ok(share < 0.01, `the still screen took ${(share * 100).toFixed(2)} % of the main thread`);
    // The resting loop takes a finger's tap at once, not at its next due time.
    const where = (await run('where Canvas/Tutorial/0/Forward')).rect;  // a command wakes the loop too
    await p.waitForFunction(() => window.Mentorel.resting === true, {timeout: 15000});
    const scale = Math.min(viewport.width / 1920, viewport.height / 1080);
    await p.touchscreen.tap((viewport.width - 1920 * scale) / 2 + (where[0] + where[2] / 2) * scale,
                            (viewport.height - 1080 * scale) / 2 + (where[1] + where[3] / 2) * scale);
    await p.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal((await run('state')).dialogue, 1);
    await context.close();
  });

  await step('the page links to the licence notices of everything it ships, and names its sources', async () => {
    const href = await page.evaluate(() => document.querySelector('link[rel=license]').href);
    const notices = await page.evaluate((h) => fetch(h).then((r) => r.text()), href);
    for (const name of ['Mentorel (MIT)', 'SDL2 (zlib)', 'SDL2_ttf', 'SDL2_image', 'FreeType', 'Box2D', 'libyaml',
                        'SQLite', 'DejaVu fonts', "Emscripten's runtime"])
      assert.ok(notices.includes(`==== ${name}`), `no notice for ${name}`);
    assert.match(notices, /^freetype 2\.12\.1\S* \(upstream \S+, Debian revision \S+\); patches applied: .*CVE-2025-27363/m);
    assert.match(notices, /^sqlite3 3\.40\.1\S* .*CVE-2025-6965/m);
    const links = await page.evaluate(() => [...document.querySelectorAll('a.licences')].map((a) => a.href));
    assert.ok(links.length >= 1 && links.every((l) => l === href), JSON.stringify(links));
  });

  // ---- Touch and the tree on a phone: a page of its own at panel 12, driven by touch. ----
  const touchPage = async () => {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.goto(url, {waitUntil: 'load'});
    await p.waitForFunction(() => window.Mentorel && window.Mentorel.firstFrameAt > 0, {timeout: 60000});
    await p.evaluate(() => window.Mentorel.ready);
    const run = (line) => p.evaluate((l) => window.Mentorel.command(l), line);
    const scale = Math.min(viewport.width / 1920, viewport.height / 1080);
    const toPage = (x, y) => [(viewport.width - 1920 * scale) / 2 + x * scale, (viewport.height - 1080 * scale) / 2 + y * scale];
    const centre = async (nodePath) => {
      const where = await run(`where "${nodePath}"`);
      assert.ok(where.reachable, `${nodePath}: ${JSON.stringify(where)}`);
      const [x, y, w, h] = where.rect;
      return toPage(x + w / 2, y + h / 2);
    };
    const settle = (n) => p.evaluate((k) => new Promise((resolve) => {
      const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
      next(k);
    }), n);
    const fingerTap = async (nodePath) => {
      const [x, y] = await centre(nodePath);
      await p.touchscreen.tap(x, y);
      await settle(3);
    };
    // The canvas's pixel at a point of the 1920x1080 picture.
    const pixel = (x, y) => p.evaluate((cx, cy) => {
      const c = document.getElementById('canvas');
      const s = Math.min(c.width / 1920, c.height / 1080);
      const probe = document.createElement('canvas');
      probe.width = probe.height = 1;
      const g = probe.getContext('2d');
      g.drawImage(c, (c.width - 1920 * s) / 2 + cx * s, (c.height - 1080 * s) / 2 + cy * s, 1, 1, 0, 0, 1, 1);
      return Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3));
    }, x, y);
    await run('tap Canvas/FirstLaunchChooser/English');
    for (let k = 0; k < 12; k++) await run('call newPanelController.sagaGec');
    await settle(3);
    assert.equal((await run('state')).dialogue, 12);
    return {context, p, run, centre, settle, fingerTap, pixel};
  };

  await step('the tree opens on the newest unlocked topics', async () => {
    const {context, p, run, fingerTap} = await touchPage();
    await fingerTap('Canvas/TopBar/MenuButton');
    await fingerTap('Canvas/Menu/TreeButton');
    assert.equal((await run('dump Canvas/TreePanel 0')).node.visible, true);
    // Panel 12 unlocked these two, far to the right of the tree's start.
    for (const topic of ['Find By Path', 'Find By Tag']) {
      const [x, y, w, h] = (await run(`where "Canvas/TreePanel/Tree/${topic}"`)).rect;
      assert.ok(x >= 0 && x + w <= 1920 && y >= 0 && y + h <= 1080, `${topic} at ${[x, y, w, h]}`);
    }
    assert.ok((await run('scroll Canvas/TreePanel/Tree 0 0')).scroll[0] < -2000);
    await p.screenshot({path: path.join(shots, 'touch-1-tree-newest.png')});
    await context.close();
  });

  await step('no tooltip after a tap', async () => {
    const {context, p, run, centre, settle, fingerTap, pixel} = await touchPage();
    // The Forward button's tooltip ("Next panel") shows above it: a dark box over the bubble's edge.
    const tooltip = [8, 12, 22];
    const inTip = [1658, 916];
    const isTip = (c) => c.every((v, i) => Math.abs(v - tooltip[i]) <= 6);
    const [x, y] = await centre('Canvas/Tutorial/12/Forward');
    await p.mouse.move(x, y);
    await settle(3);
    assert.ok(isTip(await pixel(...inTip)), `the mouse shows the tooltip: ${await pixel(...inTip)}`);
    await fingerTap('Canvas/Tutorial/12/Forward');
    assert.equal((await run('state')).dialogue, 13);
    assert.ok(!isTip(await pixel(...inTip)), `after the tap: ${await pixel(...inTip)}`);
    await fingerTap('Canvas/Tutorial/13/Forward');
    await settle(30);
    assert.ok(!isTip(await pixel(...inTip)), `after a second tap: ${await pixel(...inTip)}`);
    await p.screenshot({path: path.join(shots, 'touch-2-after-tap.png')});
    await context.close();
  });
  // ---- end of touch and the tree ----
} catch {
  // reported by the step
} finally {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
  if (failures) console.log('the page said:\n  ' + log.join('\n  '));
}
process.exit(failures ? 1 : 0);
