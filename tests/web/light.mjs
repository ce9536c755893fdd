// What the players' page carries and when: the game and nothing of the
// tests, and the recordings apart from what the first frame waits for.
import fs from 'node:fs';
import path from 'node:path';
import {cellMiddle, check, click, openGame, root, startGame, waitFor} from './common.mjs';

export function define(test, env) {
  test('the_players_page_holds_the_game_and_nothing_of_the_tests', async () => {
    const site = env.build('site');
    const files = fs.readdirSync(site);
    for (const name of ['probe.js', 'replay_page.js']) check(!files.includes(name), `site/ holds ${name}`);
    const wasm = fs.readFileSync(path.join(site, 'tindara.wasm'));
    const exports = WebAssembly.Module.exports(new WebAssembly.Module(wasm)).map((e) => e.name);
    const testing = exports.filter((name) => /Probe|Replay|GameField/.test(name));
    check(testing.length === 0, `the players' wasm exports ${testing.join(', ')}`);
    const scripts = ['page.js', 'tindara.js'].map((f) => fs.readFileSync(path.join(site, f), 'utf8')).join('\n');
    for (const word of ['tindaraReplay', 'WebProbe', 'WebGameField', 'makeReplay']) {
      check(!scripts.includes(word), `the players' scripts mention ${word}`);
    }
    // No recording's samples are in the wasm: a stretch from the middle of
    // the longest is not there.
    const tune = fs.readFileSync(path.join(root, 'assets/sounds/stage_clear.wav'));
    const stretch = tune.subarray(tune.length / 2, tune.length / 2 + 64);
    check(wasm.indexOf(stretch) < 0, 'the wasm holds the samples of stage_clear.wav');
  });

  test('the_recordings_come_after_the_first_frame_and_are_silent_until_then', async () => {
    const site = await env.site('site-probe');
    const context = await (await env.browser()).newContext({viewport: {width: 480, height: 588}});
    try {
      // The recordings are held at the server until the test lets them go.
      let release = null;
      const held = new Promise((resolve) => { release = resolve; });
      await context.route('**/sounds-*.bin', async (route) => {
        await held;
        await route.continue();
      });
      const page = await openGame(context, site.url + '?nosw');
      await startGame(page);
      const heard = () => page.evaluate(() => window.tindaraAudio.soundedFrames());
      // A sound asked for before they are there plays silence; the game goes on.
      await click(page, ...cellMiddle(1, 1));
      await waitFor('the tap to select', () => page.evaluate(() => window.tindara.call('WebProbeField', [4])
        .then((s) => s === (1 | 1 << 8))));
      const ticks = await page.evaluate(() => window.tindara.stats.entries);
      await waitFor('frames to go on', async () => (await page.evaluate(() => window.tindara.stats.entries)) > ticks + 30);
      check(await heard() === 0, `${await heard()} frames were heard before the recordings came`);
      release();
      await waitFor('the recordings', () => page.evaluate(() => window.tindara.sounds === 'ready'));
      const timing = await page.evaluate(() => {
        const first = performance.getEntriesByName('tindara-first-frame')[0].startTime;
        const sounds = performance.getEntriesByType('resource').find((e) => /sounds-.*\.bin$/.test(e.name));
        return {first, fetched: sounds ? sounds.fetchStart : -1};
      });
      check(timing.fetched >= timing.first, `the recordings were asked for at ${timing.fetched} ms, before the first ` +
                                            `frame at ${timing.first} ms`);
      await waitFor('a sound to be heard once they are there', async () => {
        await click(page, ...cellMiddle(1, 1));
        return (await heard()) > 0;
      });
    } finally {
      await context.close();
    }
  });
}
