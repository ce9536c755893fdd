// Updates that arrive whole and on time, copies of the game side by side on
// one site, and a page opened as a file.
import fs from 'node:fs';
import path from 'node:path';
import {CMD, PF_TITLE, check, click, copySite, deployBuild, endGameWith, field, openGame, sha256, startGame,
        waitFor} from './common.mjs';
import {serve, waitStarted} from './harness.mjs';

const VIEW = {viewport: {width: 480, height: 588}};

const cacheNames = (page) => page.evaluate(() => caches.keys());

// Every file a cache holds against the file the server holds now.
async function cacheAgainstDisk(page, cacheName, scopeUrl, folder) {
  const entries = await page.evaluate(async (name) => {
    const cache = await caches.open(name);
    const out = [];
    for (const request of await cache.keys()) {
      const body = new Uint8Array(await (await cache.match(request)).arrayBuffer());
      out.push({url: request.url, body: Array.from(body)});
    }
    return out;
  }, cacheName);
  const stale = [];
  for (const {url, body} of entries) {
    let name = url.slice(scopeUrl.length).split('?')[0];
    if (name === '') name = 'index.html';
    const file = path.join(folder, name);
    if (!fs.existsSync(file)) continue;
    if (sha256(Buffer.from(body)) !== sha256(fs.readFileSync(file))) stale.push(name);
  }
  return {names: entries.map((e) => e.url.slice(scopeUrl.length) || './'), stale: [...new Set(stale)]};
}

const newVersionNotice = (page) => page.evaluate(() => {
  const all = Array.from(document.querySelectorAll('body *')).filter((e) =>
    /new version is ready/i.test(e.textContent) && e.children.length <= 1);
  return all.some((e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
  });
});

// The version the page has loaded; null while it is between two documents
// (a page that is loading again does not answer at once).
const pageVersion = (page) => Promise.race([
  page.evaluate(() => document.querySelector('meta[name=version]').content),
  new Promise((resolve) => setTimeout(() => resolve(null), 2000)),
]);

