import {launch} from './harness.mjs';
import http from 'node:http'; import fs from 'node:fs'; import path from 'node:path';
const folder = process.argv[2]; const rate = Number(process.argv[3] || 1);
const server = http.createServer((req, res) => { let n = decodeURIComponent(new URL(req.url, 'http://x').pathname).slice(1) || 'index.html'; const f = path.join(folder, n); if (!fs.existsSync(f)) { res.writeHead(404); res.end(); return; } res.writeHead(200, {'Content-Type': n.endsWith('.wasm') ? 'application/wasm' : n.endsWith('.js') ? 'text/javascript' : 'text/html'}); res.end(fs.readFileSync(f)); });
await new Promise(r => server.listen(8725, '127.0.0.1', r));
const b = await launch();
const totals = new Map();
for (let i = 0; i < 5; ++i) {
  const c = await b.newContext(); const p = await c.newPage(); const cdp = await c.newCDPSession(p);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await cdp.send('Profiler.enable'); await cdp.send('Profiler.setSamplingInterval', {interval: 100}); await cdp.send('Profiler.start');
  await p.goto('http://127.0.0.1:8725/?nosw');
  await p.waitForFunction(() => performance.getEntriesByName('tindara-first-frame').length > 0, null, {timeout: 30000});
  const first = await p.evaluate(() => performance.getEntriesByName('tindara-first-frame')[0].startTime);
  const {profile} = await cdp.send('Profiler.stop');
  // self time per function up to the first frame
  const byId = new Map(profile.nodes.map(n => [n.id, n]));
  let t = profile.startTime;
  const navStart = await p.evaluate(() => performance.timeOrigin * 1000);
  for (let k = 0; k < profile.samples.length; ++k) {
    t += profile.timeDeltas[k];
    if ((t - navStart) / 1000 > first) break;
    const n = byId.get(profile.samples[k]);
    const key = n.callFrame.functionName + ' ' + (n.callFrame.url.split('/').pop() || '');
    totals.set(key, (totals.get(key) || 0) + profile.timeDeltas[k] / 1000);
  }
  await c.close();
}
const rows = [...totals.entries()].sort((a, b) => b[1] - a[1]).slice(0, 35);
for (const [k, v] of rows) console.log((v / 5).toFixed(2).padStart(8), k);
await b.close(); server.close();
