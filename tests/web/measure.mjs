// Measures the browser version (bench/README.md has the results and the method):
//  - the download: every file of the site, raw and gzipped (-9);
//  - the first title frame after navigation in fresh contexts, with the CPU
//    slowed 1x, 4x and 6x (Chrome's Emulation.setCPUThrottlingRate), and the
//    gzipped bytes the page had fetched by then and over its whole first
//    visit (the service worker's install and what comes after the first frame
//    included), counted at the server;
//  - a tick's cost: whole WebTick entries in the page (title, resting play),
//    and the benchmark's frame kinds in wasm (p50, p99);
// for each web build folder given (for instance with and without
// ASYNCIFY, with -msimd128), each with its site/ and frames/ folders.
//   node tests/web/measure.mjs build-web [build-web-simd ...]
// TINDARA_MEASURE_RUNS sets the fresh contexts per slowdown (10).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import {launch, waitStarted} from './harness.mjs';

const PORT = Number(process.env.TINDARA_WEB_PORT || 8671) + 10;
const RUNS = Number(process.env.TINDARA_MEASURE_RUNS || 10);
const SLOWDOWNS = [1, 4, 6];

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))];
}
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1);
const us = (ms) => (ms * 1000).toFixed(1);
const gzipped = (bytes) => zlib.gzipSync(bytes, {level: 9}).length;

function siteFiles(site, dir = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(site, dir), {withFileTypes: true})) {
    const name = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...siteFiles(site, name));
    else out.push(name);
  }
  return out.sort();
}

function sizes(site) {
  const rows = [];
  let raw = 0;
  let gz = 0;
  for (const name of siteFiles(site)) {
    const bytes = fs.readFileSync(path.join(site, name));
    const zipped = gzipped(bytes);
    raw += bytes.length;
    gz += zipped;
    rows.push(`${name} ${kb(bytes.length)} / ${kb(zipped)}`);
  }
  return {raw, gz, rows};
}

