// Pointer and key input. Mouse, touch and pen are one stylus: the first
// pointer down holds it until it lifts. Keys as web_shell.cpp takes them.
const PEN_DOWN = 0;
const PEN_MOVE = 1;
const PEN_UP = 2;
const KEYS = {ArrowLeft: 1, ArrowRight: 2, ArrowUp: 3, ArrowDown: 4, ' ': 5, Enter: 5, Escape: 6};

function startInput(page) {
  const canvas = page.canvas;

  // Client pixels to screen pixels, from the canvas's rectangle at the time.
  function toScreen(event) {
    const rect = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - rect.left) * WIDTH / rect.width),
            Math.floor((event.clientY - rect.top) * HEIGHT / rect.height)];
  }

  let pen = null;  // the pointer that holds the pen

  canvas.addEventListener('pointerdown', (event) => {
    if (pen !== null || (event.pointerType === 'mouse' && event.button !== 0)) return;
    event.preventDefault();
    canvas.focus({preventScroll: true});
    if (page.takesPointer(...toScreen(event))) return;
    pen = event.pointerId;
    page.call('WebPointer', [PEN_DOWN, ...toScreen(event)]);
    // The pen goes down first: capture throws for a pointer already gone.
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {
      // the up (or cancel) follows anyway
    }
  });

  canvas.addEventListener('pointermove', (event) => {
    if (pen !== null ? event.pointerId !== pen : event.pointerType !== 'mouse') return;
    page.call('WebPointer', [PEN_MOVE, ...toScreen(event)]);
  });

  function penUp(event, cancelled) {
    if (pen === null || event.pointerId !== pen) return;
    pen = null;
    page.call('WebPointer', cancelled ? [PEN_UP, -1, -1] : [PEN_UP, ...toScreen(event)]);
  }
  canvas.addEventListener('pointerup', (event) => penUp(event, false));
  canvas.addEventListener('pointercancel', (event) => penUp(event, true));
  canvas.addEventListener('lostpointercapture', (event) => penUp(event, true));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  window.addEventListener('keydown', (event) => {
    if (page.status.state === 'not-started' || !page.options.autostart || event.altKey || event.metaKey) return;
    if (page.takesKey(event)) return;
    const key = event.key;
    if (key === 'm' || key === 'M') {
      if (!event.repeat && !event.ctrlKey) page.command(CMD_MUTE);
      return;
    }
    // Space and Enter on one of the page's buttons are that button's.
    if ((key === ' ' || key === 'Enter') && event.target instanceof Element && event.target.closest('button')) return;
    if (event.ctrlKey) {
      if (key === 'a' || key === 'A') {
        event.preventDefault();
        if (!event.repeat) page.command(CMD_ABOUT);
      }
      return;
    }
    if (KEYS[key] !== undefined) {
      event.preventDefault();
      page.call('WebKey', [KEYS[key], event.repeat ? 1 : 0]);
    } else if (key === 'F2') {
      event.preventDefault();
      if (!event.repeat) page.command(CMD_NEW);
    }
  });
}
