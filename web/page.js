// The page around the app: the data folder kept in the browser's storage, the phone keyboard's typing handed
// to the app, and the headless driver's commands offered to scripts and tests as Mentorel.command(line),
// beside a way to play a sound and to see what Web Audio plays (Mentorel.playSound, Mentorel.audio).
'use strict';

const canvas = document.getElementById('canvas');
// The app repaints only what changed since the last frame, so the canvas must keep its picture between
// frames; WebGL clears it after each frame unless asked to preserve it.
const getContext = canvas.getContext.bind(canvas);
canvas.getContext = (type, attributes) =>
  getContext(type, type.startsWith('webgl') ? {...attributes, preserveDrawingBuffer: true} : attributes);
const typing = document.getElementById('typing');
const SENTINEL = ' ';  // keeps a character in the field so the phone's Backspace has something to delete

let app = 0;              // the running app's address, for the driver entry
let storageOk = true;
let persistenceAsked = false;
let syncing = false, syncAgain = false;
let readyResolve;

const Mentorel = {
  ready: new Promise((resolve) => { readyResolve = resolve; }),
  persisted: 0,           // copies of the data folder written to the browser's storage
  // Whether the browser keeps this site's storage when it runs short of room: null until asked (once there
  // is progress to keep), then the browser's answer (false also when it cannot be asked).
  persistent: null,
  resting: false,         // the app's loop rests: the screen is still
  firstFrameAt: 0,        // milliseconds after navigation
  // Runs one headless driver command on the running app; returns its parsed reply.
  command(line) {
    if (!app) throw new Error('the app has not started');
    return JSON.parse(Module.ccall('mentorel_command', 'string', ['number', 'string'], [app, line]));
  },
  // Plays a sound clip ("coin") as the scene would, from canvas x (the listener's place by default); returns
  // its voice for stopSound, 0 when the clip cannot play.
  playSound(clip, {x = 0, loop = false} = {}) {
    if (!app) throw new Error('the app has not started');
    return Module.ccall('mentorel_play_sound', 'number', ['number', 'string', 'number', 'number'],
                        [app, clip, x, loop ? 1 : 0]);
  },
  stopSound(voice) {
    if (app) Module.ccall('mentorel_stop_sound', null, ['number', 'number'], [app, voice]);
  },
  // What Web Audio is doing: the context's state and the voices it plays, with the settings they started
  // with; null without Web Audio.
  audio() {
    const audio = Module.audio;
    if (!audio) return null;
    const voices = [];
    for (const [channel, v] of audio.voices)
      voices.push({channel, clip: v.clip, loop: v.loop, volume: v.volume, pan: v.pan, started: !!v.source});
    return {state: audio.ctx.state, voices};
  },
  // Resolves once everything committed so far is in the browser's storage.
  flushed() {
    return new Promise((resolve) => {
      const check = () => (syncing || syncAgain ? setTimeout(check, 10) : resolve(storageOk));
      check();
    });
  },
};
window.Mentorel = Mentorel;

// What went wrong with the browser's storage, in words: the DOMException's name and message (a refused
// open, a full disk), or what the file system said.
function reasonOf(err) {
  if (!err) return 'no reason given';
  if (typeof err === 'string') return err;
  if (err.name && err.name !== 'Error' && err.message) return `${err.name}: ${err.message}`;
  if (err.errno !== undefined) return `file system error ${err.errno}${err.message ? ' (' + err.message + ')' : ''}`;
  return String(err.message || err);
}

// The storage cannot keep the progress: before the start the app is told through its environment, after it
// by a call; either way it logs the reason and shows the learner the notice, once.
function storageFailed(err) {
  if (!storageOk) return;
  storageOk = false;
  const reason = reasonOf(err);
  if (app) Module.ccall('mentorel_storage_lost', null, ['number', 'string'], [app, reason]);
  else Module.ENV.MENTOREL_STORAGE_ERROR = reason;
}

// Once there is progress to keep (the app says when): asks the browser to keep this site's storage rather
// than clear it when the phone runs short of room. Its answer is logged; a "no" leaves the progress kept as
// before, best effort.
function askPersistence() {
  if (persistenceAsked || !storageOk) return;
  persistenceAsked = true;
  const say = (line) => console.log('mentorel: store: ' + line);
  if (!navigator.storage || !navigator.storage.persist) {
    Mentorel.persistent = false;
    say('this browser cannot be asked to keep the storage; it may clear it when short of room');
    return;
  }
  navigator.storage.persist().then((kept) => {
    Mentorel.persistent = kept;
    say(kept ? 'the browser keeps the progress' : 'the browser may clear the progress when short of room');
  }, (err) => {
    Mentorel.persistent = false;
    say(`asking the browser to keep the storage failed (${reasonOf(err)})`);
  });
}

