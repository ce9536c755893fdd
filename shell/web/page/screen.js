// The picture and the page's layout. The canvas is the 240 x 294 screen at
// the largest whole number of device pixels a game pixel the window allows,
// laid out with a transform so that it lands on whole device pixels at any
// device pixel ratio (left/top/width in CSS pixels are rounded to 1/64 and
// miss them at ratios such as 2.75). The page's own controls go in the room
// it leaves, never over its picture.
const WIDTH = 240;
const HEIGHT = 294;  // the game area of AREA_ROWS rows and the soft-key bar
const AREA_ROWS = 268;
const KEYS_ROWS = 26;
// The room the page's controls need beside the picture, in CSS pixels.
const CONTROLS = 48;
// The soft keys are usable by touch from 36 CSS px tall (about 9.5 mm);
// below that a touch screen gets at least 1.5 CSS px a game pixel where the
// window allows it, even if that is not a whole number of device pixels.
const USABLE_KEYS = 36;
const TOUCH_SCALE = 1.5;

function startScreen(page) {
  const canvas = page.canvas;
  const controls = document.getElementById('controls');
  const turn = document.getElementById('turn');
  let ctx = null;
  let image = null;
  let firstFrame = false;

  // The game's RGBA pixels sit in wasm memory; one ImageData over them is
  // made once, and drawn only when the game says the picture changed.
  function show(heap, pointer, width, height) {
    if (ctx === null) ctx = canvas.getContext('2d', {alpha: false, willReadFrequently: page.options.readsPicture});
    if (image === null) image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
    ctx.putImageData(image, 0, 0);
    page.emit('frame-shown', performance.now());
    if (!firstFrame && page.status.state !== 'not-started') {
      // The first picture of the game's own (the title).
      firstFrame = true;
      performance.mark('tindara-first-frame');
      page.emit('first-frame');
    }
  }
  page.context = () => ctx || (ctx = canvas.getContext('2d', {alpha: false, willReadFrequently: page.options.readsPicture}));

  const touch = () => window.matchMedia('(pointer: coarse)').matches;

  // The scale of the largest picture for a window of w x h CSS px at
  // `ratio`, in CSS px a game pixel.
  function fit(w, h, ratio, onTouch) {
    const device = Math.floor(Math.min(w * ratio / WIDTH, h * ratio / HEIGHT));
    const free = Math.min(w / WIDTH, h / HEIGHT);
    if (device < 1) return free;  // below one device pixel: it fits as it can
    const whole = device / ratio;
    return onTouch && whole * KEYS_ROWS < USABLE_KEYS && free >= TOUCH_SCALE ? free : whole;
  }

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth;
    const h = window.innerHeight;
    const onTouch = touch();
    const k = fit(w, h, ratio, onTouch);
    const pw = WIDTH * k;
    const ph = HEIGHT * k;
    // The controls go where the picture leaves room, below it on an upright
    // window; where it leaves none, they are there for the keyboard and a
    // screen reader only.
    const roomBelow = h - ph >= CONTROLS;
    const roomRight = w - pw >= CONTROLS;
    const side = roomBelow && (h >= w || !roomRight) ? 'below' : roomRight ? 'right' : 'none';
    const areaW = side === 'right' ? w - CONTROLS : w;
    const areaH = side === 'below' ? h - CONTROLS : h;
    // Centred in its part of the window, on whole device pixels.
    const left = Math.floor((areaW - pw) / 2 * ratio) / ratio;
    const top = Math.floor((areaH - ph) / 2 * ratio) / ratio;
    canvas.style.transform = `translate(${left}px, ${top}px) scale(${k})`;
    const region = side === 'right'
      ? {left: left + pw, top, width: w - left - pw, height: ph, direction: 'column'}
      : {left, top: top + ph, width: pw, height: Math.max(0, h - top - ph), direction: 'row'};
    Object.assign(controls.style, {left: region.left + 'px', top: region.top + 'px', width: region.width + 'px',
                                   height: region.height + 'px', flexDirection: region.direction});
    controls.dataset.side = side;
    // On a touch screen on its side, say when turning it gives a bigger game.
    turn.hidden = !(onTouch && w > h && fit(h, w, ratio, onTouch) >= k * 1.2);
    page.layout = {scale: k, left, top, side};
    page.emit('layout', page.layout);
  }

  let ratioQuery = null;
  function watchRatio() {
    // A change of device pixel ratio (another screen, the browser's zoom).
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
    ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener('change', onRatio);
  }
  function onRatio() {
    layout();
    watchRatio();
  }

  window.addEventListener('resize', layout);
  watchRatio();
  layout();
  return {show, layout};
}
