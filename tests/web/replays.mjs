// Every recorded replay of tests/replays played through the replay build of
// the page by real input events: mouse presses, moves and releases on the
// canvas, clicks on the soft-key bar. Each frame's digest must equal the
// committed one, and the canvas the picture the game presented.
import fs from 'node:fs';
import path from 'node:path';

const AREA_ROWS = 268;

// The script's start tick and its events, in order ("12 down 40 52").
export function parseScript(text) {
  const script = {tick: 0, events: []};
  for (const raw of text.split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (line === '') continue;
    const words = line.split(/\s+/);
    if (words[0] === 'tick') {
      script.tick = Number(words[1]);
      continue;
    }
    script.events.push({frame: Number(words[0]), kind: words[1], x: Number(words[2] || 0), y: Number(words[3] || 0)});
  }
  return script;
}

// Client coordinates of the middle of screen pixel (x, y), from the canvas's
// rectangle now.
async function clientPoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return [rect.left + (x + 0.5) * rect.width / 240, rect.top + (y + 0.5) * rect.height / 294];
}

// The soft keys' middles on the screen (they are as wide as their labels).
const SOFT_KEYS = {new: [18, 281], about: [64, 281], exit: [110, 281]};

export async function deliver(page, event) {
  switch (event.kind) {
    case 'down': {
      const [cx, cy] = await clientPoint(page, event.x, event.y);
      await page.mouse.move(cx, cy);
      await page.mouse.down();
      break;
    }
    case 'move': {
      const [cx, cy] = await clientPoint(page, event.x, event.y);
      await page.mouse.move(cx, cy);
      break;
    }
    case 'up':
      await page.mouse.up();
      break;
    case 'new': {
      const [cx, cy] = await clientPoint(page, ...SOFT_KEYS.new);
      await page.mouse.move(cx, cy);
      await page.mouse.down();
      await page.mouse.up();
      break;
    }
    default:
      throw new Error(`the replay test cannot play '${event.kind}'`);
  }
}

// Plays one script; returns a fault message or null.
export async function playReplay(browser, url, scriptPath) {
  const name = path.basename(scriptPath, '.script');
  const script = parseScript(fs.readFileSync(scriptPath, 'utf8'));
  const expected = fs.readFileSync(scriptPath.replace(/\.script$/, '.digest'), 'utf8').trimEnd().split('\n');
  const page = await browser.newPage({viewport: {width: 480, height: 588}});
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.goto(url + '?nosw');
    await page.waitForFunction(() => window.tindaraReplay !== undefined, null, {timeout: 15000});
    await page.evaluate((tick) => window.tindaraReplay.start(tick), script.tick);
    const lines = [];
    let done = false;
    for (let i = 0; i < script.events.length && !done;) {
      const frame = script.events[i].frame;
      lines.push(...await page.evaluate((f) => window.tindaraReplay.runTo(f), frame));
      await page.evaluate(() => window.tindaraReplay.begin());
      for (; i < script.events.length && script.events[i].frame === frame; ++i) {
        if (script.events[i].kind === 'exit') {
          done = true;
          break;
        }
        await deliver(page, script.events[i]);
      }
      if (!done) lines.push(...await page.evaluate((f) => window.tindaraReplay.runTo(f), frame + 1));
    }
    if (errors.length > 0) return `${name}: page error: ${errors[0]}`;
    for (let k = 0; k < Math.max(lines.length, expected.length); ++k) {
      if (lines[k] !== expected[k]) {
        return `${name}: frames differ from line ${k}\n  expected: ${expected[k]}\n  got:      ${lines[k]}`;
      }
    }
    const canvas = await page.evaluate(() => window.tindaraReplay.result());
    if (canvas.mismatches !== 0) {
      return `${name}: the canvas differed from the presented picture (rows 0-${AREA_ROWS - 1}) in ` +
             `${canvas.mismatches} frames, first in frame ${canvas.firstMismatch}`;
    }
    return null;
  } finally {
    await page.close();
  }
}
