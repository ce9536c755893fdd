// The picture and the page's layout. The canvas is the 240 x 294 screen,
// laid out with a transform so that it lands on whole device pixels at any
// device pixel ratio (left/top/width in CSS pixels are rounded to 1/64 and
// miss them at ratios such as 2.75); the page's own controls take a strip
// beside it, never its picture.
const WIDTH = 240;
const HEIGHT = 294;  // the game area of 268 rows and the soft-key bar
const KEYS_ROWS = 26;
// Room for the page's controls beside the picture, in CSS pixels.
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

  // The largest picture for a window of w x h CSS px at `ratio`, with the
  // controls below it or to its right: its scale in CSS px a game pixel and
  // where the controls go.
  function fit(w, h, ratio, onTouch) {
    const sides = [{side: 'below', w, h: h - CONTROLS}, {side: 'right', w: w - CONTROLS, h}];
    let whole = null;
    let any = null;
    for (const s of sides) {
      const device = Math.floor(Math.min(s.w * ratio / WIDTH, s.h * ratio / HEIGHT));
      const free = Math.min(s.w / WIDTH, s.h / HEIGHT);
      const prefer = (a, b) => a === null || b.scale > a.scale + 1e-9 ||
                               (Math.abs(b.scale - a.scale) < 1e-9 && (b.side === 'below') === (h >= w));
      if (device >= 1 && prefer(whole, {scale: device / ratio, side: s.side})) whole = {...s, scale: device / ratio};
      if (prefer(any, {scale: free, side: s.side})) any = {...s, scale: free};
    }
    if (whole === null) return any;  // below one device pixel: it fits as it can
    if (onTouch && whole.scale * KEYS_ROWS < USABLE_KEYS && any.scale >= TOUCH_SCALE) return any;
    return whole;
  }

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth;
    const h = window.innerHeight;
    const onTouch = touch();
    const best = fit(w, h, ratio, onTouch);
    const k = best.scale;
    // Centred in its part of the window, on whole device pixels.
    const left = Math.floor((best.w - WIDTH * k) / 2 * ratio) / ratio;
    const top = Math.floor((best.h - HEIGHT * k) / 2 * ratio) / ratio;
    Object.assign(canvas.style, {transform: `translate(${left}px, ${top}px) scale(${k})`});
    const right = left + WIDTH * k;
    const bottom = top + HEIGHT * k;
    const region = best.side === 'below'
      ? {left, top: bottom, width: WIDTH * k, height: h - bottom, direction: 'row'}
      : {left: right, top, width: w - right, height: HEIGHT * k, direction: 'column'};
    Object.assign(controls.style, {left: region.left + 'px', top: region.top + 'px', width: region.width + 'px',
                                   height: region.height + 'px', flexDirection: region.direction});
    controls.dataset.side = best.side;
    // On a touch screen on its side, say when turning it gives a bigger game.
    const upright = fit(Math.min(w, h), Math.max(w, h), ratio, onTouch);
    turn.hidden = !(onTouch && w > h && upright.scale >= k * 1.2);
    page.layout = {scale: k, left, top, side: best.side};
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
