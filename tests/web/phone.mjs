// What a player on a phone needs: a mute by touch, sharp pixels at any
// device pixel ratio, a usable game in landscape, buttons and words for a
// screen reader, and sound that comes back after an interruption.
import {devices} from 'playwright-core';
import {PF_STAGE_CLEAR, cellMiddle, check, click, endGameWith, field, idle, openGame, setField, startGame, waitFor} from './common.mjs';
import {waitStarted} from './harness.mjs';
import {readPng} from './png.mjs';

const canvasRect = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height, right: r.right, bottom: r.bottom,
          ratio: devicePixelRatio, innerWidth, innerHeight};
});
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const muted = (page) => page.evaluate(() => window.tindara.call('WebMuted'));
const aboutOpen = (page) => page.evaluate(() => window.tindara.call('WebAboutOpen'));

// The game's own picture as the page has it: 240 x 294 RGBA.
async function picture(page) {
  return page.evaluate(() => {
    const source = window.tindara.picture ? window.tindara.picture() : document.getElementById('screen');
    return Array.from(source.getContext('2d').getImageData(0, 0, 240, 294).data);
  });
}

export function define(test, env) {
  test('mute_by_touch_outside_the_picture_is_remembered', async () => {
    const site = await env.site('site-probe');
    const context = await (await env.browser()).newContext({...devices['Pixel 5']});
    try {
      const page = await openGame(context, site.url + '?nosw');
      const mute = page.getByRole('button', {name: /sound|mute/i});
      check(await mute.count() === 1, `${await mute.count()} mute buttons on the page`);
      const box = await mute.boundingBox();
      const screen = await canvasRect(page);
      check(!overlaps({...box, right: box.x + box.width, bottom: box.y + box.height, left: box.x, top: box.y}, screen),
            `the mute button ${JSON.stringify(box)} lies over the game's picture ${JSON.stringify(screen)}`);
      check(box.width >= 44 && box.height >= 44, `the mute button is ${box.width} x ${box.height} CSS px`);
      check(await muted(page) === 0, 'muted from the start');
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await waitFor('the tap to mute', async () => (await muted(page)) === 1);
      check(await mute.getAttribute('aria-pressed') === 'true', 'the button does not say it is pressed');
      await page.reload();
      await waitStarted(page);
      await waitFor('the mute to be remembered', async () => (await muted(page)) === 1, 5000);
      await page.getByRole('button', {name: /sound|mute/i}).tap();
      await waitFor('the tap to unmute', async () => (await muted(page)) === 0);
    } finally {
      await context.close();
    }
  });

  test('every_game_pixel_is_whole_device_pixels_at_fractional_ratios', async () => {
    const site = await env.site('site-probe');
    const cases = [
      {name: 'Pixel 5, 2.75', options: {...devices['Pixel 5']}},
      {name: 'a laptop at 125 %', options: {viewport: {width: 1229, height: 663}, deviceScaleFactor: 1.25}},
      {name: 'a laptop at 150 %', options: {viewport: {width: 1024, height: 553}, deviceScaleFactor: 1.5}},
      {name: 'a phone at 3', options: {viewport: {width: 412, height: 839}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
    ];
    const faults = [];
    for (const c of cases) {
      const context = await (await env.browser()).newContext(c.options);
      try {
        const page = await openGame(context, site.url + '?nosw');
        // The about box holds the picture still.
        await page.keyboard.press('Control+a');
        await waitFor('the about box', () => aboutOpen(page));
        await idle(page);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const source = await picture(page);
        const shot = readPng(await page.screenshot());
        const r = await canvasRect(page);
        const x0 = r.left * r.ratio;
        const y0 = r.top * r.ratio;
        const scale = r.width * r.ratio / 240;
        if (Math.abs(x0 - Math.round(x0)) > 0.01 || Math.abs(y0 - Math.round(y0)) > 0.01 ||
            Math.abs(scale - Math.round(scale)) > 0.001 || Math.abs(r.height * r.ratio - 294 * scale) > 0.01) {
          faults.push(`${c.name}: the picture is at (${x0}, ${y0}) device pixels, ${scale} a game pixel`);
        }
        const s = Math.round(scale);
        const left = Math.round(x0);
        const top = Math.round(y0);
        const badRows = new Set();
        const badColumns = new Set();
        for (let y = 0; y < 294; ++y) {
          for (let x = 0; x < 240; ++x) {
            const at = 4 * (y * 240 + x);
            for (let dy = 0; dy < s; ++dy) {
              for (let dx = 0; dx < s; ++dx) {
                const p = shot.pixel(left + s * x + dx, top + s * y + dy);
                if (p[0] !== source[at] || p[1] !== source[at + 1] || p[2] !== source[at + 2]) {
                  badRows.add(y);
                  badColumns.add(x);
                }
              }
            }
          }
        }
        if (badRows.size > 0) {
          faults.push(`${c.name}: ${badRows.size} game rows and ${badColumns.size} columns are not ${s} x ${s} device ` +
                      `pixels of their colour (rows ${[...badRows].slice(0, 8).join(' ')} ...)`);
        }
      } finally {
        await context.close();
      }
    }
    check(faults.length === 0, faults.join('\n'));
  });

  test('a_landscape_phone_gets_usable_keys_or_is_told_to_turn', async () => {
    const site = await env.site('site-probe');
    const phone = {isMobile: true, hasTouch: true};
    const cases = [
      // No layout gives 1.5 CSS px a game pixel: the sharpest largest one, and the advice to turn.
      {name: '667 x 375 at 2', options: {...phone, viewport: {width: 667, height: 375}, deviceScaleFactor: 2},
       scale: 1, turn: true},
      // Whole device pixels would give 1 (keys 26 px tall); 1.5 fits.
      {name: '900 x 450 at 1', options: {...phone, viewport: {width: 900, height: 450}, deviceScaleFactor: 1},
       atLeast: 1.5, turn: true},
      // Upright, 4 device pixels a game pixel (37.8 CSS px keys) stay.
      {name: 'Pixel 5 upright', options: {...devices['Pixel 5']}, scale: 4 / 2.75, turn: false},
    ];
    const faults = [];
    for (const c of cases) {
      const context = await (await env.browser()).newContext(c.options);
      try {
        const page = await openGame(context, site.url + '?nosw');
        const r = await canvasRect(page);
        const scale = r.width / 240;
        if (c.scale !== undefined && Math.abs(scale - c.scale) > 0.01) faults.push(`${c.name}: scale ${scale}, not ${c.scale}`);
        if (c.atLeast !== undefined && scale < c.atLeast - 0.001) {
          faults.push(`${c.name}: scale ${scale.toFixed(3)}: the soft keys are ${(26 * scale).toFixed(1)} CSS px tall`);
        }
        if (r.bottom > r.innerHeight + 0.01 || r.right > r.innerWidth + 0.01 || r.left < -0.01 || r.top < -0.01) {
          faults.push(`${c.name}: the picture does not fit: ${JSON.stringify(r)}`);
        }
        const told = await page.getByText(/turn|rotate/i).filter({visible: true}).count().catch(() => 0);
        if ((told > 0) !== c.turn) faults.push(`${c.name}: ${c.turn ? 'not told' : 'told'} to turn the phone`);
      } finally {
        await context.close();
      }
    }
    check(faults.length === 0, faults.join('\n'));
  });

  test('a_screen_reader_gets_buttons_and_hears_stage_ends', async () => {
    const site = await env.site('site-probe');
    const context = await (await env.browser()).newContext({viewport: {width: 480, height: 588}});
    try {
      const page = await openGame(context, site.url + '?nosw');
      for (const name of [/^new game$/i, /^about/i, /^exit/i, /sound|mute/i]) {
        check(await page.getByRole('button', {name}).count() === 1, `no button named ${name}`);
      }
      // As a screen reader or the keyboard presses them.
      await page.getByRole('button', {name: /^about/i}).focus();
      await page.keyboard.press('Enter');
      await waitFor('About by its button', () => aboutOpen(page));
      await page.keyboard.press('Escape');
      await waitFor('the box to close', async () => !(await aboutOpen(page)));
      const live = page.locator('[aria-live="polite"]');
      check(await live.count() >= 1, 'no polite live region');
      const heard = () => page.evaluate(() =>
        Array.from(document.querySelectorAll('[aria-live="polite"]')).map((e) => e.textContent).join(' '));
      await page.getByRole('button', {name: /^new game$/i}).focus();
      await page.keyboard.press('Enter');
      await waitFor('the game', async () => ((await field(page, 'flags')) & 1) === 0);
      await idle(page);
      await setField(page, 'score', 321);
      await setField(page, 'flags', (await field(page, 'flags')) | PF_STAGE_CLEAR);
      const time = await field(page, 'timeLeft');
      await waitFor('the stage clear to be told', async () => {
        const text = await heard();
        return /stage 1/i.test(text) && /321/.test(text) && new RegExp(`\\b${time}\\b`).test(text);
      });
      await waitFor('stage 2', async () => (await field(page, 'stage')) === 2, 20000);
      await idle(page);
      await endGameWith(page, 654);
      await waitFor('the game over to be told', async () => {
        const text = await heard();
        return /game over/i.test(text) && /stage 2/i.test(text) && /654/.test(text);
      });
    } finally {
      await context.close();
    }
  });

  test('sound_comes_back_after_an_interruption', async () => {
    const site = await env.site('site-probe');
    const browser = await env.browser();
    // An audio context the test can interrupt as a phone does (iOS leaves it
    // "interrupted"), and whose resuming can be made to fail; and a page
    // whose visibility the test sets.
    const init = () => {
      const Real = window.AudioContext;
      const made = [];
      class TestContext extends Real {
        constructor(...args) {
          super(...args);
          this.interrupted = false;
          made.push(this);
        }
        get state() { return this.interrupted ? 'interrupted' : super.state; }
        resume() {
          if (window.audioTest.resumeFails) return Promise.reject(new DOMException('no', 'InvalidStateError'));
          this.interrupted = false;
          return super.resume();
        }
      }
      window.AudioContext = TestContext;
      let hidden = false;
      Object.defineProperty(document, 'visibilityState', {get: () => (hidden ? 'hidden' : 'visible')});
      Object.defineProperty(document, 'hidden', {get: () => hidden});
      window.audioTest = {
        made, resumeFails: false,
        async interrupt() {
          const c = made[made.length - 1];
          await Real.prototype.suspend.call(c);
          c.interrupted = true;
          c.dispatchEvent(new Event('statechange'));
        },
        setHidden(on) {
          hidden = on;
          document.dispatchEvent(new Event('visibilitychange'));
        },
      };
    };
    const cases = [
      {name: 'the page shown again', resumeFails: false, contexts: 1},
      {name: 'a context that will not resume', resumeFails: true, contexts: 2},
    ];
    const faults = [];
    for (const c of cases) {
      const context = await browser.newContext({...devices['Pixel 5']});
      try {
        await context.addInitScript(init);
        const page = await openGame(context, site.url + '?nosw');
        await waitFor('the sound to run', () => page.evaluate(() => window.tindaraAudio.state() === 'running'));
        await page.evaluate(async (fails) => {
          window.audioTest.resumeFails = fails;
          await window.audioTest.interrupt();
          window.audioTest.setHidden(true);
          window.audioTest.setHidden(false);
        }, c.resumeFails);
        const back = await waitFor(`the sound after ${c.name}`, () => page.evaluate(() =>
          window.tindaraAudio.state() === 'running' && window.audioTest.made.length), 8000).catch(() => 0);
        if (!back) {
          faults.push(`${c.name}: the sound stays ${await page.evaluate(() => window.tindaraAudio.state())}`);
          continue;
        }
        if (back !== c.contexts) faults.push(`${c.name}: ${back} audio contexts made, not ${c.contexts}`);
        // A sound played now is heard: the tap that selects a card, once the
        // sounds are converted.
        await startGame(page);
        await waitFor('the sounds to be converted', () => page.evaluate(() => window.tindaraAudio.framesToConvert() === 0));
        const before = await page.evaluate(() => window.tindaraAudio.soundedFrames());
        await click(page, ...cellMiddle(2, 3));
        const heard = await waitFor('a sound after it', () => page.evaluate((b) =>
          window.tindaraAudio.soundedFrames() > b, before), 8000).catch(() => false);
        if (!heard) faults.push(`${c.name}: nothing was heard after it`);
      } finally {
        await context.close();
      }
    }
    check(faults.length === 0, faults.join('\n'));
  });
}
