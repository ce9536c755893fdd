// Tindara's browser tests: the page in Debian's chromium, driven by
// playwright-core. Ends with "N passed, N failed"; exit code 1 on a failure.
//   node tests/web/run.mjs <web build folder> [test name filter]
// The real-time tests load site-probe/, the players' page with the tests'
// probes (tests/web/probe.cpp); the replays site-replay/.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {devices} from 'playwright-core';
import {CMD, PF_TITLE, cellMiddle, check, click, field, openGame, point, root, waitFor} from './common.mjs';
import {launch, launchPersistent, serve, waitStarted} from './harness.mjs';
import {deliver, parseScript, playReplay} from './replays.mjs';
import * as records from './records.mjs';
import * as updates from './updates.mjs';
import * as phone from './phone.mjs';
import * as light from './light.mjs';
import {sharingTests} from './sharing.mjs';

const webBuild = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const filter = process.argv[3] ? new RegExp(process.argv[3]) : null;
// TINDARA_WEB_PORT moves the servers, so that two checkouts can run the tests
// at once: it and the next nine ports (measure.mjs takes the ten after).
const PORT_BASE = Number(process.env.TINDARA_WEB_PORT || 8671);
const REPLAY_PORT = PORT_BASE;
const SITE_PORT = PORT_BASE + 1;
const PROBE_PORT = PORT_BASE + 2;

const tests = [];
function test(name, body) { tests.push({name, body}); }

// What the test groups share: the sites' servers and one browser, started
// when a test first asks for them.
const servers = {};
const sitePorts = {'site': SITE_PORT, 'site-probe': PROBE_PORT};
let browser = null;
const scratchRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'tindara-web-tests-'));
const env = {
  build: (name) => path.join(webBuild, name),
  async site(name) {
    servers[name] = servers[name] || await serve(path.join(webBuild, name), sitePorts[name]);
    return servers[name];
  },
  async browser() {
    browser = browser || await launch();
    return browser;
  },
  port: (n) => PORT_BASE + n,
  scratch: (name) => path.join(scratchRoot, name),
};

// --- the replays ------------------------------------------------------------------
const replayDir = path.join(root, 'tests/replays');
let replayServer = null;
let replayBrowser = null;
for (const file of fs.readdirSync(replayDir).filter((f) => f.endsWith('.script')).sort()) {
  test(`replay_${path.basename(file, '.script')}`, async () => {
    replayServer = replayServer || await serve(path.join(webBuild, 'site-replay'), REPLAY_PORT);
    replayBrowser = replayBrowser || await launch();
    const fault = await playReplay(replayBrowser, replayServer.url, path.join(replayDir, file));
    check(fault === null, fault);
  });
}

// --- in real time -----------------------------------------------------------------
async function realTime() {
  await env.site('site-probe');
  return (await env.browser()).newContext({viewport: {width: 480, height: 588}});
}
const probeUrl = () => servers['site-probe'].url;

test('settle_shows_its_pictures_and_queues_a_tap', async () => {
  const context = await realTime();
  try {
    const page = await openGame(context, probeUrl() + '?nosw');
    // The tap goes in while the deal settles; it must land after, on the board.
    await page.evaluate(() => { window.tindara.stats.log = []; });
    let entry = null;
    let tapped = null;
    for (let attempt = 0; attempt < 20 && entry === null; ++attempt) {
      const before = await page.evaluate(() => window.tindara.stats.suspended);
      await click(page, ...CMD.new);
      tapped = [attempt % 8, (attempt * 3) % 8];
      await click(page, ...cellMiddle(...tapped));
      await page.evaluate(() => window.tindara.idle());
      entry = await page.evaluate((b) => {
        const s = window.tindara.stats;
        if (s.suspended === b) return null;
        const news = s.log.filter((e) => e.name === 'WebPointer' && e.args[0] === 2 && e.args[2] >= 268);
        return news.pop();
      }, before);
    }
    check(entry !== null, 'no fresh deal needed settling in 20 games');
    const seen = await page.evaluate((e) => {
      const s = window.tindara.stats;
      const shows = s.shows.filter((t) => t > e.started && t < e.ended);
      const frames = s.busyFrames.filter((t) => t > e.started && t < e.ended);
      const tap = s.log.find((x) => x.started >= e.ended && x.name === 'WebPointer' && x.args[0] === 0 &&
                                    x.args[2] < 268);
      const early = s.log.find((x) => x.started < e.ended && x.started > e.started);
      return {shows: shows.length, frames: frames.length, tap: tap || null, early: early || null,
              ms: e.ended - e.started};
    }, entry);
    check(seen.shows >= 2, `the settle showed ${seen.shows} pictures in ${seen.ms.toFixed(0)} ms`);
    check(seen.frames >= 1, `the browser drew no frame during the ${seen.ms.toFixed(0)} ms settle`);
    check(seen.early === null, `an entry ran inside the settle: ${JSON.stringify(seen.early)}`);
    check(seen.tap !== null, 'the tap made during the settle never reached the game after it');
    await waitFor('the tap to select its cell', async () =>
      (await field(page, 'selection')) === (tapped[0] | tapped[1] << 8));
    check(page.errors.length === 0, `page error: ${page.errors[0]}`);
  } finally {
    await context.close();
  }
});

