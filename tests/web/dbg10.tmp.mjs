import {launch} from './harness.mjs';
import http from 'node:http'; import fs from 'node:fs'; import path from 'node:path'; import zlib from 'node:zlib';
const folder = process.argv[2];
const server = http.createServer((req, res) => { let n = decodeURIComponent(new URL(req.url, 'http://x').pathname).slice(1) || 'index.html'; const f = path.join(folder, n); if (!fs.existsSync(f)) { res.writeHead(404); res.end(); return; } const b = zlib.gzipSync(fs.readFileSync(f)); res.writeHead(200, {'Content-Encoding': 'gzip', 'Content-Type': n.endsWith('.wasm') ? 'application/wasm' : n.endsWith('.js') ? 'text/javascript' : 'text/html'}); res.end(b); });
await new Promise(r => server.listen(8725, '127.0.0.1', r));
const b = await launch();
for (const rate of [1, 4]) for (let i = 0; i < 3; ++i) {
  const c = await b.newContext(); const p = await c.newPage(); const cdp = await c.newCDPSession(p);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await c.addInitScript(() => {
    window.__t = {entries: []};
    const t0 = performance.now();
    (window.tindaraParts = window.tindaraParts || []).push((page) => {
      window.__t.partsAt = performance.now();
      page.on('entry', (e) => window.__t.entries.push([e.name, Math.round(e.started), Math.round(e.ended)]));
    });
    const AC = window.AudioContext;
    window.AudioContext = class extends AC { constructor(...a) { const s = performance.now(); super(...a); window.__t.ac = [Math.round(s), Math.round(performance.now())]; } };
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function(...a) { window.__t.idbOpen = Math.round(performance.now()); const r = open.apply(this, a); r.addEventListener('success', () => { window.__t.idbOpened = Math.round(performance.now()); }); return r; };
  });
  await p.goto('http://127.0.0.1:8725/?nosw');
  await p.waitForFunction(() => performance.getEntriesByName('tindara-first-frame').length > 0, null, {timeout: 30000});
  const r = await p.evaluate(() => {
    const out = {parts: Math.round(window.__t.partsAt), ac: window.__t.ac, idb: [window.__t.idbOpen, window.__t.idbOpened], entries: window.__t.entries.slice(0, 4)};
    for (const m of performance.getEntriesByType('mark')) out[m.name.replace('tindara-', '')] = Math.round(m.startTime);
    const nav = performance.getEntriesByType('navigation')[0]; out.interactive = Math.round(nav.domInteractive);
    return out;
  });
  console.log(rate, JSON.stringify(r));
  await c.close();
}
await b.close(); server.close();
