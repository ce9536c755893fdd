// Measures the browser version (bench/README.md has the results):
//  - the download: html, page script, loader and wasm, raw and gzipped;
//  - the time from navigation to the game's first title frame, on 127.0.0.1;
//  - a tick's cost: whole WebTick entries in the page (title, resting play),
//    and the benchmark's frame kinds in wasm (p50, p99);
// for each web build folder given (for instance with and without
// ASYNCIFY, with -msimd128), each with its site/ and frames/ folders.
//   node tests/web/measure.mjs build-web [build-web-simd ...]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {launch, serve, waitStarted} from './harness.mjs';

const PORT = Number(process.env.TINDARA_WEB_PORT || 8671) + 10;
const NAVIGATIONS = 15;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
}
const kb = (bytes) => (bytes / 1024).toFixed(1);
const us = (ms) => (ms * 1000).toFixed(1);

function sizes(site) {
  let raw = 0;
  let gz = 0;
  let br = 0;
  const rows = [];
  for (const name of ['index.html', 'page.js', 'tindara.js', 'tindara.wasm']) {
    const bytes = fs.readFileSync(path.join(site, name));
    const zipped = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gz += zipped;
    br += zlib.brotliCompressSync(bytes).length;
    rows.push(`${name} ${kb(bytes.length)} KB raw, ${kb(zipped)} KB gz`);
  }
  return {raw, gz, br, rows};
}

const phases = [];
async function firstFrame(browser, url) {
  const times = [];
  for (let i = 0; i < NAVIGATIONS; ++i) {
    const context = await browser.newContext({viewport: {width: 480, height: 588}});
    const page = await context.newPage();
    await page.goto(url + '?nosw');
    await page.waitForFunction(() => window.tindara && window.tindara.stats.firstFrameAt !== undefined);
    const s = await page.evaluate(() => {
      const st = window.tindara.stats;
      const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('tindara.wasm'));
      return {first: st.firstFrameAt, ready: st.readyAt, storage: st.storageAt, wasm: wasm ? wasm.responseEnd : 0,
              start: st.startMs};
    });
    times.push(s.first);
    phases.push(s);
    await context.close();
  }
  return times;
}

// Whole ticks, back to back in one task: `count` ticks, timed in groups of `group`.
async function tickCost(page, count, group) {
  return page.evaluate(([n, g]) => {
    const game = window.tindara.game;
    const samples = [];
    for (let i = 0; i < n / g; ++i) {
      const start = performance.now();
      for (let j = 0; j < g; ++j) game._WebTick();
      samples.push((performance.now() - start) / g);
    }
    return samples;
  }, [count, group]);
}

async function measure(browser, build) {
  const report = [`## ${build}`];
  const size = sizes(path.join(build, 'site'));
  report.push(`download: ${kb(size.raw)} KB raw, ${kb(size.gz)} KB gzipped (-9), ${kb(size.br)} KB brotli ` +
              `(${size.rows.join('; ')})`);
  const site = await serve(path.join(build, 'site'), PORT);
  try {
    const times = await firstFrame(browser, site.url);
    report.push(`first title frame after navigation: median ${percentile(times, 50).toFixed(0)} ms, ` +
                `max ${Math.max(...times).toFixed(0)} ms (${NAVIGATIONS} cold loads; medians: wasm loaded ` +
                `${percentile(phases.map((p) => p.wasm), 50).toFixed(0)} ms, module ready ` +
                `${percentile(phases.map((p) => p.ready), 50).toFixed(0)} ms, storage mounted ` +
                `${percentile(phases.map((p) => p.storage), 50).toFixed(0)} ms, then GameInit (WebStart) ` +
                `${percentile(phases.map((p) => p.start), 50).toFixed(0)} ms)`);
    phases.length = 0;
    const context = await browser.newContext({viewport: {width: 480, height: 588}});
    const page = await context.newPage();
    await page.goto(site.url + '?nosw');
    await waitStarted(page);
    await page.evaluate(() => window.tindara.idle());
    // The frame timer: ticks a second over 3 s of the title (62.5 is a tick every 16 ms).
    const rate = await page.evaluate(async () => {
      const s = window.tindara.stats;
      const before = s.entries;
      const t0 = performance.now();
      await new Promise((resolve) => setTimeout(resolve, 3000));
      return (s.entries - before) * 1000 / (performance.now() - t0);
    });
    report.push(`frame timer: ${rate.toFixed(1)} ticks a second on the title`);
    const title = await tickCost(page, 2000, 10);
    // A game at rest: New, its settle, then frames with nothing moving (a
    // build without ASYNCIFY cannot settle a deal).
    let rest = [NaN];
    const asyncify = fs.readFileSync(path.join(build, 'site', 'tindara.js'), 'utf8').includes('Asyncify');
    if (!asyncify) {
      report.push('(built without ASYNCIFY: it cannot settle a deal, so no resting play)');
    } else try {
      await page.evaluate(() => window.tindara.call('WebCommand', [40010]));
      await page.waitForTimeout(300);
      await page.evaluate(() => window.tindara.idle());
      rest = await tickCost(page, 2000, 10);
    } catch (e) {
      report.push(`(no resting play: ${String(e.message).split('\n')[0]})`);
    }
    report.push(`whole tick in the page (OnTimer, compose, RGBA, putImageData), groups of 10: ` +
                `title p50 ${us(percentile(title, 50))} us p99 ${us(percentile(title, 99))} us; ` +
                `resting play p50 ${us(percentile(rest, 50))} us p99 ${us(percentile(rest, 99))} us`);
    await context.close();
  } finally {
    site.stop();
  }
  if (fs.existsSync(path.join(build, 'frames', 'frames.wasm'))) {
    const frames = await serve(path.join(build, 'frames'), PORT + 1);
    try {
      const page = await browser.newPage();
      await page.goto(frames.url);
      await page.waitForFunction(() => window.frames_ !== undefined);
      const rows = await page.evaluate(() => {
        const m = window.frames_;
        const out = [];
        for (let k = 0; k < m._FramesKindCount(); ++k) {
          m._FramesRun(k, 20, 20);  // warm up
          const pointer = m._FramesRun(k, 300, 20);
          out.push({name: m.UTF8ToString(m._FramesKindName(k)),
                    samples: Array.from(m.HEAPF64.subarray(pointer >> 3, (pointer >> 3) + 300))});
        }
        return out;
      });
      report.push('frame kinds in wasm (GameTick only; samples are means of 20 frames), p50 / p99 in us:');
      for (const row of rows) {
        report.push(`  ${row.name.padEnd(12)} ${us(percentile(row.samples, 50)).padStart(7)} ` +
                    `${us(percentile(row.samples, 99)).padStart(7)}`);
      }
      await page.close();
    } finally {
      frames.stop();
    }
  }
  return report.join('\n');
}

const browser = await launch();
for (const build of process.argv.slice(2)) console.log(await measure(browser, build) + '\n');
await browser.close();
