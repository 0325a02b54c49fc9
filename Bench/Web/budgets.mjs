// The browser build's budgets, measured whole in Debian's headless Chromium (ANGLE on
// SwiftShader) and printed beside their limits:
//   - the download: the page's files compressed (gzip -9 and brotli), at most 3 MB;
//   - the first frame: from opening the page to the game's first frame, at most 2 s;
//   - the shop frame against a lit full-screen quad (quad.html) in the same browser, both unpaced
//     (no vsync, no frame-rate limit), as the median time between animation frames that each end
//     with the GPU's work done; the shop also with every surface drawn every frame
//     (--no-static-layer), for the cached picture's share.
//   node Bench/Web/budgets.mjs --web build/web --modules build/web-test [--chromium BIN] [--runs N]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';
import { startServer } from '../../Tests/Web/server.mjs';

const { values: args } = parseArgs({
  options: {
    web: { type: 'string', default: 'build/web' },
    modules: { type: 'string', default: 'build/web-test' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
    runs: { type: 'string', default: '5' },
  },
});
const runs = Number(args.runs);
if (!fs.existsSync(path.join(args.web, 'index.html'))) {
  console.error(`budgets: no built page in ${args.web} (build it with "make web")`);
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(args.modules), 'node_modules', 'index.js'));
const puppeteer = require('puppeteer-core');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const mb = (bytes) => (bytes / 1e6).toFixed(2);

// The download.
let gzip = 0;
let brotli = 0;
for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
  const bytes = fs.readFileSync(path.join(args.web, name));
  const g = zlib.gzipSync(bytes, { level: 9 }).length;
  const b = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  console.log(`${name.padEnd(11)} ${mb(bytes.length).padStart(6)} MB, gzip ${mb(g)} MB, brotli ${mb(b)} MB`);
  gzip += g;
  brotli += b;
}
console.log(`download        gzip ${mb(gzip)} MB, brotli ${mb(brotli)} MB  (budget 3 MB: ${gzip <= 3e6 ? 'within' : 'OVER'})`);

const server = await startServer(args.web, path.dirname(new URL(import.meta.url).pathname));
const launch = (extra) =>
  puppeteer.launch({
    executablePath: args.chromium,
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'potionshop-budgets-')),
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', ...extra],
    defaultViewport: { width: 468, height: 1012 },
  });

// The first frame: each run in a browser of its own (nothing cached, nothing stored).
const firsts = [];
for (let i = 0; i < runs; ++i) {
  const browser = await launch([]);
  const page = await browser.newPage();
  await page.goto(`${server.url}/index.html?seed=7`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.potionshopFirstFrameMs !== undefined, { timeout: 60000 });
  firsts.push(await page.evaluate(() => Module.potionshopFirstFrameMs));
  await browser.close();
}
const first = median(firsts);
console.log(`first frame     ${first.toFixed(0)} ms median of ${runs} (${firsts.map((t) => t.toFixed(0)).join(', ')})  (budget 2000 ms: ${first <= 2000 ? 'within' : 'OVER'})`);

// Frames: the median time between animation frames over a few hundred, unpaced. WebGL queues its
// work for the GPU process, so each frame ends by reading one pixel back: the time then includes
// the drawing, as the desktop benchmarks' glFinish does.
const frameMs = (page, canvasSelector) =>
  page.evaluate(
    (selector) =>
      new Promise((resolve) => {
        const gl = document.querySelector(selector).getContext('webgl2');
        const pixel = new Uint8Array(4);
        const times = [];
        const tick = (t) => {
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          times.push(performance.now());
          if (times.length < 301) requestAnimationFrame(tick);
          else resolve(times.slice(1).map((t2, i) => t2 - times[i]).sort((a, b) => a - b)[150]);
        };
        requestAnimationFrame(tick);
      }),
    canvasSelector,
  );
const browser = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
const shopFrame = async (query) => {
  const shop = await browser.newPage();
  await shop.goto(`${server.url}/index.html?${query}`);
  await shop.waitForFunction(() => typeof Module !== 'undefined' && Module.potionshopFirstFrameMs !== undefined, { timeout: 60000 });
  await new Promise((resolve) => setTimeout(resolve, 5000));  // the first customer reaches the counter
  const ms = await frameMs(shop, '#canvas');
  await shop.close();
  return ms;
};
const shopFrames = [];
const wholeFrames = [];  // every surface drawn every frame, without the cached picture of the still ones
const quadFrames = [];
for (let i = 0; i < runs; ++i) {
  shopFrames.push(await shopFrame('seed=7'));
  wholeFrames.push(await shopFrame('seed=7&no-static-layer'));
  const quad = await browser.newPage();
  await quad.goto(`${server.url}/quad.html`);
  await quad.waitForFunction(() => window.quadFrames > 10);
  quadFrames.push(await frameMs(quad, '#canvas'));
  await quad.close();
}
await browser.close();
await server.close();
const shopMs = median(shopFrames);
const wholeMs = median(wholeFrames);
const quadMs = median(quadFrames);
const list = (frames) => frames.map((t) => t.toFixed(1)).join(', ');
console.log(`shop frame      ${shopMs.toFixed(2)} ms, lit quad ${quadMs.toFixed(2)} ms: ratio ${(shopMs / quadMs).toFixed(2)}`
  + ` (medians of ${runs}: shop ${list(shopFrames)}; quad ${list(quadFrames)})`);
console.log(`  every surface every frame (--no-static-layer) ${wholeMs.toFixed(2)} ms: ratio ${(wholeMs / quadMs).toFixed(2)} (${list(wholeFrames)})`);
