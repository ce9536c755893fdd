// Every game a replay, in the page (run by run.mjs):
//  - the replay files of tests/replays (games recorded on the desktop in real
//    time) play through the page's replay build to their digests, frame for
//    frame: a replay made on x86-64 plays the same in WebAssembly;
//  - a game played in the page in real time is kept; the headless runner
//    verifies its score and plays it to the same digests as the page's
//    replay build; "Share this game" gives a link, which a fresh browser
//    opens and plays (paused, at 4x) to the same score, then offers Play;
//  - a damaged link says so in plain words and leaves the ordinary game;
//  - a replay file chosen (or dropped) on the page plays.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {storedBest} from './records.mjs';

const PF_TITLE = 0x001;
const PF_TIME_UP = 0x200;
const FIELD = {flags: 0, score: 1, stage: 3};

function base64Url(bytes) {
  return Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The stage and score a replay's header claims (docs/replay-format.md).
function header(bytes) {
  const at = 13 + bytes[12];
  const view = Buffer.from(bytes);
  return {frames: view.readUInt32LE(at + 2), stage: view.readUInt16LE(at + 6), score: view.readUInt32LE(at + 8)};
}

export function sharingTests({test, check, waitFor, site, replaySite, browser: launch, root}) {
  const replayDir = path.join(root, 'tests/replays');
  const headless = process.env.TINDARA_HEADLESS || path.join(root, 'build/shell/headless/tindara-headless');
  const fixture = path.join(replayDir, 'desktop_game.tindara-replay');

  async function openPage(context, url) {
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.goto(url);
    await page.waitForFunction(() => window.tindara && window.tindara.stats.entries > 2, null, {timeout: 15000});
    return page;
  }
  const field = (page, which) => page.evaluate((w) => window.tindara.call('WebProbeField', [w]), which);
  const watchState = (page) => page.evaluate(() => window.tindara.call('WebWatchState'));
  const watchFrame = (page) => page.evaluate(() => window.tindara.game._WebWatchFrame());

  async function clickScreen(page, x, y) {
    const r = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return {left: b.left, top: b.top, width: b.width, height: b.height};
    });
    await page.mouse.click(r.left + (x + 0.5) * r.width / 240, r.top + (y + 0.5) * r.height / 294);
  }

  // Plays a replay file in the replay build; its digest lines.
  async function playFile(browser, bytes) {
    const page = await browser.newPage({viewport: {width: 480, height: 588}});
    try {
      await page.goto((await replaySite()).url + '?nosw');
      await page.waitForFunction(() => window.tindaraReplay !== undefined, null, {timeout: 15000});
      const taken = await page.evaluate((b) => window.tindaraReplay.watch(new Uint8Array(b)), Array.from(bytes));
      check(taken, 'the replay build refused the replay');
      const lines = await page.evaluate((n) => window.tindaraReplay.runTo(n), header(bytes).frames);
      const canvas = await page.evaluate(() => window.tindaraReplay.result());
      check(canvas.mismatches === 0, `the canvas differed from the picture in ${canvas.mismatches} frames`);
      return lines;
    } finally {
      await page.close();
    }
  }

  function compareDigests(what, lines, expected) {
    for (let k = 0; k < Math.max(lines.length, expected.length); ++k) {
      check(lines[k] === expected[k], `${what}: frames differ from line ${k}\n  expected: ${expected[k]}\n  got:      ${lines[k]}`);
    }
  }

  for (const file of fs.readdirSync(replayDir).filter((f) => f.endsWith('.tindara-replay')).sort()) {
    test(`replay_file_${path.basename(file, '.tindara-replay')}`, async () => {
      const bytes = fs.readFileSync(path.join(replayDir, file));
      const expected = fs.readFileSync(path.join(replayDir, file.replace(/\.tindara-replay$/, '.digest')), 'utf8')
        .trimEnd().split('\n');
      compareDigests(file, await playFile(await launch(), bytes), expected);
    });
  }

  // The game played in the page, kept for the tests after it.
  let played = null;

  test('a_game_played_in_the_page_is_kept_and_plays_the_same_headless', async () => {
    const browser = await launch();
    const context = await browser.newContext({viewport: {width: 480, height: 700}, acceptDownloads: true});
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: (await site()).url});
    try {
      const page = await openPage(context, (await site()).url + '?nosw&noshare');
      await clickScreen(page, 18, 281);  // New
      await waitFor('a game', async () => ((await field(page, FIELD.flags)) & PF_TITLE) === 0);
      // Ten seconds of taps on neighbouring cards, the keyboard's Enter among
      // them; then the clock ends the game.
      for (let i = 0; i < 40; ++i) {
        const col = (i * 5) % 7;
        const row = (i * 3) % 8;
        await clickScreen(page, 4 + 24 * col + 12, 4 + 32 * row + 16);
        await page.waitForTimeout(60);
        await clickScreen(page, 4 + 24 * (col + 1) + 12, 4 + 32 * row + 16);
        await page.waitForTimeout(180);
      }
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      let over = null;
      await waitFor('the game over', async () => {
        const flags = await field(page, FIELD.flags);
        if ((flags & PF_TIME_UP) !== 0 && over === null) {
          over = {score: (await field(page, FIELD.score)) >>> 0, stage: await field(page, FIELD.stage)};
        }
        return over !== null;
      }, 200000);
      await waitFor('Share this game', () => page.isVisible('#replay-share'), 20000);
      const bytes = await page.evaluate(() => Array.from(window.tindara.replays.lastGame()));
      const claimed = header(bytes);
      check(claimed.score === over.score && claimed.stage === over.stage,
            `the replay claims stage ${claimed.stage} score ${claimed.score}, the game ended at ` +
            `stage ${over.stage} score ${over.score}`);
      // The link it shares.
      await page.click('#replay-share');
      await waitFor('the link copied', () => page.evaluate(() => window.tindara.replays.shared &&
                                                                window.tindara.replays.shared.way !== ''));
      const stats = await page.evaluate(() => window.tindara.replays.shared);
      check(stats.way === 'clipboard', `the link went by ${stats.way}`);
      const link = await page.evaluate(() => navigator.clipboard.readText());
      check(link.endsWith('#replay=' + base64Url(bytes)), 'the link does not hold the game\'s replay');
      check(link.startsWith((await site()).url) && link.includes('#replay='), `not a link to the page: ${link}`);
      // Too long for a link, it is offered as a file.
      await page.evaluate(() => { window.tindara.options.linkLimit = 100; });
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#replay-share')]);
      check(download.suggestedFilename() === `tindara-${over.score}.tindara-replay`,
            `the file is named ${download.suggestedFilename()}`);
      const saved = fs.readFileSync(await download.path());
      check(Buffer.compare(saved, Buffer.from(bytes)) === 0, 'the file offered is not the game\'s replay');
      check(page.errors.length === 0, `page error: ${page.errors[0]}`);
      played = {bytes, link, over};
      console.log(`       the page's game: stage ${over.stage}, score ${over.score}, ${claimed.frames} frames, ` +
                  `${bytes.length} bytes, a link of ${link.length} characters`);

      // The headless runner agrees, frame for frame with the page's replay build.
      const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tindara-sharing-'));
      try {
        const file = path.join(work, 'page.tindara-replay');
        fs.writeFileSync(file, Buffer.from(bytes));
        const verdict = execFileSync(headless, ['--verify', file], {encoding: 'utf8'});
        check(verdict.includes(`with score ${over.score} after`), `--verify: ${verdict}`);
        execFileSync(headless, ['--replay', file, '--digest', path.join(work, 'headless.digest')]);
        const expected = fs.readFileSync(path.join(work, 'headless.digest'), 'utf8').trimEnd().split('\n');
        compareDigests('the page\'s game', await playFile(browser, bytes), expected);
      } finally {
        fs.rmSync(work, {recursive: true, force: true});
      }
    } finally {
      await context.close();
    }
  });

  test('a_shared_link_plays_in_a_fresh_browser_to_the_same_score', async () => {
    // The page's own game when the test before made one, else the desktop's.
    const bytes = played ? played.bytes : Array.from(fs.readFileSync(fixture));
    const link = played ? played.link : (await site()).url + '#replay=' + base64Url(bytes);
    const claimed = header(bytes);
    const browser = await launch();
    const context = await browser.newContext({viewport: {width: 480, height: 700}});
    try {
      const page = await openPage(context, link.replace('#', '?nosw#'));
      await waitFor('watching', async () => (await watchState(page)) === 1);
      check(((await field(page, FIELD.flags)) & PF_TITLE) === 0 || (await watchFrame(page)) < 5,
            'the shared game is not shown');
      const caption = await page.textContent('#replay-caption');
      check(/Watching/.test(caption), `the page does not say it is watching: ${caption}`);
      // A tap on the picture pauses: no frame comes; Space plays on.
      await clickScreen(page, 100, 100);
      await page.waitForTimeout(300);
      const pausedAt = await watchFrame(page);
      await page.waitForTimeout(1000);
      check((await watchFrame(page)) === pausedAt, 'frames went on while paused');
      check(/paused/.test(await page.textContent('#replay-caption')), 'the caption does not say paused');
      await page.keyboard.press(' ');
      await page.waitForTimeout(1000);
      const normal = (await watchFrame(page)) - pausedAt;
      await page.keyboard.press('f');
      const before = await watchFrame(page);
      await page.waitForTimeout(1000);
      const fast = (await watchFrame(page)) - before;
      check(normal >= 40 && fast >= normal * 2.5, `${normal} frames a second at 1x, ${fast} at 4x`);
      let over = null;
      await waitFor('the game over watched', async () => {
        if (over === null && ((await field(page, FIELD.flags)) & PF_TIME_UP) !== 0) {
          over = {score: (await field(page, FIELD.score)) >>> 0, stage: await field(page, FIELD.stage)};
        }
        return (await watchState(page)) === 2;
      }, claimed.frames * 16 / 2 + 60000);
      check(over !== null && over.score === claimed.score && over.stage === claimed.stage,
            `the link's game ended at ${JSON.stringify(over)}, its replay claims ${JSON.stringify(claimed)}`);
      check(await page.isVisible('#replay-play'), 'no Play after the game watched');
      await page.click('#replay-play');
      await waitFor('the player\'s own title', async () => (await watchState(page)) === 0);
      check(await page.evaluate(() => location.hash) === '', 'the replay stays in the address');
      await clickScreen(page, 18, 281);
      await waitFor('a game of one\'s own', async () => ((await field(page, FIELD.flags)) & PF_TITLE) === 0);
      check(page.errors.length === 0, `page error: ${page.errors[0]}`);
    } finally {
      await context.close();
    }
  });

  test('a_damaged_link_says_so_and_leaves_the_game', async () => {
    const bytes = Buffer.from(fs.readFileSync(fixture));
    bytes[bytes.length >> 1] ^= 0x40;
    const browser = await launch();
    const context = await browser.newContext({viewport: {width: 480, height: 700}});
    try {
      for (const [what, fragment, says] of [
        ['a byte changed', base64Url(bytes), /damaged: its check word does not match/],
        ['cut short', base64Url(bytes).slice(0, 300), /does not hold a game Tindara can play/],
        ['no replay at all', 'hello-world', /does not hold a game Tindara can play/],
        ['not base64', '%%%', /does not hold a game Tindara can play: it is damaged/],
      ]) {
        const page = await openPage(context, (await site()).url + '?nosw#replay=' + fragment);
        await waitFor(`the message for ${what}`, () => page.isVisible('#messages'));
        const note = await page.textContent('#messages');
        check(says.test(note), `${what}: the page said "${note}"`);
        check((await watchState(page)) === 0, `${what}: the page watches something`);
        check(await page.evaluate(() => location.hash) === '', `${what}: the broken replay stays in the address`);
        await clickScreen(page, 18, 281);
        await waitFor(`${what}: the ordinary game`, async () => ((await field(page, FIELD.flags)) & PF_TITLE) === 0);
        check(page.errors.length === 0, `${what}: page error: ${page.errors[0]}`);
        await page.close();
      }
    } finally {
      await context.close();
    }
  });

  // A fresh page that watches the fixture, chosen with "Open a replay".
  async function watchFixture(context) {
    const page = await openPage(context, (await site()).url + '?nosw');
    await page.setInputFiles('#replay-file', fixture);
    await waitFor('watching the file', async () => (await watchState(page)) === 1);
    return page;
  }

  test('a_replay_file_chosen_on_the_page_plays', async () => {
    const browser = await launch();
    const context = await browser.newContext({viewport: {width: 480, height: 700}});
    try {
      const page = await watchFixture(context);
      check(/desktop_game\.tindara-replay/.test(await page.textContent('#replay-caption')), 'the file is not named');
      await page.keyboard.press('Escape');
      await waitFor('the end of watching', async () => (await watchState(page)) === 0);
      // A file that is no replay: said, and the game goes on.
      await page.setInputFiles('#replay-file', {name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('hi')});
      await waitFor('the message', () => page.isVisible('#messages'));
      check(/notes\.txt does not hold a game Tindara can play/.test(await page.textContent('#messages')),
            `said: ${await page.textContent('#messages')}`);
      check((await watchState(page)) === 0, 'a text file is watched');
      check(page.errors.length === 0, `page error: ${page.errors[0]}`);
    } finally {
      await context.close();
    }
  });

  // The page keeps a record the moment a game over makes one; a watched
  // game's record is somebody else's (the fixture ends on 190, above the
  // default best of 100).
  test('a_watched_game_over_stores_no_record', async () => {
    const claimed = header(fs.readFileSync(fixture));
    check(claimed.score > 100, `the fixture scores ${claimed.score}, no record over the default`);
    const browser = await launch();
    const context = await browser.newContext({viewport: {width: 480, height: 700}});
    try {
      const page = await watchFixture(context);
      await page.keyboard.press('f');
      await waitFor('the game over watched', async () => ((await field(page, FIELD.flags)) & PF_TIME_UP) !== 0,
                    claimed.frames * 16 / 3 + 60000);
      await page.waitForTimeout(500);
      await page.evaluate(() => window.tindara.idle());
      const during = await storedBest(page);
      check(during === null || during === 100, `the watched game over stored ${during}`);
      await waitFor('the end of the game watched', async () => (await watchState(page)) === 2, 30000);
      await page.click('#replay-play');
      await waitFor('the player\'s own title', async () => (await watchState(page)) === 0);
      await page.evaluate(() => window.tindara.idle());
      const after = await storedBest(page);
      check(after === null || after === 100, `after the watching the page holds ${after}`);
      check(page.errors.length === 0, `page error: ${page.errors[0]}`);
    } finally {
      await context.close();
    }
  });
}
