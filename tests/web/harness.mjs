// What the browser tests and measurements share: a static server for a site
// folder on 127.0.0.1 and Debian's chromium driven by playwright-core.
import {spawn} from 'node:child_process';
import {setTimeout as delay} from 'node:timers/promises';
import http from 'node:http';
import {chromium} from 'playwright-core';

export const CHROMIUM = process.env.TINDARA_CHROMIUM || '/usr/lib/chromium/chromium';

// The sandbox needs user namespaces that root does not get in containers.
const sandboxArgs = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
export const launchArgs = [...sandboxArgs, '--autoplay-policy=no-user-gesture-required'];

function answers(url) {
  return new Promise((resolve) => {
    const request = http.get(url, (response) => { response.resume(); resolve(response.statusCode === 200); });
    request.on('error', () => resolve(false));
  });
}

// Serves `folder` with python3's http.server on a fixed port (IndexedDB and
// the service worker belong to the origin, so it must stay the same).
export async function serve(folder, port) {
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port), '--directory', folder],
                       {stdio: 'ignore'});
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    if (await answers(url)) return {url, stop: () => server.kill()};
    await delay(50);
  }
  server.kill();
  throw new Error(`the server for ${folder} did not start on port ${port}`);
}

export function launch(options = {}) {
  return chromium.launch({executablePath: CHROMIUM, args: launchArgs, headless: true, ...options});
}

export function launchPersistent(userDataDir, options = {}) {
  return chromium.launchPersistentContext(userDataDir, {executablePath: CHROMIUM, args: launchArgs,
                                                        headless: true, ...options});
}

// Waits until the page's game has started and drawn its first frame (or,
// for measure.mjs, a page before this one: its statistics).
export async function waitStarted(page) {
  await page.waitForFunction(() => window.tindara && (document.documentElement.dataset.tindara === 'playing' ||
                                                      (window.tindara.stats && window.tindara.stats.entries > 2)),
                             null, {timeout: 15000});
}
