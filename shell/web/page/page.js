// The page side of the browser host: the canvas and its scale, the frame
// timer, pointer, key and game pad input, the best score's storage, the mute
// kept, the screen kept awake during play, Exit and the service worker. Every call into the game goes through one queue, one at a
// time and in order: an entry that is suspended (the settle's waits, the
// save's flush) finishes before the next one starts, so nothing re-enters
// the game.
'use strict';
(() => {
  const WIDTH = 240;
  const HEIGHT = 294;  // the game area of AREA_ROWS rows and the soft-key bar
  const AREA_ROWS = 268;
  const CMD_NEW = 40010;
  const CMD_ABOUT = 40003;
  const CMD_EXIT = 40004;
  const CMD_MUTE = 0;
  const PEN_DOWN = 0;
  const PEN_MOVE = 1;
  const PEN_UP = 2;
  const KEYS = {ArrowLeft: 1, ArrowRight: 2, ArrowUp: 3, ArrowDown: 4, ' ': 5, Enter: 5, Escape: 6};
  // A pad of the standard mapping: its button index, and the bit WebPad takes
  // for it (A, B, Back, Start, then the d-pad's up, down, left and right).
  const PAD_BUTTONS = [[0, 1], [1, 2], [8, 4], [9, 8], [12, 16], [13, 32], [14, 64], [15, 128]];
  // Where the page keeps the sound's mute between visits.
  const MUTE_KEY = 'tindara.muted';
  // Frames come every 16 ms on average, whatever the display's refresh
  // rate; after a stall at most this many run back to back.
  const MAX_CATCH_UP = 3;
  const DATA_DIR = '/tindara';

  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');
  const ended = document.getElementById('ended');
  let ctx = null;
  let image = null;
  let game = null;
  let replay = false;

  // --- the queue of entries ---------------------------------------------------
  const queue = [];
  let busy = false;
  let idleWaiters = [];
  // What the page did, for the tests (log: every entry with its times, when
  // set to an array).
  const stats = {entries: 0, suspended: 0, shown: 0, framesWhileBusy: 0, swaps: 0, log: null, shows: [],
                 busyFrames: []};
  let swapPhase = 0;

  // Returns a promise of the entry's result.
  function call(name, args) {
    return new Promise((resolve) => {
      queue.push([name, args || [], resolve]);
      if (!busy) drain();
    });
  }

  async function drain() {
    busy = true;
    while (queue.length > 0) {
      const [name, args, resolve] = queue.shift();
      stats.current = name;
      const started = performance.now();
      const result = Promise.resolve(game.ccall(name, 'number', args.map(() => 'number'), args, {async: true}));
      ++stats.entries;
      // A suspended entry returns a promise that is still pending.
      let pending = true;
      result.then(() => { pending = false; });
      await null;
      if (pending) ++stats.suspended;
      const value = await result;
      const finished = performance.now();
      if (name === 'WebStart') stats.startMs = finished - started;
      if (stats.log) stats.log.push({name, args, started, ended: finished});
      afterEntry();
      resolve(value);
    }
    busy = false;
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  function idle() {
    return busy ? new Promise((resolve) => idleWaiters.push(resolve)) : Promise.resolve();
  }

  // --- the picture --------------------------------------------------------------
  // The game's RGBA pixels sit in wasm memory; one ImageData over them is
  // made once, and drawn only when the game says the picture changed.
  function show(heap, pointer, width, height) {
    if (image === null) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
    }
    ctx.putImageData(image, 0, 0);
    ++stats.shown;
    // The first picture of the game's own (the title), for the measurements.
    if (stats.current === 'WebTick' && stats.firstFrameAt === undefined) stats.firstFrameAt = performance.now();
    if (stats.log) stats.shows.push(performance.now());
  }

  // The largest whole number of device pixels per game pixel that fits the
  // window, centred on whole device pixels, so every pixel is as sharp as the
  // screen can make it. Below one device pixel it fits the window as it can.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth;
    const h = window.innerHeight;
    const whole = Math.floor(Math.min(w * ratio / WIDTH, h * ratio / HEIGHT));
    let cssWidth;
    let cssHeight;
    if (whole >= 1) {
      cssWidth = WIDTH * whole / ratio;
      cssHeight = HEIGHT * whole / ratio;
    } else {
      const fit = Math.min(w / WIDTH, h / HEIGHT);
      cssWidth = WIDTH * fit;
      cssHeight = HEIGHT * fit;
    }
    const left = Math.floor((w - cssWidth) / 2 * ratio) / ratio;
    const top = Math.floor((h - cssHeight) / 2 * ratio) / ratio;
    Object.assign(canvas.style, {
      width: cssWidth + 'px', height: cssHeight + 'px', left: left + 'px', top: top + 'px', transform: 'none',
    });
  }

  // --- the frame timer ------------------------------------------------------------
  let lastFrame = null;
  let owed = 0;

  // Read after every entry: nothing calls into the game while an entry is
  // suspended, not even to read.
  let period = 0;

  function onAnimationFrame(now) {
    requestAnimationFrame(onAnimationFrame);
    if (period <= 0 || document.hidden) {
      lastFrame = null;
      owed = 0;
      return;
    }
    // The first frame after a start (or a pause) is due at once.
    const elapsed = lastFrame === null ? period : now - lastFrame;
    lastFrame = now;
    if (busy) {
      // A timer is a flag, not a queue: a frame that fell due while an
      // entry was suspended comes once, when it is done.
      ++stats.framesWhileBusy;
      if (stats.log) stats.busyFrames.push(now);
      owed = Math.min(owed + elapsed, period);
      return;
    }
    owed += elapsed;
    let ticks = 0;
    while (owed >= period && ticks < MAX_CATCH_UP) {
      owed -= period;
      ++ticks;
    }
    if (owed >= period) owed %= period;  // a stall is not made up for
    readPads(now);
    for (let i = 0; i < ticks; ++i) call('WebTick');
  }

  // --- game pads ----------------------------------------------------------------------
  // Browsers show a pad to the page once one of its buttons has been pressed
  // (and only to a page in view). Every pad counts; the stick pushed furthest
  // is the one read. The game is told while anything is held (a held
  // direction repeats) and once more when all is let go.
  let padsHeld = false;

  function readPads(now) {
    if (typeof navigator.getGamepads !== 'function' || replay || game._WebEnded()) return;
    let pads = [];
    try {
      pads = Array.from(navigator.getGamepads() || []);
    } catch (e) {
      return;  // not allowed here (a frame, a policy)
    }
    let buttons = 0;
    let x = 0;
    let y = 0;
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      for (const [index, bit] of PAD_BUTTONS) {
        const button = pad.buttons[index];
        if (button && (button.pressed || button.value > 0.5)) buttons |= bit;
      }
      const px = pad.axes[0] || 0;
      const py = pad.axes[1] || 0;
      if (px * px + py * py > x * x + y * y) {
        x = px;
        y = py;
      }
    }
    const stickX = Math.max(-32768, Math.min(32767, Math.round(x * 32767)));
    const stickY = Math.max(-32768, Math.min(32767, Math.round(y * 32767)));
    const held = buttons !== 0 || Math.abs(stickX) >= 12000 || Math.abs(stickY) >= 12000;
    if (held || padsHeld) call('WebPad', [buttons, stickX, stickY, Math.floor(now) | 0]);
    padsHeld = held;
  }

  document.addEventListener('visibilitychange', () => {
    // Hidden, frames stop (rAF stops too); shown again, a fresh period.
    lastFrame = null;
    owed = 0;
  });

  // --- input ------------------------------------------------------------------------
  // Client pixels to screen pixels, from the canvas's rectangle at the time.
  function toScreen(event) {
    const rect = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - rect.left) * WIDTH / rect.width),
            Math.floor((event.clientY - rect.top) * HEIGHT / rect.height)];
  }

  let pen = null;  // the pointer that holds the pen

  canvas.addEventListener('pointerdown', (event) => {
    if (pen !== null || (event.pointerType === 'mouse' && event.button !== 0)) return;
    event.preventDefault();
    canvas.focus({preventScroll: true});
    pen = event.pointerId;
    call('WebPointer', [PEN_DOWN, ...toScreen(event)]);
    // The pen goes down first: capture throws for a pointer already gone.
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {
      // the up (or cancel) follows anyway
    }
  });

  canvas.addEventListener('pointermove', (event) => {
    if (pen !== null ? event.pointerId !== pen : event.pointerType !== 'mouse') return;
    call('WebPointer', [PEN_MOVE, ...toScreen(event)]);
  });

  function penUp(event, cancelled) {
    if (pen === null || event.pointerId !== pen) return;
    pen = null;
    call('WebPointer', cancelled ? [PEN_UP, -1, -1] : [PEN_UP, ...toScreen(event)]);
  }
  canvas.addEventListener('pointerup', (event) => penUp(event, false));
  canvas.addEventListener('pointercancel', (event) => penUp(event, true));
  canvas.addEventListener('lostpointercapture', (event) => penUp(event, true));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  window.addEventListener('keydown', (event) => {
    if (game === null || replay || event.altKey || event.metaKey) return;
    const key = event.key;
    if (event.ctrlKey) {
      if (key === 'a' || key === 'A') {
        event.preventDefault();
        if (!event.repeat) call('WebCommand', [CMD_ABOUT]);
      }
      return;
    }
    if (KEYS[key] !== undefined) {
      event.preventDefault();
      call('WebKey', [KEYS[key], event.repeat ? 1 : 0]);
    } else if (key === 'F2') {
      event.preventDefault();
      if (!event.repeat) call('WebCommand', [CMD_NEW]);
    } else if (key === 'm' || key === 'M') {
      if (!event.repeat) toggleMute();
    }
  });

  // --- the sound's mute, kept between visits ---------------------------------------
  // Every way of muting goes through here, so that what is kept is what the
  // game plays.
  function storedMute() {
    try {
      return window.localStorage.getItem(MUTE_KEY) === '1';
    } catch (e) {
      return false;  // storage refused: the sound starts on
    }
  }

  function keepMute(muted) {
    try {
      window.localStorage.setItem(MUTE_KEY, muted ? '1' : '0');
    } catch (e) {
      // not kept; it still holds for this visit
    }
  }

  async function setMuted(muted) {
    if (replay) return;
    if (Boolean(await call('WebMuted')) !== muted) await call('WebCommand', [CMD_MUTE]);
    keepMute(muted);
  }

  async function toggleMute() {
    if (replay) return;
    await call('WebCommand', [CMD_MUTE]);
    keepMute(Boolean(await call('WebMuted')));
  }

  // --- the screen kept awake during play --------------------------------------------
  // While a game is played and the page is in view, the page holds a screen
  // wake lock: not on the title, not after the game is over or the game has
  // ended, not while hidden (the browser lets go of it then, and it is taken
  // again when the page is back). A browser without it, or one that refuses
  // it, plays on.
  const wake = {sentinel: null, asking: false, playing: false};

  function wantAwake() {
    return wake.playing && !document.hidden;
  }

  async function keepAwake() {
    const want = wantAwake();
    if (want && wake.sentinel === null && !wake.asking && navigator.wakeLock) {
      wake.asking = true;
      let sentinel = null;
      try {
        sentinel = await navigator.wakeLock.request('screen');
      } catch (e) {
        sentinel = null;  // refused (battery saver, a policy): play on without it
      }
      wake.asking = false;
      if (sentinel === null) return;
      wake.sentinel = sentinel;
      sentinel.addEventListener('release', () => {
        if (wake.sentinel === sentinel) wake.sentinel = null;
      });
      keepAwake();  // the game may have ended while the browser answered
    } else if (!want && wake.sentinel !== null) {
      const sentinel = wake.sentinel;
      wake.sentinel = null;
      try {
        await sentinel.release();
      } catch (e) {
        // already let go
      }
    }
  }

  document.addEventListener('visibilitychange', keepAwake);

  // --- the best score's storage ------------------------------------------------------
  function say(text) {
    note.textContent = text;
    note.hidden = false;
    setTimeout(() => { note.hidden = true; }, 8000);
  }

  // The best score lives in an IndexedDB database named after the folder
  // (/tindara). A browser that refuses it (private mode, no quota) still
  // plays, with the folder in memory only.
  async function mountStorage() {
    const FS = game.FS;
    FS.mkdir(DATA_DIR);
    if (replay) return true;  // the replay build starts from nothing every time
    const IDBFS = FS.filesystems.IDBFS;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, DATA_DIR);
      await new Promise((resolve, reject) => FS.syncfs(true, (err) => (err ? reject(err) : resolve())));
    } catch (e) {
      try { FS.unmount(DATA_DIR); } catch (e2) { /* it was never mounted */ }
      say('This browser does not keep data for this page, so your best score will not be kept.');
      return false;
    }
    // A save that cannot reach the database says so once.
    const sync = IDBFS.syncfs;
    let told = false;
    IDBFS.syncfs = (mount, populate, done) => sync(mount, populate, (err) => {
      if (err && !told) {
        told = true;
        say('Your best score could not be stored in this browser.');
      }
      done(err);
    });
    return true;
  }

  function afterEntry() {
    period = game._WebTimerPeriod();
    const phase = game._WebGameField(5);
    if (phase !== 0 && swapPhase === 0) ++stats.swaps;
    swapPhase = phase;
    if (game._WebEnded() && ended.hidden) ended.hidden = false;
    const playing = game._WebPlaying() === 1;
    if (playing !== wake.playing) {
      wake.playing = playing;
      keepAwake();
    }
  }

  document.getElementById('again').addEventListener('click', () => location.reload());

  // --- start-up ----------------------------------------------------------------------------
  // Opening the database the first time is slow; begin while the game loads.
  try {
    const early = indexedDB.open(DATA_DIR);
    early.onsuccess = () => early.result.close();
  } catch (e) {
    // mountStorage finds out again and says so
  }

  window.addEventListener('resize', layout);
  layout();

  createTindara({tindaraShow: show}).then(async (module) => {
    game = module;
    stats.readyAt = performance.now();
    replay = typeof game._WebReplayFrameEnd === 'function';
    ctx = canvas.getContext('2d', {alpha: false, willReadFrequently: replay});
    await mountStorage();
    stats.storageAt = performance.now();
    // For the tests: a field of the game, read in turn like any entry.
    const field = (which) => call('WebGameField', [which]);
    window.tindara = {game, call, idle, stats, field};
    if (replay) {
      window.tindaraReplay = makeReplay();
      return;
    }
    call('WebStart');
    if (storedMute()) setMuted(true);
    requestAnimationFrame(onAnimationFrame);
    document.documentElement.dataset.started = '1';
  }, () => {
    say('Tindara could not start in this browser.');
  });

  if ('serviceWorker' in navigator && !/[?&]nosw\b/.test(location.search)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => { /* plays online only */ });
    });
  }

  // --- the replay build's stepping, for the browser tests -------------------------------
  function makeReplay() {
    const area = WIDTH * AREA_ROWS;
    let mismatches = 0;
    let firstMismatch = -1;
    let frame = 0;
    let begun = false;
    // The canvas against the presented picture, converted here on its own.
    function checkCanvas() {
      const pointer = game._WebReplayPicture();
      if (pointer === 0) return;
      const picture = game.HEAPU16.subarray(pointer >> 1, (pointer >> 1) + area);
      const shown = ctx.getImageData(0, 0, WIDTH, 268).data;
      for (let i = 0; i < area; ++i) {
        const p = picture[i];
        const r = p >> 11;
        const g = (p >> 5) & 63;
        const b = p & 31;
        if (shown[4 * i] !== ((r << 3) | (r >> 2)) || shown[4 * i + 1] !== ((g << 2) | (g >> 4)) ||
            shown[4 * i + 2] !== ((b << 3) | (b >> 2)) || shown[4 * i + 3] !== 255) {
          ++mismatches;
          if (firstMismatch < 0) firstMismatch = frame;
          return;
        }
      }
    }
    return {
      async start(tick) {
        call('WebReplayStart', [tick >>> 0]);
        await call('WebStart');
      },
      // The first half of the next frame; its input may follow.
      async begin() {
        if (!begun) {
          begun = true;
          await call('WebReplayFrameStart');
        }
      },
      // Runs frames up to (not including) `until`, finishing one begun;
      // returns their digest lines.
      async runTo(until) {
        const lines = [];
        while (frame < until) {
          await this.begin();
          const pointer = await call('WebReplayFrameEnd');
          begun = false;
          lines.push(frame + ' ' + game.UTF8ToString(pointer));
          checkCanvas();
          ++frame;
        }
        return lines;
      },
      result() { return {mismatches, firstMismatch, frame}; },
    };
  }
})();
