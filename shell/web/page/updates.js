// New versions. The service worker (sw.js) keeps one whole build for
// offline play; when a new build is served it caches it whole and takes
// over. This page goes on with the files it has loaded: it says "A new
// version is ready: reload" while no game runs, and loads it at the next
// New (the new version then starts the game) or reload. A running game
// never has its files swapped under it.
function startUpdates(page) {
  const notice = document.getElementById('update');
  const THEN = 'tindara-after-update';
  let registration = null;
  let controlled = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
  let ready = false;  // a newer worker than this page's has taken over
  let taking = false;

  const betweenGames = () => ['not-started', 'title', 'game-over', 'ended'].includes(page.status.state);
  const showNotice = () => { notice.hidden = !(ready && betweenGames()); };

  async function take(then) {
    if (!ready || taking) return;
    taking = true;
    try {
      sessionStorage.setItem(THEN, then);
    } catch (e) {
      // New is then only a reload
    }
    await page.storage.settled();
    location.reload();
  }

  if (navigator.serviceWorker) {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      // The first worker of a first visit takes the page over: no news.
      if (controlled) {
        ready = true;
        showNotice();
      }
      controlled = true;
    });
  }

  // Between games, look for a new version now and then.
  let lastCheck = performance.now();
  const check = () => {
    if (registration && !ready && betweenGames()) {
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

  // New with a new version ready: the new version starts the game.
  page.takeCommand((command) => {
    if (command !== CMD_NEW || !ready) return false;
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
      // Offline, registering fails (the worker's script is checked); the
      // registration there is used all the same.
      navigator.serviceWorker.register('sw.js').catch(() => navigator.serviceWorker.getRegistration())
        .then((reg) => { registration = reg || null; }, () => { /* plays online only */ });
    },
    // Exit's "Play again".
    again() {
      location.reload();
    },
  };
}
