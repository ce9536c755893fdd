// Game pads of the standard mapping, read at every animation frame before
// its ticks. Browsers show a pad to the page once one of its buttons has been
// pressed (and only to a page in view). Every pad counts; the stick pushed
// furthest is the one read. The game is told while anything is held (a held
// direction repeats) and once more when all is let go.
// A pad's button index, and the bit WebPad takes for it (A, B, Back, Start,
// then the d-pad's up, down, left and right).
const PAD_BUTTONS = [[0, 1], [1, 2], [8, 4], [9, 8], [12, 16], [13, 32], [14, 64], [15, 128]];
// The game lets go of a stick's direction below this lean (of 32767): the
// page tells it of the stick until then.
const PAD_STICK_RELEASE = 12000;

function startPads(page) {
  let held = false;

  function read(now) {
    let pads = [];
    try {
      pads = Array.from(navigator.getGamepads() || []);
    } catch (e) {
      return;  // not allowed here (a frame, a policy)
    }
    let buttons = 0;
    let x = 0;
    let y = 0;
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      for (const [index, bit] of PAD_BUTTONS) {
        const button = pad.buttons[index];
        if (button && (button.pressed || button.value > 0.5)) buttons |= bit;
      }
      const px = pad.axes[0] || 0;
      const py = pad.axes[1] || 0;
      if (px * px + py * py > x * x + y * y) {
        x = px;
        y = py;
      }
    }
    const stickX = Math.max(-32768, Math.min(32767, Math.round(x * 32767)));
    const stickY = Math.max(-32768, Math.min(32767, Math.round(y * 32767)));
    const nowHeld = buttons !== 0 || Math.abs(stickX) >= PAD_STICK_RELEASE || Math.abs(stickY) >= PAD_STICK_RELEASE;
    if (nowHeld || held) page.call('WebPad', [buttons, stickX, stickY, Math.floor(now) | 0]);
    held = nowHeld;
  }

  if (typeof navigator.getGamepads !== 'function') return;
  page.on('frame', ({now, busy}) => {
    // As the frame timer runs: not during an entry, not while hidden, not
    // after Exit; the replay build is stepped by its tests alone.
    if (busy || document.hidden || page.status.timerPeriod <= 0 || !page.options.autostart) return;
    if (page.status.state === 'ended') return;
    read(now);
  });
}