test('about_box_over_running_play', async () => {
  const context = await realTime();
  try {
    const page = await openGame(context, probeUrl() + '?nosw');
    await click(page, ...CMD.about);
    await waitFor('the about box', () => page.evaluate(() => window.tindara.call('WebAboutOpen')));
    // Full screen over the game area: its caption bar in the handheld's blue
    // along the top, its white body down to the soft-key bar.
    const [caption, body] = await page.evaluate(() => {
      const c = document.getElementById('screen').getContext('2d');
      return [Array.from(c.getImageData(150, 12, 1, 1).data), Array.from(c.getImageData(200, 260, 1, 1).data)];
    });
    check(body.join() === [255, 255, 255, 255].join(), `the body pixel is ${body}`);
    check(caption.join() === [0x39, 0x65, 0xEF, 255].join(), `the caption pixel is ${caption}`);
    await page.screenshot({path: path.join(webBuild, 'about.png')});
    // Play goes on under it: the frames keep coming (it hides all of them).
    await page.evaluate(() => { window.tindara.stats.log = []; });
    await page.waitForTimeout(1000);
    const ticks = await page.evaluate(() => window.tindara.stats.log.filter((e) => e.name === 'WebTick').length);
    check(ticks >= 40, `${ticks} frames ran in a second under the box`);
    // Modal: the soft keys do nothing while it is open; OK closes it.
    await click(page, ...CMD.new);
    check(((await field(page, 'flags')) & PF_TITLE) !== 0, 'New went through the about box');
    await click(page, 222, 13);  // OK
    await waitFor('the box to close', async () => !(await page.evaluate(() => window.tindara.call('WebAboutOpen'))));
    // Ctrl+A opens it, Escape closes it.
    await page.keyboard.press('Control+a');
    await waitFor('Ctrl+A', () => page.evaluate(() => window.tindara.call('WebAboutOpen')));
    await page.keyboard.press('Escape');
    await waitFor('Escape', async () => !(await page.evaluate(() => window.tindara.call('WebAboutOpen'))));
  } finally {
    await context.close();
  }
});

