// What the browser tests share: checks, waiting on conditions, the screen's
// points, the probes of the test pages (site-probe/, site-replay/: a few
// fields of the game to read and set), the stored best score, and deploying a
// changed build of a site folder.
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {waitStarted} from './harness.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Soft keys on the 240 x 294 screen (they are as wide as their labels).
export const CMD = {new: [18, 281], about: [64, 281], exit: [110, 281]};
export const PF_TITLE = 0x001;
export const PF_STAGE_CLEAR = 0x100;
export const PF_TIME_UP = 0x200;
// tests/web/probe.cpp's fields.
export const FIELD = {flags: 0, score: 1, highScore: 2, stage: 3, selection: 4, swapPhase: 5, inputLocked: 6,
                      timeLeft: 7, remain: 8, gameOverTicks: 9};

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Polls `probe` until it gives something true; its value.
export async function waitFor(what, probe, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Client point of the middle of screen pixel (x, y) of the 240 x 294 screen.
export async function point(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return {x: r.left + (x + 0.5) * r.width / 240, y: r.top + (y + 0.5) * r.height / 294};
}
export const cellMiddle = (col, row) => [4 + 24 * col + 12, 4 + 32 * row + 16];

export async function click(page, x, y) {
  const p = await point(page, x, y);
  await page.mouse.click(p.x, p.y);
}

export const field = (page, name) => page.evaluate((w) => window.tindara.call('WebProbeField', [w]), FIELD[name]);
export const setField = (page, name, value) =>
  page.evaluate(([w, v]) => window.tindara.call('WebProbeSet', [w, v]), [FIELD[name], value]);
export const idle = (page) => page.evaluate(() => window.tindara.idle());

export async function openGame(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  await waitStarted(page);
  return page;
}

// New by the soft key; returns once the deal has settled and input is open.
export async function startGame(page) {
  await click(page, ...CMD.new);
  await waitFor('New to start a game', async () => ((await field(page, 'flags')) & PF_TITLE) === 0);
  await idle(page);
  await waitFor('input to unlock', async () => (await field(page, 'inputLocked')) === 0);
}

// Ends the running game with `score` in the next frame: the time bar is empty.
export async function endGameWith(page, score) {
  await setField(page, 'score', score);
  await setField(page, 'timeLeft', 0);
  await waitFor('the game over', async () => ((await field(page, 'flags')) & PF_TIME_UP) !== 0);
}

// The best score a fresh page of the context starts with.
export async function bestOfAFreshPage(context, url) {
  const page = await openGame(context, url);
  try {
    return await field(page, 'highScore');
  } finally {
    await page.close();
  }
}

// A copy of a site folder as a server would hold it; `age` days old.
export function copySite(from, to, ageDays = 0) {
  fs.rmSync(to, {recursive: true, force: true});
  fs.mkdirSync(path.dirname(to), {recursive: true});
  fs.cpSync(from, to, {recursive: true});
  if (ageDays > 0) age(to, ageDays);
}

export function age(folder, days) {
  const when = new Date(Date.now() - days * 86400000);
  for (const entry of fs.readdirSync(folder, {withFileTypes: true, recursive: true})) {
    if (entry.isFile()) fs.utimesSync(path.join(entry.parentPath || entry.path, entry.name), when, when);
  }
}

// Deploys a changed build into a served site folder, as a new release would
// arrive: the page's files made again for `version` (site.cmake, with the
// test page's scripts), and tindara.wasm changed by a custom section naming
// the version, so that every file the page loads differs from before.
export function deployBuild(folder, version, scripts = [path.join(root, 'tests/web/probe.js')]) {
  const wasm = path.join(folder, 'tindara.wasm');
  const name = Buffer.from('tindara-test-build');
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(version)]);
  fs.appendFileSync(wasm, Buffer.concat([Buffer.from([0, payload.length]), payload]));
  execFileSync('cmake', [`-DPAGE=${path.join(root, 'shell/web/page')}`, `-DSITE=${folder}`,
                         `-DICONS=${path.join(root, 'assets/icon')}`, `-DVERSION=${version}`,
                         `-DSCRIPTS=${scripts.filter((s) => fs.existsSync(s)).join(',')}`,
                         '-P', path.join(root, 'shell/web/site.cmake')], {stdio: 'pipe'});
}

export const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
