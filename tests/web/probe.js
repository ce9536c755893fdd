// The real-time tests' view of the page (site-probe/ only): what the page
// did, gathered from its events. Loaded before page.js, as a part of it.
//   window.tindara.stats: entries, suspended (entries that were), swaps
//   (started, from tests/web/probe.cpp's swapPhase), and, while `log` is an
//   array, every entry with its times, the times pictures were shown
//   (shows) and frames that came while an entry was under way (busyFrames).
(window.tindaraParts = window.tindaraParts || []).push((page) => {
  const stats = {entries: 0, suspended: 0, swaps: 0, log: null, shows: [], busyFrames: []};
  let swapPhase = 0;
  page.stats = stats;
  page.on('entry', (entry) => {
    ++stats.entries;
    if (entry.suspended) ++stats.suspended;
    if (stats.log) stats.log.push(entry);
    // Between entries: nothing of the game runs, so it is read at once.
    const phase = page.game._WebProbeField(5);
    if (phase !== 0 && swapPhase === 0) ++stats.swaps;
    swapPhase = phase;
  });
  page.on('frame-shown', (at) => { if (stats.log) stats.shows.push(at); });
  page.on('frame', ({now, busy}) => { if (busy && stats.log) stats.busyFrames.push(now); });
});