test('keyboard_play', async () => {
  const context = await realTime();
  try {
    const page = await openGame(context, probeUrl() + '?nosw');
    await page.keyboard.press('F2');
    await waitFor('F2 to start a game', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
    await page.evaluate(() => window.tindara.idle());
    await waitFor('input to unlock', async () => (await field(page, 'inputLocked')) === 0);
    // The first arrow shows the cursor at (3, 3); two more take it to (4, 2).
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowUp', 'Enter']) await page.keyboard.press(key);
    await waitFor('Enter to select (4, 2)', async () => (await field(page, 'selection')) === (4 | 2 << 8));
    // M mutes: from then on the output plays silence while sounds go on.
    check(!(await page.evaluate(() => window.tindara.call('WebMuted'))), 'muted from the start');
    await page.keyboard.press('m');
    check(await page.evaluate(() => window.tindara.call('WebMuted')), 'M did not mute');
    await page.waitForTimeout(200);
    await page.evaluate(() => window.tindaraAudio.takePeak());
    await page.keyboard.press('Enter');  // deselects the cell: a sound, unheard
    await page.waitForTimeout(400);
    check(await page.evaluate(() => window.tindaraAudio.takePeak()) === 0, 'sound was heard while muted');
  } finally {
    await context.close();
  }
});

test('touch_taps_and_drag_swap_on_a_phone', async () => {
  await realTime();
  const context = await (await env.browser()).newContext({...devices['Pixel 5']});
  try {
    const page = await openGame(context, probeUrl() + '?nosw');
    const fit = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {width: r.width, height: r.height, top: r.top, left: r.left, innerWidth, innerHeight,
              ratio: devicePixelRatio, scrollHeight: document.documentElement.scrollHeight,
              scrollWidth: document.documentElement.scrollWidth};
    });
    const scale = fit.width * fit.ratio / 240;
    // Layout works in 1/64 CSS pixels, so the size is whole device pixels to within that.
    check(Math.abs(scale - Math.round(scale)) < 0.01, `not a whole device-pixel scale: ${scale}`);
    check(fit.height <= fit.innerHeight && fit.scrollHeight <= fit.innerHeight &&
          fit.scrollWidth <= fit.innerWidth, `the page does not fit the phone: ${JSON.stringify(fit)}`);
    check(fit.width > fit.innerWidth * 0.75, `the game fills only ${fit.width} of ${fit.innerWidth} px`);
    const tap = async (x, y) => {
      const p = await point(page, x, y);
      await page.touchscreen.tap(p.x, p.y);
    };
    await tap(...CMD.new);
    await waitFor('New by touch', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
    await page.evaluate(() => window.tindara.idle());
    await waitFor('input to unlock', async () => (await field(page, 'inputLocked')) === 0);
    await waitFor('the sounds to be converted', () => page.evaluate(() => window.tindaraAudio.framesToConvert() === 0));
    // Two taps on neighbours swap them (the swap may turn back; it starts).
    let swaps = await page.evaluate(() => window.tindara.stats.swaps);
    await tap(...cellMiddle(2, 2));
    await page.waitForTimeout(100);
    await tap(...cellMiddle(3, 2));
    await waitFor('a swap by two taps', async () => (await page.evaluate(() => window.tindara.stats.swaps)) > swaps);
    // Its sound reaches the output (the worklet counts what it plays).
    await waitFor('the swap to be heard', () => page.evaluate(() => window.tindaraAudio.soundedFrames() > 0));
    await waitFor('the swap to end', async () => (await field(page, 'swapPhase')) === 0 &&
                                                 (await field(page, 'inputLocked')) === 0);
    await page.evaluate(() => window.tindara.idle());
    // A drag from a cell onto its neighbour below.
    swaps = await page.evaluate(() => window.tindara.stats.swaps);
    const cdp = await context.newCDPSession(page);
    const from = await point(page, ...cellMiddle(5, 4));
    const to = await point(page, ...cellMiddle(5, 5));
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
                                        {type, touchPoints: p ? [{x: p.x, y: p.y, id: 1}] : []});
    await touch('touchStart', from);
    for (let i = 1; i <= 4; ++i) {
      await page.waitForTimeout(20);
      await touch('touchMove', {x: from.x, y: from.y + (to.y - from.y) * i / 4});
    }
    await page.waitForTimeout(50);
    await touch('touchEnd', null);
    await waitFor('a swap by a drag', async () => (await page.evaluate(() => window.tindara.stats.swaps)) > swaps);
    // The README's picture of the page on a phone.
    await page.waitForTimeout(1500);
    await page.screenshot({path: path.join(webBuild, 'phone.png')});
    check(page.errors.length === 0, `page error: ${page.errors[0]}`);
  } finally {
    await context.close();
  }
});

// --- game pads, the mute kept, the screen kept awake ----------------------------------

// A fake pad of the standard mapping behind navigator.getGamepads, hidden
// until its first button is pressed, as browsers do; the test presses its
// buttons through window.fakePad.
function installFakePad() {
  const pad = {connected: false, buttons: [], axes: [0, 0, 0, 0]};
  for (let i = 0; i < 17; ++i) pad.buttons.push({pressed: false, touched: false, value: 0});
  window.fakePad = {
    set(index, down) {
      pad.connected = true;
      pad.buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
    },
    stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; },
  };
  Object.defineProperty(navigator, 'getGamepads', {
    configurable: true,
    value: () => (pad.connected ? [{id: 'Fake pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                                     timestamp: performance.now(), buttons: pad.buttons.slice(), axes: pad.axes.slice()},
                                    null, null, null] : [null, null, null, null]),
  });
}

