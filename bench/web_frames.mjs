// The browser build's figures in headless Chromium (WebGL 2 on SwiftShader where there is no GPU):
// the download, the time from navigation to the first frame, and the frames while the truck
// drives in the level, at 1280x720 and at a phone's 2400x1080.
//   node bench/web_frames.mjs WEB_BUILD_DIR [SECONDS]
// The desktop build's figures on the same scene: build/lc_bench --benchmark_filter=Level
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { Browser, serve, sleep } from '../tests/web/browser.mjs';

const dir = process.argv[2];
const seconds = Number(process.argv[3] || 10);
if (!dir || !fs.existsSync(path.join(dir, 'loosecargo.wasm'))) {
  console.error('usage: web_frames.mjs WEB_BUILD_DIR [SECONDS]');
  process.exit(2);
}

const mb = (n) => (n / 1048576).toFixed(2) + ' MiB';
let total = 0, totalGz = 0;
for (const f of ['index.html', 'loosecargo.js', 'loosecargo.wasm', 'loosecargo.data']) {
  const data = fs.readFileSync(path.join(dir, f));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  total += data.length;
  totalGz += gz;
  console.log(`${f.padEnd(16)} ${mb(data.length).padStart(10)}   gzip -9 ${mb(gz).padStart(10)}`);
}
console.log(`${'download'.padEnd(16)} ${mb(total).padStart(10)}   gzip -9 ${mb(totalGz).padStart(10)}`);

const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const served = await serve(dir);
for (const [width, height] of [[1280, 720], [2400, 1080]]) {
  const browser = await Browser.launch({ width, height });
  try {
    await browser.goto(`${served.url}index.html?scene=F&fullscreen=0`);
    const first = await browser.waitFor('window.lcFirstFrameMs', 180, 'the first frame');
    const r = await browser.eval(`lcRun("wait 0.5\\nclick btnMStart\\nwait 0.5\\nclick btnStoreContinue\\nwait 0.5\\npress gasButton\\nwait 1")`);
    if (r.status !== 0) throw new Error(`the level did not start: ${r.err}`);
    await sleep(3000);  // shaders compiled, the pools filled
    await browser.eval('lcFrameTimes.length = 0');
    await sleep(seconds * 1000);
    const times = await browser.eval('lcFrameTimes.slice()');
    const mean = times.reduce((a, b) => a + b, 0) / times.length;
    console.log(`${width}x${height}: first frame ${first.toFixed(0)} ms after navigation; ` +
      `${(times.length / seconds).toFixed(1)} frames/s; frame work mean ${mean.toFixed(1)} ms, ` +
      `median ${quantile(times, 0.5).toFixed(1)} ms, 95th percentile ${quantile(times, 0.95).toFixed(1)} ms ` +
      `(${times.length} frames)`);
    fs.writeFileSync(path.join(dir, `frames_${width}x${height}.png`), await browser.screenshot());
  } finally {
    await browser.close();
  }
}
served.server.close();
