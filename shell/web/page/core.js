// The page's core (page.js is its parts, in order, in one function; the
// order is site.cmake's): the page object that every part works through.
//  - call(name, args): every entry into the game goes through one queue, one
//    at a time and in order; an entry that is suspended (the settle's waits,
//    the save's flush) finishes before the next one starts, so nothing
//    re-enters the game. A promise of the entry's result.
//  - status: what the game said after the last entry (web_status.cpp's
//    record); 'status' is emitted when it changes.
//  - on(event, f) / emit: how the parts hear of each other ('entry',
//    'status', 'first-frame', 'started', 'frame').
//  - takeCommand(f): a part may take a soft-key command over before the game
//    sees it (f(command) returns true); takeKey(f) and takePointer(f) the
//    same for a key (f(event)) and a pen's press (f(x, y) in screen pixels).
//  - ticksFor(count): how many frames the timer runs when `count` fell due (a
//    part may set it: none while a replay is paused, more at 4x).
//  - say(text, stays): a message over the page; one that stays is read until
//    dismissed.
// A new feature is a part of its own that uses these.
const CMD_NEW = 40010;
const CMD_ABOUT = 40003;
const CMD_EXIT = 40004;
const CMD_MUTE = 0;

function makePage() {
  const listeners = {};
  const commandTakers = [];
  const keyTakers = [];
  const pointerTakers = [];
  const page = {
    game: null,
    canvas: document.getElementById('screen'),
    status: {state: 'not-started'},
    // What the test pages change before the game loads (tests/web).
    options: {autostart: true, storage: true, sounds: true, readsPicture: false},
    on(type, f) { (listeners[type] = listeners[type] || []).push(f); },
    emit(type, detail) { for (const f of listeners[type] || []) f(detail); },
    takeCommand(f) { commandTakers.push(f); },
    takesCommand(command) { return commandTakers.some((f) => f(command)); },
    takeKey(f) { keyTakers.push(f); },
    takesKey(event) { return keyTakers.some((f) => f(event)); },
    takePointer(f) { pointerTakers.push(f); },
    takesPointer(x, y) { return pointerTakers.some((f) => f(x, y)); },
    ticksFor: (count) => count,
  };

  // --- the queue of entries ---------------------------------------------------
  const queue = [];
  let busy = false;
  let idleWaiters = [];
  page.busy = () => busy;
  page.call = (name, args) => new Promise((resolve) => {
    queue.push([name, args || [], resolve]);
    if (!busy) drain();
  });
  page.idle = () => (busy ? new Promise((resolve) => idleWaiters.push(resolve)) : Promise.resolve());
  page.command = (command) => page.call('WebCommand', [command]);

  async function drain() {
    busy = true;
    while (queue.length > 0) {
      const [name, args, resolve] = queue.shift();
      const started = performance.now();
      const result = Promise.resolve(page.game.ccall(name, 'number', args.map(() => 'number'), args, {async: true}));
      // A suspended entry returns a promise that is still pending.
      let pending = true;
      result.then(() => { pending = false; });
      await null;
      const suspended = pending;
      const value = await result;
      readStatus();
      page.emit('entry', {name, args, started, ended: performance.now(), suspended});
      resolve(value);
    }
    busy = false;
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  // --- the game's status ------------------------------------------------------
  const FIELDS = ['state', 'stage', 'score', 'best', 'record', 'timeLeft', 'timerPeriod', 'muted', 'aboutOpen',
                  'watching'];
  const UNSIGNED = ['score', 'best', 'record'];
  const STATES = ['not-started', 'title', 'playing', 'stage-clear', 'game-over', 'ended'];
  function readStatus() {
    const at = page.game._WebStatus() >> 2;
    const words = page.game.HEAP32;
    const now = {};
    FIELDS.forEach((f, i) => { now[f] = UNSIGNED.includes(f) ? words[at + i] >>> 0 : words[at + i]; });
    now.state = STATES[now.state] || 'not-started';
    const before = page.status;
    if (FIELDS.some((f) => before[f] !== now[f])) {
      page.status = now;
      page.emit('status', {before, now});
    }
  }

  // --- messages -----------------------------------------------------------------
  const messages = document.getElementById('messages');
  page.say = (text, stays) => {
    for (const old of Array.from(messages.children)) if (old.firstChild.textContent === text) old.remove();
    const item = document.createElement('p');
    item.appendChild(document.createElement('span')).textContent = text;
    if (stays) {
      const dismiss = item.appendChild(document.createElement('button'));
      dismiss.type = 'button';
      dismiss.textContent = 'Dismiss';
      dismiss.addEventListener('click', () => item.remove());
    } else {
      setTimeout(() => item.remove(), 8000);
    }
    messages.appendChild(item);
    return item;
  };

  return page;
}
