// The frame timer: an accumulator on requestAnimationFrame, so that a tick
// comes every 16 ms on average whatever the display's rate; at most
// MAX_CATCH_UP in a row after a stall; a timer is a flag, not a queue, so a
// frame that fell due while an entry was suspended comes once, when it is
// done; none while the page is hidden.
const MAX_CATCH_UP = 3;

function startTimer(page) {
  let lastFrame = null;
  let owed = 0;

  function onAnimationFrame(now) {
    requestAnimationFrame(onAnimationFrame);
    // Read after every entry: nothing calls into the game while an entry is
    // suspended, not even to read.
    const period = page.status.timerPeriod;
    const busy = page.busy();
    page.emit('frame', {now, busy});
    if (period <= 0 || document.hidden) {
      lastFrame = null;
      owed = 0;
      return;
    }
    // The first frame after a start (or a pause) is due at once.
    const elapsed = lastFrame === null ? period : now - lastFrame;
    lastFrame = now;
    if (busy) {
      owed = Math.min(owed + elapsed, period);
      return;
    }
    owed += elapsed;
    let ticks = 0;
    while (owed >= period && ticks < MAX_CATCH_UP) {
      owed -= period;
      ++ticks;
    }
    if (owed >= period) owed %= period;  // a stall is not made up for
    ticks = page.ticksFor(ticks);
    for (let i = 0; i < ticks; ++i) page.call('WebTick');
  }

  document.addEventListener('visibilitychange', () => {
    // Hidden, frames stop (rAF stops too); shown again, a fresh period.
    lastFrame = null;
    owed = 0;
  });
  // The first frame after the start is due at once: it runs now, not at
  // the next animation frame, and the period runs from here.
  if (page.status.timerPeriod > 0 && !document.hidden) {
    page.call('WebTick');
    lastFrame = performance.now();
  }
  requestAnimationFrame(onAnimationFrame);
}
