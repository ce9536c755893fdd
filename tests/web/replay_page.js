// The replay build's stepping (site-replay/ only), for tests/web/replays.mjs:
// the page on the headless runner's virtual clock, started and stepped a
// frame at a time by the test, from nothing stored. Loaded before page.js,
// as a part of it; window.tindaraReplay once the module has loaded.
(window.tindaraParts = window.tindaraParts || []).push((page) => {
  Object.assign(page.options, {autostart: false, storage: false, sounds: false, readsPicture: true});
  page.on('ready', () => { window.tindaraReplay = makeReplay(); });

  function makeReplay() {
    const game = page.game;
    const call = page.call;
    const area = 240 * 268;
    let mismatches = 0;
    let firstMismatch = -1;
    let frame = 0;
    let begun = false;
    // The canvas against the presented picture, converted here on its own.
    function checkCanvas() {
      const pointer = game._WebReplayPicture();
      if (pointer === 0) return;
      const picture = game.HEAPU16.subarray(pointer >> 1, (pointer >> 1) + area);
      const shown = page.context().getImageData(0, 0, 240, 268).data;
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
        await call('WebStart', [0]);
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
      // A replay file instead of a script: its game from its start, the
      // clock and input its own. False when the game does not take it.
      async watch(bytes) {
        call('WebReplayStart', [0]);
        await page.idle();
        game.HEAPU8.set(bytes, game._WebReplayBuffer());
        if (!(await call('WebWatchOpen', [bytes.length]))) return false;
        await call('WebStart', [1]);
        return true;
      },
      result() { return {mismatches, firstMismatch, frame}; },
    };
  }
});
