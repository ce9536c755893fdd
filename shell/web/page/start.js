// Start-up, with the parts above. What can overlap does: the wasm is
// compiled as it arrives and the database opened from the page's first
// script (index.html), while the scripts load; the game starts as soon as
// the module is there, its first read of the best score waiting for the
// database (host_seam.cpp); the recordings come after the first frame.
function start() {
  const page = makePage();
  // The parts of a test page (tests/web), loaded before this script, see
  // the page before anything starts.
  for (const part of window.tindaraParts || []) part(page);
  window.tindara = page;

  if (location.protocol === 'file:') {
    page.say('Tindara must be served by a web server to run, not opened as a file: serve its folder ' +
             '(tools/dev.sh web in the source folder, or python3 -m http.server in this one) and open ' +
             'the address it gives.', true);
    document.documentElement.dataset.tindara = 'failed';
    return;
  }

  const screen = startScreen(page);
  const storage = startStorage(page);
  const controls = startControls(page);
  const updates = startUpdates(page);
  startInput(page);
  startPads(page);
  startAwake(page);
  const sounds = startSounds(page);
  const replays = startReplays(page);
  const ended = document.getElementById('ended');
  document.getElementById('again').addEventListener('click', () => updates.again());
  page.on('status', ({now}) => { if (now.state === 'ended') ended.hidden = false; });

  // Begun by the page's first script; where streaming fails (a server that
  // does not send application/wasm), compiled from the bytes.
  const early = window.tindaraEarly && window.tindaraEarly.wasm;
  const compiled = (early || Promise.reject(new Error('no streaming')))
    .catch(() => fetch('tindara.wasm', {credentials: 'same-origin'}).then((r) => r.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes)));
  compiled.then(() => performance.mark('tindara-wasm-compiled'), () => {});
  storage.loaded.then(() => performance.mark('tindara-storage-read'));
  // The loader (tindara.js) is the last script of the page.
  const loader = new Promise((resolve) => {
    if (typeof createTindara === 'function') resolve();
    else document.addEventListener('DOMContentLoaded', resolve);
  });

  const failed = (error) => {
    if (error) console.error(error);
    document.documentElement.dataset.tindara = 'failed';
    page.say('Tindara could not start in this browser.', true);
  };

  loader.then(() => performance.mark('tindara-loader-ready')).then(() => createTindara({
    tindaraShow: screen.show,
    tindaraSay: (text) => page.say('Tindara: ' + text + '.'),
    tindaraCommand: (command) => page.takesCommand(command),
    tindaraStorage: storage,
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(failed);
      return {};
    },
  })).then(async (module) => {
    page.game = module;
    performance.mark('tindara-module-ready');
    storage.mount();
    page.emit('ready');
    if (!page.options.autostart) return;
    sounds.hold();
    if (controls.startMuted()) page.call('WebSetMuted', [1]);
    const watch = await replays.beforeStart();
    const started = await page.call('WebStart', [watch]);
    page.on('first-frame', () => { document.documentElement.dataset.tindara = 'playing'; });
    startTimer(page);
    if (!started) {
      page.say('The game could not be started: About and Exit still work.', true);
      document.documentElement.dataset.tindara = 'playing';
    }
    updates.start();
    page.emit('started');
  }, failed);
}

start();