// Before the app starts: the data folder comes back from IndexedDB. Private mode, a blocked or a broken
// storage leave the app running in memory (it writes one log line saying so).
function mountData() {
  const fs = Module.FS;
  fs.mkdir('/data');
  // Without IndexedDB at all the file system would stop the app, so that case is caught here.
  if (!window.indexedDB) {
    storageFailed('IndexedDB is not available');
    return;
  }
  try {
    fs.mount(fs.filesystems.IDBFS, {}, '/data');
  } catch (err) {
    storageFailed(err);
    return;
  }
  Module.addRunDependency('data');
  try {
    fs.syncfs(true, (err) => {
      if (err) storageFailed(err);
      Module.removeRunDependency('data');
    });
  } catch (err) {
    storageFailed(err);
    Module.removeRunDependency('data');
  }
}

// After each committed frame: the data folder goes back to IndexedDB, one copy at a time.
function persist() {
  if (!storageOk) return;
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  Module.FS.syncfs(false, (err) => {
    syncing = false;
    if (err) {
      syncAgain = false;
      storageFailed(err);
      return;
    }
    Mentorel.persisted++;
    if (syncAgain) {
      syncAgain = false;
      persist();
    }
  });
}

// The phone shows its keyboard only for a focused field, and only when focused during a touch: the app
// takes focus on the press, so the release focuses the hidden field.
let wantsTyping = false;
function setTyping(on) {
  wantsTyping = !!on;
  if (wantsTyping) {
    typing.value = SENTINEL;
    typing.focus({preventScroll: true});
  } else if (document.activeElement === typing) {
    typing.blur();
  }
}
canvas.addEventListener('pointerup', () => {
  if (wantsTyping && document.activeElement !== typing) setTyping(true);
});
typing.addEventListener('keydown', (e) => {
  // Keys typed into the field are the field's: the window must not see them a second time.
  if (e.key === 'Escape') return;
  e.stopPropagation();
  if (e.key === 'Backspace' || e.key === 'Enter') {
    e.preventDefault();
    Module.ccall('mentorel_typed_key', null, ['number'], [e.key === 'Backspace' ? 0 : 1]);
  }
});
typing.addEventListener('keypress', (e) => e.stopPropagation());
typing.addEventListener('keyup', (e) => { if (e.key !== 'Escape') e.stopPropagation(); });
typing.addEventListener('input', (e) => {
  wake();
  if (e.inputType === 'deleteContentBackward') {
    Module.ccall('mentorel_typed_key', null, ['number'], [0]);
  } else if (e.inputType === 'insertLineBreak') {
    Module.ccall('mentorel_typed_key', null, ['number'], [1]);
  } else if (e.data) {
    Module.ccall('mentorel_typed', null, ['string'], [e.data]);
  }
  typing.value = SENTINEL;
});

// The app's loop rests on a still screen; whatever it should take in wakes it first.
function wake() {
  if (app) Module._mentorel_wake(app);
}
for (const type of ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend', 'wheel',
                    'keydown', 'keyup', 'resize', 'focus', 'blur', 'orientationchange'])
  window.addEventListener(type, wake, {capture: true, passive: true});
document.addEventListener('visibilitychange', wake);

// A notice for the learner over the app, in their language (lang "" for both), until tapped.
const notice = document.getElementById('notice');
notice.addEventListener('click', () => notice.classList.add('gone'));
function showNotice(text, lang) {
  notice.textContent = text;
  notice.lang = lang;
  notice.classList.remove('gone');
}

var Module = {
  canvas,
  preRun: [mountData],
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  started(address) {
    app = address;
    readyResolve();
  },
  firstFrame() {
    Mentorel.firstFrameAt = performance.now();
    document.getElementById('loading').classList.add('gone');
  },
  persist,
  askPersistence,
  setTyping,
  notice: showNotice,
  resting(on) { Mentorel.resting = on; },
  // The spoken guide: the browser's own voice for the row's language ("en" or "tr").
  speak(text, voice) {
    if (!('speechSynthesis' in window)) return;
    speechSynthesis.cancel();
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = voice === 'tr' ? 'tr-TR' : 'en-US';
    speechSynthesis.speak(utterance);
  },
};

// Whatever is still unsaved goes out when the page is hidden or closed.
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persist(); });

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((err) => console.warn('mentorel: no offline start: ' + err));
}