const PAD = {a: 0, b: 1, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15};

// Held for a few frames (well short of a repeat), then let go for a few.
async function padPress(page, button) {
  await page.evaluate((b) => window.fakePad.set(b, true), button);
  await page.waitForTimeout(90);
  await page.evaluate((b) => window.fakePad.set(b, false), button);
  await page.waitForTimeout(90);
  await page.evaluate(() => window.tindara.idle());
}

test('a_game_pad_plays_a_swap_and_opens_and_closes_the_about_box', async () => {
  const context = await realTime();
  try {
    await context.addInitScript(installFakePad);
    const page = await openGame(context, probeUrl() + '?nosw');
    // Start shows the pad to the page and is New at once.
    await padPress(page, PAD.start);
    await waitFor('Start to start a game', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
    await waitFor('input to unlock', async () => (await field(page, 'inputLocked')) === 0);
    // The first press shows the highlight at (3, 3); Right takes it to (4, 3).
    for (const b of [PAD.right, PAD.right, PAD.a]) await padPress(page, b);
    await waitFor('A to select (4, 3)', async () => (await field(page, 'selection')) === (4 | 3 << 8));
    await padPress(page, PAD.b);
    await waitFor('B to let go of it', async () => ((await field(page, 'selection')) & 0xFF) === 99);
    const swaps = await page.evaluate(() => window.tindara.stats.swaps);
    for (const b of [PAD.a, PAD.down, PAD.a]) await padPress(page, b);
    await waitFor('a swap by pad', async () => (await page.evaluate(() => window.tindara.stats.swaps)) > swaps);
    // Back opens the about box over the running game, A closes it.
    await padPress(page, PAD.back);
    await waitFor('Back to open the about box', () => page.evaluate(() => window.tindara.call('WebAboutOpen')));
    await padPress(page, PAD.a);
    await waitFor('A to close it', async () => !(await page.evaluate(() => window.tindara.call('WebAboutOpen'))));
    check(((await field(page, 'flags')) & PF_TITLE) === 0, 'the game stopped');
    check(page.errors.length === 0, `page error: ${page.errors[0]}`);
  } finally {
    await context.close();
  }
});

test('the_mute_is_kept_from_one_visit_to_the_next', async () => {
  const context = await realTime();
  try {
    const page = await openGame(context, probeUrl() + '?nosw');
    const muted = () => page.evaluate(() => window.tindara.call('WebMuted'));
    check(!(await muted()), 'a first visit starts muted');
    await page.keyboard.press('m');
    await waitFor('M to mute', async () => (await muted()) === 1);
    await page.reload();
    await waitStarted(page);
    await waitFor('the next visit to start muted', async () => (await muted()) === 1);
    await page.keyboard.press('m');
    await waitFor('M to sound again', async () => (await muted()) === 0);
    await page.reload();
    await waitStarted(page);
    await page.waitForTimeout(300);
    check(!(await muted()), 'the sound put back on was not kept');
  } finally {
    await context.close();
  }
});

// A wake lock that records what the page asks of it, and lets go as a
// browser does when the page is hidden; window.setHidden hides and shows it.
function installWakeLockStub(refuse) {
  window.wakeLog = [];
  let current = null;
  Object.defineProperty(navigator, 'wakeLock', {
    configurable: true,
    value: {
      request(type) {
        window.wakeLog.push('request ' + type);
        if (refuse) return Promise.reject(new DOMException('no', 'NotAllowedError'));
        const sentinel = new EventTarget();
        sentinel.released = false;
        sentinel.type = type;
        sentinel.release = () => {
          if (!sentinel.released) {
            sentinel.released = true;
            window.wakeLog.push('release');
            sentinel.dispatchEvent(new Event('release'));
          }
          return Promise.resolve();
        };
        current = sentinel;
        return Promise.resolve(sentinel);
      },
    },
  });
  window.setHidden = (hidden) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
    if (hidden && current && !current.released) {
      current.released = true;
      window.wakeLog.push('lost');
      current.dispatchEvent(new Event('release'));
    }
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

test('the_screen_is_kept_awake_during_play_only', async () => {
  replayServer = replayServer || await serve(path.join(webBuild, 'site-replay'), REPLAY_PORT);
  replayBrowser = replayBrowser || await launch();
  // A game lost to the clock: New at frame 58, game over from 5467, the
  // title, New again at 5968.
  const script = parseScript(fs.readFileSync(path.join(replayDir, 'time_up.script'), 'utf8'));
  const page = await replayBrowser.newPage({viewport: {width: 480, height: 588}});
  try {
    await page.addInitScript(installWakeLockStub, false);
    await page.goto(replayServer.url + '?nosw');
    await page.waitForFunction(() => window.tindaraReplay !== undefined, null, {timeout: 15000});
    await page.evaluate((tick) => window.tindaraReplay.start(tick), script.tick);
    let next = 0;
    const playTo = async (until) => {
      while (next < script.events.length && script.events[next].frame < until) {
        const frame = script.events[next].frame;
        await page.evaluate((f) => window.tindaraReplay.runTo(f), frame);
        await page.evaluate(() => window.tindaraReplay.begin());
        for (; next < script.events.length && script.events[next].frame === frame; ++next) {
          await deliver(page, script.events[next]);
        }
      }
      await page.evaluate((f) => window.tindaraReplay.runTo(f), until);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
      return page.evaluate(() => window.wakeLog.join(', '));
    };
    const expect = async (until, log, what) => {
      const seen = await playTo(until);
      check(seen === log, `${what} (frame ${until}): the wake lock saw "${seen}", not "${log}"`);
    };
    await expect(50, '', 'on the title');
    await expect(120, 'request screen', 'after New');
    await page.evaluate(() => window.setHidden(true));
    await expect(1200, 'request screen, lost', 'while hidden');
    await page.evaluate(() => window.setHidden(false));
    await expect(1300, 'request screen, lost, request screen', 'back in view');
    await expect(5466, 'request screen, lost, request screen', 'just before the game over');
    await expect(5470, 'request screen, lost, request screen, release', 'at the game over');
    await page.evaluate(() => window.setHidden(true));
    await page.evaluate(() => window.setHidden(false));
    await expect(5960, 'request screen, lost, request screen, release', 'over, and on the title again');
    await expect(5990, 'request screen, lost, request screen, release, request screen', 'after New again');
  } finally {
    await page.close();
  }
});

test('a_refused_wake_lock_is_asked_once_and_the_game_plays_on', async () => {
  const context = await realTime();
  try {
    await context.addInitScript(installWakeLockStub, true);
    const page = await openGame(context, probeUrl() + '?nosw');
    await page.keyboard.press('F2');
    await waitFor('F2 to start a game', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
    await page.waitForTimeout(500);
    const ticks = await page.evaluate(() => window.tindara.stats.entries);
    await page.waitForTimeout(300);
    check((await page.evaluate(() => window.tindara.stats.entries)) > ticks + 10, 'the frames stopped');
    const log = await page.evaluate(() => window.wakeLog.join(', '));
    check(log === 'request screen', `the refused wake lock was asked as "${log}"`);
    check(page.errors.length === 0, `page error: ${page.errors[0]}`);
  } finally {
    await context.close();
  }
});

// The score file as the game writes it: the score and its check word.
function scoreFileBytes(score) {
  const bytes = Buffer.alloc(8);
  bytes.writeUInt32LE(score >>> 0, 0);
  bytes.writeUInt32LE((0x54494E44 - score) >>> 0, 4);
  return Array.from(bytes);
}

const storedScore = (page) => page.evaluate(() => window.tindara.idle()).then(() => records.storedBest(page));

test('best_score_survives_reload_and_browser_restart', async () => {
  await env.site('site-probe');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tindara-profile-'));
  try {
    let context = await launchPersistent(profile, {viewport: {width: 480, height: 588}});
    let page = await openGame(context, probeUrl() + '?nosw');
    check(await storedScore(page) === null, 'a fresh browser already had a score file');
    check(await field(page, 'highScore') === 100, 'a fresh browser did not start with the default 100');
    // Exit saves once; the browser is closed right after.
    await click(page, ...CMD.exit);
    await page.waitForSelector('#ended:not([hidden])');
    await context.close();
    context = await launchPersistent(profile, {viewport: {width: 480, height: 588}});
    page = await openGame(context, probeUrl() + '?nosw');
    check(await storedScore(page) === 100, 'the score saved by Exit did not survive a browser restart');
    // A best score in the database, stored as the page's earlier versions
    // stored it (Emscripten's IDBFS: the file's bytes as an Int8Array), is
    // the one the game starts with after a reload.
    await page.evaluate((bytes) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/tindara');
      open.onsuccess = () => {
        const tx = open.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188, contents: new Int8Array(bytes)},
                                        '/tindara/tindara.dat');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      open.onerror = () => reject(open.error);
    }), scoreFileBytes(4321));
    await page.reload();
    await waitStarted(page);
    check(await field(page, 'highScore') === 4321, 'the stored best score was not loaded after a reload');
    await context.close();
    context = await launchPersistent(profile, {viewport: {width: 480, height: 588}});
    page = await openGame(context, probeUrl() + '?nosw');
    check(await field(page, 'highScore') === 4321, 'the best score did not survive a browser restart');
    await context.close();
  } finally {
    fs.rmSync(profile, {recursive: true, force: true});
  }
});