export function define(test, env) {
  test('an_update_caches_the_new_build_whole_past_the_http_cache', async () => {
    // A server that sends only Last-Modified: month-old files are fresh in
    // the HTTP cache for days.
    const top = env.scratch('update');
    const folder = path.join(top, 'game');
    copySite(env.build('site-probe'), folder, 30);
    const server = await serve(top, env.port(3));
    const context = await (await env.browser()).newContext(VIEW);
    try {
      const scope = server.url + 'game/';
      const page = await openGame(context, scope);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const before = await cacheNames(page);
      deployBuild(folder, '9.9.1');
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const added = await waitFor('the new build\'s cache, complete', async () => {
        const state = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => ({
          installing: r.installing !== null, waiting: r.waiting !== null})));
        const fresh = (await cacheNames(page)).filter((n) => !before.includes(n));
        return !state.installing && fresh.length === 1 ? fresh[0] : null;
      });
      const {names, stale} = await cacheAgainstDisk(page, added, scope, folder);
      for (const file of ['index.html', 'page.js', 'tindara.js', 'tindara.wasm']) {
        check(names.includes(file), `the new cache has no ${file}: ${names.join(' ')}`);
      }
      check(stale.length === 0, `the new build's cache holds the old ${stale.join(', ')}`);
    } finally {
      await context.close();
      server.stop();
    }
  });

  test('two_copies_on_one_site_keep_their_own_offline_copies', async () => {
    const top = env.scratch('scopes');
    const main = path.join(top, 'games/tindara');
    const beta = path.join(top, 'games/tindara-beta');
    // Aged: a file changed within the second the browser last fetched it
    // would be answered 304 (Last-Modified counts whole seconds).
    copySite(env.build('site-probe'), main, 1);
    copySite(env.build('site-probe'), beta, 1);
    deployBuild(beta, '9.9.2');
    const server = await serve(top, env.port(4));
    const context = await (await env.browser()).newContext(VIEW);
    try {
      const pages = [];
      for (const scope of ['games/tindara/', 'games/tindara-beta/']) {
        const page = await openGame(context, server.url + scope);
        await page.evaluate(() => navigator.serviceWorker.ready);
        pages.push(page);
      }
      await waitFor('both copies\' workers to be active', async () => (await pages[1].evaluate(() =>
        navigator.serviceWorker.getRegistrations().then((rs) => rs.filter((r) => r.active && !r.installing).length))) === 2);
      const names = await cacheNames(pages[0]);
      await context.setOffline(true);
      for (const [i, scope] of ['games/tindara/', 'games/tindara-beta/'].entries()) {
        await pages[i].reload().catch(() => {});
        await waitStarted(pages[i]).catch(() => {
          throw new Error(`${scope} does not start offline any more (caches: ${names.join(', ')})`);
        });
      }
      // A new build of one copy, taken: it drops its own old cache only.
      await context.setOffline(false);
      deployBuild(main, '9.9.3');
      await pages[0].evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await waitFor('the update to be told', () => newVersionNotice(pages[0])).catch(async (e) => {
        const state = await pages[0].evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          const w = (x) => (x ? x.state + ' ' + x.scriptURL : null);
          return JSON.stringify({installing: w(r.installing), waiting: w(r.waiting), active: w(r.active),
                                 controller: w(navigator.serviceWorker.controller), status: window.tindara.status.state,
                                 notice: document.getElementById('update').hidden, caches: await caches.keys()});
        });
        const stamp = (fs.readFileSync(path.join(main, 'sw.js'), 'utf8').match(/[0-9a-f]{12}/) || [''])[0];
        throw new Error(`${e.message} ${state} (the new build's stamp ${stamp}, the page's version ` +
                        `${await pageVersion(pages[0])}, caches before: ${names.join(', ')})`);
      });
      await Promise.all([pages[0].waitForEvent('load'), pages[0].getByRole('button', {name: 'Reload'}).click()]);
      await waitStarted(pages[0]);
      check(await pageVersion(pages[0]) === '9.9.3', `the copy took ${await pageVersion(pages[0])}`);
      const after = await waitFor('the old cache of the copy to go', async () => {
        const now = await cacheNames(pages[0]);
        return now.length === names.length ? now : null;
      });
      const scoped = (list, scope) => list.filter((n) => n.includes(server.url + scope + ' '));
      check(scoped(after, 'games/tindara-beta/').join() === scoped(names, 'games/tindara-beta/').join(),
            `the other copy's cache changed: before ${names.join(', ')}, after ${after.join(', ')}`);
      check(scoped(after, 'games/tindara/').length === 1 &&
            !names.includes(scoped(after, 'games/tindara/')[0]), `the copy's caches after its update: ${after.join(', ')}`);
    } finally {
      await context.close();
      server.stop();
    }
  });

  test('a_new_version_is_told_between_games_and_taken_at_the_next_new_or_reload', async () => {
    // Taken by New (the new version starts the game), or by a reload.
    for (const [i, takeBy] of ['new', 'reload'].entries()) {
      const top = env.scratch('notice-' + takeBy);
      const folder = path.join(top, 'game');
      copySite(env.build('site-probe'), folder, 30);
      const server = await serve(top, env.port(5 + i));
      const context = await (await env.browser()).newContext(VIEW);
      try {
        const page = await openGame(context, server.url + 'game/');
        await page.evaluate(() => navigator.serviceWorker.ready);
        const first = await pageVersion(page);
        await startGame(page);
        const before = await cacheNames(page);
        deployBuild(folder, '9.9.4');
        await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        await waitFor('the new build to be installed', async () => (await cacheNames(page)).some((n) => !before.includes(n)) &&
          page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.installing === null)));
        // During play: nothing said, nothing swapped.
        await page.evaluate(() => window.tindara.idle());
        check(!(await newVersionNotice(page)), 'the new version was announced during a game');
        check(((await field(page, 'flags')) & PF_TITLE) === 0 && await pageVersion(page) === first,
              'the running game did not go on in its own version');
        // Between games it is said.
        await endGameWith(page, 10);
        await waitFor('"A new version is ready" after the game', () => newVersionNotice(page));
        check(await pageVersion(page) === first, 'the version changed before New');
        if (takeBy === 'new') {
          await click(page, ...CMD.new);
        } else {
          await page.reload({waitUntil: 'commit'});
        }
        await waitFor(`the new version to load after ${takeBy}`, async () =>
          (await pageVersion(page).catch(() => null)) === '9.9.4');
        await waitStarted(page);
        const playing = ((await field(page, 'flags')) & PF_TITLE) === 0;
        check(playing === (takeBy === 'new'), takeBy === 'new' ? 'the new version did not start the game New asked for'
                                                               : 'a reload started a game');
      } finally {
        await context.close();
        server.stop();
      }
    }
  });

  test('opened_as_a_file_it_says_it_must_be_served', async () => {
    const context = await (await env.browser()).newContext(VIEW);
    try {
      const page = await context.newPage();
      await page.goto('file://' + path.join(env.build('site'), 'index.html'));
      const said = () => page.evaluate(() => {
        const text = document.body.innerText;
        return /served/i.test(text) && /tools\/dev\.sh web/.test(text) ? text : null;
      });
      await waitFor('the page to say it must be served', said);
      await page.waitForTimeout(9000);
      check(await said(), 'the message went away');
    } finally {
      await context.close();
    }
  });
}
