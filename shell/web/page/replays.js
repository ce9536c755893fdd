// Replays in the page: every game is recorded by the game itself (the same
// format and code as on the desktop, shell/replay); after a game over the page
// offers "Share this game": a link to this page with the replay in its
// fragment (#replay=, base64url of the file itself: the file's own coder
// has already made it as small as it gets, so no compressing it again), sent
// with the Web Share API where there is one, else copied to the clipboard;
// a game too long for a link is offered as a file. A link with a replay,
// a replay file dropped on the page or chosen ("Open a replay") plays in
// the page: a tap on the picture or Space pauses, 4x (or Right, F) runs it
// four times as fast, Play (or Escape) ends it for a game of one's own.
// The part takes the keys, the taps on the picture and the frame timer's
// ticks while a replay is watched.
// Past this a link is offered as a file: links this long still open from
// most places that carry links, and a game this long is over ten minutes.
const LINK_LIMIT = 8000;
const FAST = 4;

function startReplays(page) {
  const state = {watching: 0, paused: false, speed: 1, kept: 0, last: null, lastScore: 0, name: ''};
  const panel = document.getElementById('replay');
  const buttons = {
    pause: document.getElementById('replay-pause'),
    fast: document.getElementById('replay-fast'),
    play: document.getElementById('replay-play'),
    share: document.getElementById('replay-share'),
    open: document.getElementById('replay-open'),
  };
  const chooser = document.getElementById('replay-file');
  const caption = document.getElementById('replay-caption');

  // --- base64url -----------------------------------------------------------------------
  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const padded = text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4);
    const binary = atob(padded);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // --- what the panel shows ------------------------------------------------------------
  function show() {
    const watching = state.watching !== 0;
    const over = state.watching >= 2;
    buttons.pause.hidden = !watching || over;
    buttons.fast.hidden = !watching || over;
    buttons.play.hidden = !watching;
    buttons.pause.textContent = state.paused ? 'Play on' : 'Pause';
    buttons.pause.setAttribute('aria-pressed', state.paused ? 'true' : 'false');
    buttons.fast.textContent = state.speed === FAST ? '1x' : '4x';
    buttons.share.hidden = watching || state.last === null;
    buttons.open.hidden = watching;
    let text = '';
    if (watching) {
      text = over ? 'The game watched has ended.' : 'Watching ' + state.name +
             (state.paused ? ' (paused)' : state.speed === FAST ? ' (4x)' : '');
    }
    caption.textContent = text;
    caption.hidden = text === '';
    panel.hidden = false;
    document.documentElement.dataset.watching = String(state.watching);
  }

  function setSpeed(speed) {
    state.speed = speed;
    page.call('WebWatchSpeed', [speed]);
    show();
  }

  function togglePause() {
    state.paused = !state.paused;
    show();
  }

  async function endWatching() {
    if (state.watching === 0) return;
    state.paused = false;
    state.speed = 1;
    await page.call('WebWatchSpeed', [1]);
    await page.call('WebWatchEnd');
    state.watching = 0;
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
    show();
  }

  // Bytes of a replay into the game: true when it takes them, else said.
  async function open(bytes, where) {
    const size = page.game._WebReplayBufferSize();
    if (bytes.length > size) {
      page.say(where + ' does not hold a game Tindara can play: it is larger than ' + (size >> 10) + ' KiB.', true);
      return false;
    }
    await page.idle();
    page.game.HEAPU8.set(bytes, page.game._WebReplayBuffer());
    if (!(await page.call('WebWatchOpen', [bytes.length]))) {
      page.say(where + ' does not hold a game Tindara can play: ' + page.game.UTF8ToString(page.game._WebWatchError()) +
               '.', true);
      return false;
    }
    return true;
  }

  async function watchFile(file) {
    let bytes = null;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      page.say('The file ' + file.name + ' could not be read.', true);
      return;
    }
    if (state.watching !== 0) await endWatching();
    if (!(await open(bytes, 'The file ' + file.name))) return;
    state.name = file.name;
    state.paused = false;
    state.speed = 1;
    await page.call('WebWatchBegin');
    state.watching = 1;
    show();
  }

  // --- sharing -------------------------------------------------------------------------
  async function share() {
    if (state.last === null) return;
    const bytes = state.last;
    const link = location.origin + location.pathname + '#replay=' + toBase64Url(bytes);
    // What was offered, and how (the tests read it).
    const stats = page.replays.shared = {bytes: bytes.length, link: link.length, way: ''};
    // (The tests lower the limit to see the file offered.)
    if (link.length > (page.options.linkLimit || LINK_LIMIT)) {
      // Too long for a link: a file to keep or send.
      const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      const a = document.createElement('a');
      a.href = url;
      a.download = 'tindara-' + state.lastScore + '.tindara-replay';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      stats.way = 'file';
      page.say('This game is too long for a link: it is saved as a file to send instead.');
      return;
    }
    const text = 'A game of Tindara: ' + state.lastScore + ' points. Watch it:';
    if (navigator.share && !/[?&]noshare\b/.test(location.search)) {
      try {
        await navigator.share({title: 'Tindara', text, url: link});
        stats.way = 'share';
        return;
      } catch (e) {
        if (e && e.name === 'AbortError') return;  // the player chose not to
      }
    }
    try {
      await navigator.clipboard.writeText(link);
      stats.way = 'clipboard';
      page.say('The link to this game is copied: paste it where you like.');
    } catch (e) {
      stats.way = 'shown';
      window.prompt('The link to this game:', link);
    }
  }

  // --- wiring ------------------------------------------------------------------------
  buttons.pause.addEventListener('click', () => togglePause());
  buttons.fast.addEventListener('click', () => setSpeed(state.speed === FAST ? 1 : FAST));
  buttons.play.addEventListener('click', () => endWatching());
  buttons.share.addEventListener('click', () => share());
  buttons.open.addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    if (chooser.files && chooser.files[0]) watchFile(chooser.files[0]);
    chooser.value = '';
  });
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files && event.dataTransfer.files[0];
    if (file) watchFile(file);
  });

  // The frame timer's ticks: none while paused, four times as many at 4x.
  page.ticksFor = (count) => {
    if (state.watching !== 1) return count;
    return state.paused ? 0 : count * state.speed;
  };

  // Keys while watching are the watching's.
  page.takeKey((event) => {
    if (state.watching === 0) return false;
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    const key = event.key;
    if (key === ' ' && !(event.target instanceof Element && event.target.closest('button'))) {
      event.preventDefault();
      if (!event.repeat && state.watching === 1) togglePause();
      return true;
    }
    if (key === 'ArrowRight' || key === 'f' || key === 'F') {
      event.preventDefault();
      if (!event.repeat && state.watching === 1) setSpeed(state.speed === FAST ? 1 : FAST);
      return true;
    }
    if (key === 'Escape') {
      event.preventDefault();
      endWatching();
      return true;
    }
    // The cursor's keys would only reach a game that is not the player's.
    return key.startsWith('Arrow') || key === 'Enter';
  });

  // A tap on the picture while watching pauses or plays on; the soft-key
  // bar below it stays the game's (New ends the watching).
  page.takePointer((x, y) => {
    if (state.watching !== 1 || y >= AREA_ROWS) return false;
    togglePause();
    return true;
  });

  page.on('entry', () => {
    const game = page.game;
    const watching = page.status.watching || 0;
    if (watching !== state.watching) {
      if (watching === 3) {
        page.say('The game watched went another way here (frame ' + game._WebWatchAstrayFrame() +
                 '): it was made by a version of Tindara that plays differently.', true);
      }
      if (watching === 0) {
        state.paused = false;
        state.speed = 1;
      }
      state.watching = watching;
      show();
    }
    const kept = game._WebReplayKept();
    if (kept !== state.kept) {
      state.kept = kept;
      const at = game._WebReplayKeptBytes();
      state.last = game.HEAPU8.slice(at, at + game._WebReplayKeptSize());
      // The score its header holds (docs/replay-format.md): after the
      // version's text, start, flags, frames and stage.
      const view = new DataView(state.last.buffer);
      state.lastScore = view.getUint32(13 + state.last[12] + 8, true);
      show();
    }
  });

  // For the tests: the last game's file, what the panel holds, the last share.
  page.replays = {
    lastGame: () => state.last,
    state: () => ({...state, last: state.last !== null}),
    shared: null,
  };

  return {
    // Before WebStart: a link's replay readied; 1 to start by watching it.
    async beforeStart() {
      const match = /^#replay=(.*)$/.exec(location.hash);
      let watch = 0;
      if (match) {
        const bytes = fromBase64Url(match[1]);
        if (bytes !== null && (await open(bytes, 'This link'))) {
          state.name = 'a shared game';
          state.watching = 1;
          watch = 1;
        } else {
          if (bytes === null) page.say('This link does not hold a game Tindara can play: it is damaged.', true);
          history.replaceState(null, '', location.pathname + location.search);
        }
      }
      show();
      return watch;
    },
  };
}