test('refused_storage_still_plays', async () => {
  const context = await realTime();
  try {
    await context.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});
    });
    const page = await openGame(context, probeUrl() + '?nosw');
    check(await field(page, 'highScore') === 100, 'the default best score is not there');
    const note = await page.evaluate(() => document.getElementById('messages').textContent);
    check(typeof note === 'string' && /best score/.test(note), `no plain message: ${note}`);
    await click(page, ...CMD.new);
    await waitFor('a game without storage', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
    check(page.errors.length === 0, `page error: ${page.errors[0]}`);
  } finally {
    await context.close();
  }
});

test('exit_then_play_again', async () => {
  const context = await realTime();
  try {
    const page = await openGame(context, probeUrl() + '?nosw');
    await page.evaluate(() => { window.tindara.stats.log = []; });
    await click(page, ...CMD.exit);
    await page.waitForSelector('#ended:not([hidden])');
    const ticks = await page.evaluate(() => window.tindara.stats.log.filter((e) => e.name === 'WebTick').length);
    await page.waitForTimeout(300);
    const later = await page.evaluate(() => window.tindara.stats.log.filter((e) => e.name === 'WebTick').length);
    check(later === ticks, 'frames went on after Exit');
    check(await storedScore(page) === 100, 'Exit did not save the best score');
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await waitStarted(page);
    check(((await field(page, 'flags')) & PF_TITLE) !== 0, 'playing again did not show the title');
  } finally {
    await context.close();
  }
});

