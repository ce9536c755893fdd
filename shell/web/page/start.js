// Start-up, with the parts above. What can overlap does: the database is
// read and the wasm compiled (streaming, as it arrives) while the loader
// script loads, and the recordings come after the first frame.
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
  const sounds = startSounds(page);
  const ended = document.getElementById('ended');
  document.getElementById('again').addEventListener('click', () => updates.again());
  page.on('status', ({now}) => { if (now.state === 'ended') ended.hidden = false; });

  // The same request as the page's preload, so that it takes that response.
  const wasm = () => fetch('tindara.wasm', {credentials: 'same-origin'});
  const compiled = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(wasm()) : Promise.reject(new Error()))
    .catch(() => wasm().then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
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

  loader.then(() => createTindara({
    tindaraShow: screen.show,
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
    const found = await storage.loaded;
    storage.mount(found);
    performance.mark('tindara-storage-ready');
    page.emit('ready');
    if (!page.options.autostart) return;
    sounds.hold();
    if (controls.startMuted()) page.call('WebSetMuted', [1]);
    const started = await page.call('WebStart');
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
