import {launch} from './harness.mjs';
import http from 'node:http'; import fs from 'node:fs'; import path from 'node:path'; import zlib from 'node:zlib';
const folder = process.argv[2];
const server = http.createServer((req, res) => { let n = decodeURIComponent(new URL(req.url, 'http://x').pathname).slice(1) || 'index.html'; const f = path.join(folder, n); if (!fs.existsSync(f)) { res.writeHead(404); res.end(); return; } const b = zlib.gzipSync(fs.readFileSync(f)); res.writeHead(200, {'Content-Encoding': 'gzip', 'Content-Type': n.endsWith('.wasm') ? 'application/wasm' : n.endsWith('.js') ? 'text/javascript' : 'text/html'}); res.end(b); });
await new Promise(r => server.listen(8725, '127.0.0.1', r));
const b = await launch();
for (const rate of [1, 4]) for (let i = 0; i < 3; ++i) {
  const c = await b.newContext(); const p = await c.newPage(); const cdp = await c.newCDPSession(p);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await p.goto('http://127.0.0.1:8725/?nosw');
  await p.waitForFunction(() => performance.getEntriesByName('tindara-first-frame').length > 0 || (window.tindara && window.tindara.stats && window.tindara.stats.firstFrameAt), null, {timeout: 30000});
  const r = await p.evaluate(() => {
    const out = {};
    for (const e of performance.getEntriesByType('resource')) out[e.name.split('/').pop()] = [Math.round(e.fetchStart), Math.round(e.responseEnd)];
    for (const m of performance.getEntriesByType('mark')) out[m.name] = Math.round(m.startTime);
    const nav = performance.getEntriesByType('navigation')[0]; out.nav = [Math.round(nav.responseEnd), Math.round(nav.domInteractive), Math.round(nav.domContentLoadedEventStart)];
    if (window.tindara.stats) out.first = Math.round(window.tindara.stats.firstFrameAt);
    return out;
  });
  console.log(rate, JSON.stringify(r));
  await c.close();
}
await b.close(); server.close();
