// A best score is never lost: not by leaving the page during a game over,
// not by a second tab, and a failure to store it is told where it can be read.
import {CMD, PF_TIME_UP, bestOfAFreshPage, check, click, endGameWith, field, openGame, setField, startGame,
        waitFor} from './common.mjs';

const VIEW = {viewport: {width: 480, height: 588}};

// The best score in the page's database as the next page will read it.
export async function storedBest(page) {
  return page.evaluate(async () => {
    const names = await indexedDB.databases();
    if (!names.some((d) => d.name === '/tindara')) return null;
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/tindara');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      if (!db.objectStoreNames.contains('FILE_DATA')) return null;
      const entries = await new Promise((resolve, reject) => {
        const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      let best = null;
      for (const entry of entries) {
        const c = entry && entry.contents;
        if (!c || !ArrayBuffer.isView(c) || c.byteLength < 8) continue;
        const b = new Uint8Array(c.buffer, c.byteOffset, c.byteLength);
        const score = (b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) >>> 0;
        const checkWord = (b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24) >>> 0;
        if (checkWord === ((0x54494E44 - score) >>> 0) && (best === null || score > best)) best = score;
      }
      return best;
    } finally {
      db.close();
    }
  });
}

export function define(test, env) {
  test('a_record_survives_a_reload_or_a_close_at_any_instant_of_the_game_over', async () => {
    const site = await env.site('site-probe');
    const browser = await env.browser();
    // The instants are frames of the 401-frame sequence; "reload" reloads
    // from inside the page the moment the sequence reaches it.
    const cases = [
      {leave: 'reload', frame: 1}, {leave: 'reload', frame: 60}, {leave: 'reload', frame: 380},
      {leave: 'close', frame: 1}, {leave: 'close', frame: 200},
    ];
    const lost = [];
    for (const [i, c] of cases.entries()) {
      const context = await browser.newContext(VIEW);
      try {
        const page = await openGame(context, site.url + '?nosw');
        await startGame(page);
        const score = 150 + i;
        await endGameWith(page, score);
        if (c.leave === 'reload') {
          const loaded = page.waitForEvent('load');
          await page.evaluate((frame) => {
            const t = window.tindara;
            (async () => {
              while (await t.call('WebProbeField', [9]) < frame) await new Promise((r) => setTimeout(r, 0));
              location.reload();
            })();
          }, c.frame);
          await loaded;
        } else {
          await waitFor(`game-over frame ${c.frame}`, async () => (await field(page, 'gameOverTicks')) >= c.frame);
          await page.close({runBeforeUnload: true});
        }
        const best = await bestOfAFreshPage(context, site.url + '?nosw');
        if (best !== score) lost.push(`${c.leave} at game-over frame ${c.frame}: the best score is ${best}, not ${score}`);
      } finally {
        await context.close();
      }
    }
    check(lost.length === 0, lost.join('\n'));
  });

  test('a_second_tab_keeps_the_higher_stored_score', async () => {
    const site = await env.site('site-probe');
    const browser = await env.browser();
    const context = await browser.newContext(VIEW);
    try {
      // B opens first and holds 100; A then stores 4321 (its Exit saves).
      const b = await openGame(context, site.url + '?nosw');
      const a = await openGame(context, site.url + '?nosw');
      await a.bringToFront();
      await setField(a, 'highScore', 4321);
      await click(a, ...CMD.exit);
      await a.waitForSelector('#ended:not([hidden])');
      check(await storedBest(a) === 4321, `tab A's Exit stored ${await storedBest(a)}`);
      // B ends a game below it, then exits: both saves read what is stored now.
      await b.bringToFront();
      await startGame(b);
      await endGameWith(b, 120);
      await waitFor('the end of B\'s game over', async () => ((await field(b, 'flags')) & PF_TIME_UP) === 0, 20000);
      check(await field(b, 'highScore') === 4321, `after its game over tab B holds ${await field(b, 'highScore')}`);
      await click(b, ...CMD.exit);
      await b.waitForSelector('#ended:not([hidden])');
      const stored = await storedBest(b);
      check(stored === 4321, `tab B's saves left ${stored} stored, not 4321`);
      check(await bestOfAFreshPage(context, site.url + '?nosw') === 4321, 'a new tab does not start with 4321');
    } finally {
      await context.close();
    }
  });

  test('a_storage_failure_stays_readable_above_the_ended_page_until_dismissed', async () => {
    const site = await env.site('site-probe');
    const browser = await env.browser();
    const cases = [
      // The database opens and reads, but takes nothing: Exit's save fails.
      {what: 'a save refused', text: /could not be stored/i, init: () => {
        IDBObjectStore.prototype.put = function() { throw new DOMException('full', 'QuotaExceededError'); };
      }},
      // No database at all.
      {what: 'no storage', text: /does not keep/i, init: () => {
        Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});
      }},
    ];
    const contexts = [];
    try {
      const pages = [];
      for (const c of cases) {
        const context = await browser.newContext(VIEW);
        contexts.push(context);
        await context.addInitScript(c.init);
        const page = await openGame(context, site.url + '?nosw');
        await click(page, ...CMD.exit);
        await page.waitForSelector('#ended:not([hidden])');
        pages.push(page);
      }
      // Readable: shown, and on top of everything at its middle.
      const readable = (page, c) => page.evaluate((source) => {
        const text = new RegExp(source, 'i');
        const all = Array.from(document.querySelectorAll('body *')).filter((e) =>
          text.test(e.textContent) && e.children.length === 0);
        const shown = all.find((e) => {
          const r = e.getBoundingClientRect();
          if (r.width === 0 || r.height === 0 || getComputedStyle(e).visibility === 'hidden') return false;
          const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return top !== null && (top === e || e.contains(top) || top.contains(e));
        });
        return shown ? shown.textContent : null;
      }, c.text.source);
      for (const [i, c] of cases.entries()) {
        await waitFor(`the message of ${c.what}, readable`, () => readable(pages[i], c));
      }
      // Still there long after a passing note would have gone (8 s).
      await pages[0].waitForTimeout(9000);
      for (const [i, c] of cases.entries()) {
        check(await readable(pages[i], c), `the message of ${c.what} is no longer readable after 9 s`);
        const dismiss = pages[i].getByRole('button', {name: /dismiss/i});
        check(await dismiss.count() === 1, `the message of ${c.what} has no button to dismiss it`);
        await dismiss.click();
        await waitFor(`the message of ${c.what} to go`, async () => !(await readable(pages[i], c)));
      }
    } finally {
      for (const context of contexts) await context.close();
    }
  });
}