// A static server as a plain one is set up (Last-Modified, answering
// If-Modified-Since with 304, no Cache-Control), that sends every file
// gzipped (-9) and logs what it sent: the bytes a visit costs are counted
// here, the service worker's fetches included.
function gzipServer(folder, port) {
  const log = [];
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
  const cache = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname).replace(/^\/+/, '');
    if (name === '' || name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const since = request.headers['if-modified-since'];
    if (since && new Date(since) >= modified) {
      log.push({name, bytes: 0, at: Date.now()});
      response.writeHead(304, {'Last-Modified': modified.toUTCString()});
      response.end();
      return;
    }
    if (!cache.has(file)) cache.set(file, zlib.gzipSync(fs.readFileSync(file), {level: 9}));
    const body = cache.get(file);
    log.push({name, bytes: body.length, at: Date.now()});
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Content-Encoding': 'gzip', 'Content-Length': body.length,
                             'Last-Modified': modified.toUTCString()});
    response.end(body);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${port}/`, log, stop: () => new Promise((done) => server.close(done)),
  })));
}

// The first title frame: the page's performance mark, or what a page before
// it kept in its statistics.
async function firstFrameTime(page) {
  await page.waitForFunction(() => performance.getEntriesByName('tindara-first-frame').length > 0 ||
                                   (window.tindara && window.tindara.stats && window.tindara.stats.firstFrameAt !== undefined),
                             null, {timeout: 60000});
  return page.evaluate(() => {
    const mark = performance.getEntriesByName('tindara-first-frame')[0];
    const first = mark ? mark.startTime : window.tindara.stats.firstFrameAt;
    const before = performance.getEntriesByType('resource').filter((e) => e.responseEnd <= first)
      .map((e) => new URL(e.name).pathname.replace(/^\//, ''));
    const phases = {};
    for (const m of performance.getEntriesByType('mark')) phases[m.name] = m.startTime;
    const st = window.tindara && window.tindara.stats;
    if (!mark && st) Object.assign(phases, {'module ready': st.readyAt, 'storage mounted': st.storageAt});
    return {first, before, phases};
  });
}

async function visits(browser, server, rate) {
  const rows = [];
  for (let i = 0; i < RUNS; ++i) {
    const context = await browser.newContext({viewport: {width: 480, height: 588}});
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    server.log.length = 0;
    await page.goto(server.url);
    const seen = await firstFrameTime(page);
    // The rest of the first visit: the service worker's install, and the
    // sounds where they come apart.
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    await page.waitForFunction(() => !window.tindara || !['waiting', 'loading'].includes(window.tindara.sounds),
                               null, {timeout: 60000}).catch(() => {});
    await page.waitForTimeout(500);  // lets late requests reach the log
    const sent = server.log.slice();
    const documentBytes = sent.filter((e) => e.name === 'index.html').slice(0, 1).reduce((s, e) => s + e.bytes, 0);
    // What came before the first frame: the document and the resources the
    // page had by then, each counted once (its first response).
    const firstOf = new Map();
    for (const e of sent) if (!firstOf.has(e.name)) firstOf.set(e.name, e.bytes);
    let beforeBytes = documentBytes;
    for (const name of new Set(seen.before)) if (name !== 'index.html') beforeBytes += firstOf.get(name) || 0;
    const own = (e) => !/^icons\/|manifest/.test(e.name);
    rows.push({first: seen.first, beforeBytes, visitBytes: sent.reduce((s, e) => s + e.bytes, 0),
               gameBytes: sent.filter(own).reduce((s, e) => s + e.bytes, 0),
               requests: sent.map((e) => `${e.name}${e.bytes ? '' : ' (304)'}`), phases: seen.phases});
    await context.close();
  }
  return rows;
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
  const site = path.resolve(build, 'site');
  const size = sizes(site);
  report.push(`site: ${kb(size.raw)} KiB raw, ${kb(size.gz)} KiB gzipped (-9); per file, KiB raw / gz:`);
  report.push('  ' + size.rows.join('\n  '));
  const server = await gzipServer(site, PORT);
  try {
    for (const rate of SLOWDOWNS) {
      const rows = await visits(browser, server, rate);
      const firsts = rows.map((r) => r.first);
      report.push(`CPU ${rate}x: first title frame median ${median(firsts).toFixed(0)} ms ` +
                  `(min ${Math.min(...firsts).toFixed(0)}, max ${Math.max(...firsts).toFixed(0)}, ${RUNS} fresh contexts); ` +
                  `fetched by then ${kb(median(rows.map((r) => r.beforeBytes)))} KiB gz; ` +
                  `whole first visit ${kb(median(rows.map((r) => r.visitBytes)))} KiB gz, ` +
                  `${kb(median(rows.map((r) => r.gameBytes)))} KiB of it the game's own files (not the icons and manifest)`);
      const names = Object.keys(rows[0].phases).filter((n) => n !== 'tindara-first-frame');
      if (names.length > 0) {
        report.push('  phase medians: ' + names.map((n) => `${n} ${median(rows.map((r) => r.phases[n] || 0)).toFixed(0)} ms`).join(', '));
      }
      if (rate === 1) report.push(`  requests of one first visit: ${rows[0].requests.join(' ')}`);
    }
    const context = await browser.newContext({viewport: {width: 480, height: 588}});
    const page = await context.newPage();
    await page.goto(server.url + '?nosw');
    await waitStarted(page);
    await page.evaluate(() => window.tindara.idle());
    // The frame timer: ticks a second over 3 s of the title (62.5 is a tick every 16 ms).
    const rate = await page.evaluate(async () => {
      let ticks = 0;
      const count = (e) => { if (e.name === 'WebTick') ++ticks; };
      const t = window.tindara;
      let before = 0;
      if (t.on) t.on('entry', count); else before = t.stats.entries;
      const t0 = performance.now();
      await new Promise((resolve) => setTimeout(resolve, 3000));
      if (!t.on) ticks = t.stats.entries - before;
      return ticks * 1000 / (performance.now() - t0);
    });
    report.push(`frame timer: ${rate.toFixed(1)} ticks a second on the title`);
    const title = await tickCost(page, 2000, 10);
    let rest = [NaN];
    try {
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
    await server.stop();
  }
  if (fs.existsSync(path.join(build, 'frames', 'frames.wasm'))) {
    const frames = await gzipServer(path.resolve(build, 'frames'), PORT + 1);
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
      await frames.stop();
    }
  }
  return report.join('\n');
}

const browser = await launch();
for (const build of process.argv.slice(2)) console.log(await measure(browser, build) + '\n');
await browser.close();