test('starts_offline_through_the_service_worker', async () => {
  const context = await realTime();
  try {
    const page = await openGame(context, probeUrl());
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    await waitStarted(page);
    await click(page, ...CMD.new);
    await waitFor('an offline game', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    check(controlled, 'the offline page was not served by the service worker');
  } finally {
    await context.close();
  }
});

// --- replays: shared, watched, verified (sharing.mjs) ------------------------------
sharingTests({
  test, check, waitFor, root,
  site: () => env.site('site-probe'),
  replaySite: async () => (replayServer = replayServer || await serve(path.join(webBuild, 'site-replay'), REPLAY_PORT)),
  browser: () => env.browser(),
});

records.define(test, env);
updates.define(test, env);
phone.define(test, env);
light.define(test, env);

// --- run ------------------------------------------------------------------------------
let passed = 0;
let failed = 0;
for (const {name, body} of tests) {
  if (filter && !filter.test(name)) continue;
  const started = Date.now();
  try {
    await body();
    ++passed;
    console.log(`ok     ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    ++failed;
    console.log(`FAILED ${name} (${Date.now() - started} ms)\n  ${String(error.message || error).replace(/\n/g, '\n  ')}`);
  }
}
if (replayBrowser) await replayBrowser.close();
if (browser) await browser.close();
if (replayServer) replayServer.stop();
for (const server of Object.values(servers)) server.stop();
fs.rmSync(scratchRoot, {recursive: true, force: true});
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
