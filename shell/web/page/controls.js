// The page's own controls, outside the game's picture: the mute toggle
// (remembered between visits), buttons for New, About and Exit a screen
// reader or the Tab key finds (they are the bar's, which the picture draws),
// and a polite live region that tells the stage, score and time at a stage
// clear and at the game over.
function startControls(page) {
  const mute = document.getElementById('mute');
  const spoken = document.getElementById('spoken');
  // Where the mute is kept between visits.
  const MUTED_KEY = 'tindara.muted';

  const remembered = () => {
    try {
      return localStorage.getItem(MUTED_KEY) === '1';
    } catch (e) {
      return false;
    }
  };
  const remember = (on) => {
    try {
      localStorage.setItem(MUTED_KEY, on ? '1' : '0');
    } catch (e) {
      // not kept: the browser keeps nothing for this page
    }
  };

  mute.addEventListener('click', () => page.command(CMD_MUTE));
  for (const [id, command] of [['cmd-new', CMD_NEW], ['cmd-about', CMD_ABOUT], ['cmd-exit', CMD_EXIT]]) {
    document.getElementById(id).addEventListener('click', () => page.command(command));
  }

  const say = (text) => { spoken.textContent = text; };
  page.on('status', ({before, now}) => {
    if (before.muted !== now.muted) {
      mute.setAttribute('aria-pressed', now.muted ? 'true' : 'false');
      mute.title = now.muted ? 'Sound is off (M)' : 'Sound is on (M)';
      // Every way of muting (the button, M) ends here, so what is kept is
      // what the game plays; the replay build keeps nothing.
      if (before.state !== 'not-started' && page.options.autostart) remember(now.muted === 1);
    }
    if (before.state === now.state) return;
    if (now.state === 'stage-clear') {
      say(`Stage ${now.stage} clear. Score ${now.score}. Time left ${now.timeLeft}, a bonus of ${now.timeLeft >> 1}.`);
    } else if (now.state === 'game-over') {
      say(`Game over in stage ${now.stage}. Score ${now.score}.` +
          (now.record > now.best ? ' A new best score!' : ` The best score is ${now.best}.`));
    } else if (now.state === 'playing' && (before.state === 'title' || before.state === 'game-over')) {
      say(`A new game: stage ${now.stage}.`);
    } else if (now.state === 'playing' && before.state === 'stage-clear') {
      say(`Stage ${now.stage}.`);
    }
  });

  // Set before the game starts, so that nothing is heard if it was off.
  return {startMuted: remembered};
}
