// The best score's storage: an IndexedDB database named after the game's
// folder (/tindara), in the layout Emscripten's IDBFS gave it, so scores
// stored by earlier versions are read: store FILE_DATA, an entry
// {timestamp, mode, contents} for /tindara/tindara.dat.
//
// The game reads and writes its file in a folder in memory. The database is
// read while the game loads, and again before every save (the game asks
// through HostDataDirectory), so that a save keeps a higher score another tab
// stored; a save's fsync writes the file to the database, in one transaction
// that keeps whichever score is higher.
//
// A record must survive the tab closing at any moment of the game over,
// which the game only ends (and saves) 401 frames later. So as soon as the
// game holds a best score above what is stored, this tab puts it in an entry
// of its own (/tindara/tindara.dat.tab-...), at once and blindly: a put in a
// transaction committed in the same task, which no read has to come back
// for, so it is in the database even if the page goes away right after; and
// no other tab's entry is ever written over, so it can lower nothing. The
// same again on pagehide and when the page is hidden. The best stored is the
// highest of all these entries; the next load, or save, folds them into the
// file's entry.
const DATA_DIR = '/tindara';
const DEFAULT_BEST = 100;  // what the game holds with nothing stored

function startStorage(page) {
  const STORE = 'FILE_DATA';
  const FILE = DATA_DIR + '/tindara.dat';
  const TAB = FILE + '.tab-' + Date.now().toString(36) + Math.random().toString(36).slice(2, 8);
  const CHECK_BASE = 0x54494E44;
  const FILE_MODE = 0o100644;
  let db = null;
  let usable = true;   // the browser lets the page have a database
  let stored = null;   // the best score the database is known to hold
  let kept = null;     // the best this tab has put in its own entry
  let first = false;   // the game has read its file once
  let told = false;
  const writes = new Set();

  const decode = (contents) => {
    if (!contents || !ArrayBuffer.isView(contents) || contents.byteLength < 8) return null;
    const b = new DataView(contents.buffer, contents.byteOffset, 8);
    const score = b.getUint32(0, true);
    return b.getUint32(4, true) === ((CHECK_BASE - score) >>> 0) ? score : null;
  };
  const encode = (score) => {
    const bytes = new Uint8Array(8);
    const b = new DataView(bytes.buffer);
    b.setUint32(0, score, true);
    b.setUint32(4, (CHECK_BASE - score) >>> 0, true);
    return bytes;
  };
  const entry = (bytes) => ({timestamp: new Date(), mode: FILE_MODE, contents: bytes});
  const higher = (a, b) => (a === null ? b : b === null ? a : Math.max(a, b));
  const request = (r) => new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  const done = (tx) => new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new Error('aborted'));
  });

  function failed() {
    if (told) return;
    told = true;
    page.say('Your best score could not be stored in this browser.', true);
  }

  // Opened by the page's first script (index.html), which also makes the
  // store where there is none, as IDBFS did. On a first visit there is no
  // database yet: it is made once the first frame is up, or when it is first
  // needed.
  let opening = null;
  function database() {
    if (db !== null) return Promise.resolve(db);
    if (opening === null) {
      opening = window.tindaraEarly.open().then(use);
      opening.catch(refused);
    }
    return opening;
  }

  // A newer page asking for another version of the database gets it; this
  // one opens it again when it next needs it.
  function use(opened) {
    db = opened;
    db.onversionchange = () => {
      opened.close();
      db = null;
      opening = null;
    };
    return opened;
  }

  function refused() {
    usable = false;
    db = null;
    if (page.options.storage) {
      page.say('This browser does not keep data for this page, so your best score will not be kept.', true);
    }
  }

  // The file's entry and every tab's (and a temporary file an earlier
  // version left), within one transaction.
  async function entries(store) {
    const range = IDBKeyRange.bound(FILE, FILE + '\uffff');
    const [keys, values] = await Promise.all([request(store.getAllKeys(range)), request(store.getAll(range))]);
    let best = null;
    values.forEach((v) => { best = higher(best, decode(v && v.contents)); });
    const main = values[keys.indexOf(FILE)];
    return {keys, best, main: main ? main.contents : null};
  }

  // Read while the game loads (page.storage.loaded).
  async function load() {
    if (!page.options.storage) return null;
    try {
      const early = window.tindaraEarly;
      if (!early || !early.db) throw new Error('no IndexedDB');
      const existing = await early.db;
      if (existing === null) {
        page.on('first-frame', () => database().catch(() => {}));
        return null;  // nothing stored yet
      }
      use(existing);
      const found = await entries(db.transaction(STORE).objectStore(STORE));
      stored = found.best;
      if (found.keys.length > 1) fold().catch(() => {});
      return found;
    } catch (e) {
      refused();
      return null;
    }
  }

  // The tabs' entries into the file's, in one transaction.
  async function fold(local) {
    const tx = (await database()).transaction(STORE, 'readwrite');
    const store = tx.objectStore(STORE);
    const found = await entries(store);
    const best = higher(found.best, local === undefined ? null : local);
    if (best !== null && decode(found.main) !== best) store.put(entry(encode(best)), FILE);
    for (const key of found.keys) if (key !== FILE && key !== TAB) store.delete(key);
    await done(tx);
    stored = higher(stored, best);
    return best;
  }

  // This tab's entry, at once (see above).
  function keep(score) {
    if (!usable || score <= Math.max(stored === null ? DEFAULT_BEST : stored, kept === null ? 0 : kept)) return;
    if (db === null) {
      // Only while a first visit's database is still being made.
      database().then(() => keep(score), () => {});
      return;
    }
    kept = score;
    try {
      const tx = db.transaction(STORE, 'readwrite', {durability: 'strict'});
      tx.objectStore(STORE).put(entry(encode(score)), TAB);
      const written = done(tx).then(() => { stored = higher(stored, score); },
                                    () => { kept = null; failed(); });
      writes.add(written);
      written.finally(() => writes.delete(written));
      if (tx.commit) tx.commit();
    } catch (e) {
      kept = null;
      failed();
    }
  }

  // A replay watched is somebody's game: its record is not the player's.
  const record = (status) => (status.watching ? 0 : status.record);
  page.on('status', ({now}) => keep(record(now)));
  const leaving = () => {
    kept = null;  // written again: whatever was under way may not finish
    keep(record(page.status));
  };
  window.addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leaving(); });

  const readFile = () => {
    try {
      return page.game.FS.readFile(FILE);
    } catch (e) {
      return null;
    }
  };

  const storage = {
    loaded: load(),
    // Every write of this tab done (before the page goes to another version).
    settled: () => Promise.allSettled([...writes]),

    // The game's folder, as soon as the module has loaded: the file comes
    // from the database when the game first reads it (the read may still be
    // under way while the game starts); a save's fsync lands in sync().
    mount() {
      const FS = page.game.FS;
      FS.mkdir(DATA_DIR);
      if (!page.options.storage) return;
      const MEMFS = FS.filesystems.MEMFS;
      FS.mount({mount: (m) => MEMFS.mount(m), syncfs: (mount, populate, callback) => {
        storage.sync().then(() => callback(null), (e) => callback(e));
      }}, {}, DATA_DIR);
    },

    // For HostDataDirectory (host_seam.cpp): the game is about to read or
    // save its file.
    needsRefresh() {
      return page.options.storage && (!first || usable);
    },
    async refresh() {
      if (!first) {
        // The game's first read: what the load found.
        first = true;
        const found = await storage.loaded;
        if (found && found.best !== null) page.game.FS.writeFile(FILE, encode(found.best));
        else if (found && found.main) {
          page.game.FS.writeFile(FILE, new Uint8Array(found.main.buffer, found.main.byteOffset, found.main.byteLength));
        }
        return;
      }
      try {
        const found = await entries((await database()).transaction(STORE).objectStore(STORE));
        stored = higher(stored, found.best);
        const local = decode(readFile());
        if (found.best !== null && (local === null || found.best > local)) page.game.FS.writeFile(FILE, encode(found.best));
      } catch (e) {
        // the game goes on with what its folder holds
      }
    },

    // The save's fsync: the file to the database, the higher score kept.
    async sync() {
      const local = decode(readFile());
      if (local === null || !usable) return;  // kept in memory only, as the page said
      try {
        await fold(local);
      } catch (e) {
        failed();
        throw e;
      }
    },
  };
  page.storage = storage;
  return storage;
}
