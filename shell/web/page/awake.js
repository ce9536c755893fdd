// The screen kept awake during play. While a game is played and the page is
// in view, the page holds a screen wake lock: not on the title, not after the
// game is over or the game has ended, not while hidden (the browser lets go
// of it then, and it is taken again when the page is back). A browser
// without it, or one that refuses it, plays on.
function startAwake(page) {
  if (!navigator.wakeLock) return;
  let sentinel = null;
  let asking = false;
  let playing = false;

  async function follow() {
    const want = playing && !document.hidden;
    if (want && sentinel === null && !asking) {
      asking = true;
      let taken = null;
      try {
        taken = await navigator.wakeLock.request('screen');
      } catch (e) {
        taken = null;  // refused (battery saver, a policy): play on without it
      }
      asking = false;
      if (taken === null) return;
      sentinel = taken;
      taken.addEventListener('release', () => {
        if (sentinel === taken) sentinel = null;
      });
      follow();  // the game may have ended while the browser answered
    } else if (!want && sentinel !== null) {
      const held = sentinel;
      sentinel = null;
      try {
        await held.release();
      } catch (e) {
        // already let go
      }
    }
  }

  page.on('status', ({now}) => {
    // A stage clear and the about box count as play.
    const nowPlaying = now.state === 'playing' || now.state === 'stage-clear';
    if (nowPlaying !== playing) {
      playing = nowPlaying;
      follow();
    }
  });
  document.addEventListener('visibilitychange', follow);
}
