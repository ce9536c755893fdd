// New versions. The service worker (sw.js) keeps one whole build for
// offline play and installs a new one beside it when one is served; it
// waits until this page takes it, which the page does only between games:
// it says "A new version is ready: reload" while no game runs, and takes it
// at the next New (the new version starts the game) or reload. A running
// game never has its files swapped under it.
function startUpdates(page) {
  const notice = document.getElementById('update');
  const THEN = 'tindara-after-update';
  let registration = null;
  let waiting = null;
  let taking = false;

  const betweenGames = () => ['not-started', 'title', 'game-over', 'ended'].includes(page.status.state);
  const showNotice = () => { notice.hidden = !(waiting && betweenGames()); };

  async function take(then) {
    if (!waiting || taking) return;
    taking = true;
    try {
      sessionStorage.setItem(THEN, then);
    } catch (e) {
      // New is then only a reload
    }
    await page.storage.settled();
    const changed = new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true});
      setTimeout(resolve, 3000);
    });
    waiting.postMessage('take');
    await changed;
    location.reload();
  }

  function watch(reg) {
    registration = reg;
    const found = (worker) => {
      if (!worker) return;
      const ready = () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) {
          waiting = worker;
          showNotice();
        }
      };
      worker.addEventListener('statechange', ready);
      ready();
    };
    found(reg.waiting);
    found(reg.installing);
    reg.addEventListener('updatefound', () => found(reg.installing));
  }

  // Between games, look for a new version now and then.
  let lastCheck = performance.now();
  const check = () => {
    if (registration && !waiting && betweenGames()) {
      lastCheck = performance.now();
      registration.update().catch(() => {});
    }
  };
  page.on('status', ({before, now}) => {
    if (before.state === now.state) return;
    showNotice();
    if (now.state === 'game-over' || now.state === 'ended') check();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && performance.now() - lastCheck > 3600000) check();
  });

  // New with a new version waiting: the new version starts the game.
  page.takeCommand((command) => {
    if (command !== CMD_NEW || !waiting) return false;
    take('new');
    return true;
  });
  notice.querySelector('button').addEventListener('click', () => take('reload'));

  return {
    // After the game has started: register the worker (it caches the game
    // for offline play), and do what a New that took an update asked for.
    start() {
      let then = '';
      try {
        then = sessionStorage.getItem(THEN) || '';
        sessionStorage.removeItem(THEN);
      } catch (e) {
        // nothing asked for
      }
      if (then === 'new') page.command(CMD_NEW);
      if (!('serviceWorker' in navigator) || /[?&]nosw\b/.test(location.search)) return;
      // A reload with a new version waiting takes it before any game.
      navigator.serviceWorker.getRegistration().then((reg) => {
        if (reg && reg.waiting && navigator.serviceWorker.controller && then === '' && page.status.state === 'title') {
          waiting = reg.waiting;
          take('reload');
        }
      }, () => {});
      // Offline, registering fails (the worker's script is checked); the
      // registration there is watched all the same.
      navigator.serviceWorker.register('sw.js').catch(() => navigator.serviceWorker.getRegistration())
        .then((reg) => reg && watch(reg), () => { /* plays online only */ });
    },
    // Exit's "Play again".
    again() {
      if (waiting) take('reload');
      else location.reload();
    },
  };
}
