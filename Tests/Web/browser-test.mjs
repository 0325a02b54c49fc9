// The browser build end to end: Debian's Chromium, driven through puppeteer-core, opens the page
// from a loopback server and plays it in real time, as a player's browser would.
//   node browser-test.mjs --web DIR --native BIN --modules DIR [--chromium BIN]
// DIR holds the built page (index.html, index.js, index.wasm, index.data); BIN is the desktop
// game, run headless for the comparison of one seed's game on both; --modules is where npm put
// puppeteer-core. Prints one line per check and "N passed, N failed" at the end.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { check, failures, pictureFacts, verdicts, watchConsole } from './harness.mjs';
import { platformChecks } from './platform.mjs';
import { startServer } from './server.mjs';

const { values: args } = parseArgs({
  options: {
    web: { type: 'string' },
    native: { type: 'string' },
    modules: { type: 'string' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
  },
});
for (const name of ['web', 'native', 'modules']) {
  if (!args[name]) {
    console.error(`browser-test: --${name} is missing`);
    process.exit(2);
  }
}
if (!fs.existsSync(path.join(args.web, 'index.html'))) {
  console.error(`browser-test: no built page in ${args.web} (build it with "make web")`);
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(args.modules), 'node_modules', 'index.js'));
const puppeteer = require('puppeteer-core');

const RunTimeoutMs = 240000;  // the longest wait for the end of a run

// Opens the page with the options in its query; resolves once the game has drawn its first frame.
async function open(page, query) {
  await page.goto(`${server.url}/index.html?${query}`, { waitUntil: 'load' });
  await page.waitForFunction(
    () => typeof Module !== 'undefined' && (Module.potionshopFirstFrameMs !== undefined || Module.potionshopExitCode !== undefined),
    { timeout: 60000, polling: 100 });
}

// Waits for the end of the run the page plays; its exit code.
async function finish(page) {
  await page.waitForFunction(() => Module.potionshopExitCode !== undefined, { timeout: RunTimeoutMs, polling: 200 });
  // Everything committed reaches IndexedDB before the page is left.
  await page.waitForFunction(() => Module.potionshopFlushesPending() === 0, { timeout: 10000, polling: 50 });
  return page.evaluate(() => Module.potionshopExitCode);
}

async function play(page, query) {
  await open(page, query);
  return finish(page);
}

const readGameFile = (page, file) => page.evaluate((f) => Module.FS.readFile(f, { encoding: 'utf8' }), file);

// The state both builds compare: the run's own figures (frames, wall time) differ by nature, and
// whether the device is online comes from the machine (its interfaces) or the browser.
function comparable(state) {
  const copy = structuredClone(state);
  delete copy.run;
  delete copy.online;
  return copy;
}

function firstDifference(a, b, where = '') {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return `${where || '.'}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
  if (a && typeof a === 'object') {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const key of keys) {
      const found = firstDifference(a[key], b[key], `${where}.${key}`);
      if (found) return found;
    }
    return '';
  }
  return a === b ? '' : `${where}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
}

const server = await startServer(args.web);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'potionshop-browser-'));
const browser = await puppeteer.launch({
  executablePath: args.chromium,
  headless: true,
  userDataDir: profile,
  protocolTimeout: RunTimeoutMs + 60000,  // a wait for the end of a run is one call
  // WebGL 2 through ANGLE on SwiftShader: the machine has no GPU.
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--window-size=600,1100'],
  defaultViewport: { width: 468, height: 1012 },
});

try {
  // Two levels played by the built-in player, in real time, drawn as on a screen.
  {
    const page = await browser.newPage();
    const errors = watchConsole(page);
    const started = Date.now();
    await open(page, 'autoplay=2&seed=7&dump-state=/tmp/state.json');
    await new Promise((resolve) => setTimeout(resolve, 3000));  // the level's first customer walks in
    const shot = await page.screenshot({ type: 'png' });
    const exit = await finish(page);
    console.log(`     two levels in ${((Date.now() - started) / 1000).toFixed(0)} s of real time`);
    check('the page runs two autoplayed levels to the end', exit === 0, `exit code ${exit}`);
    check('the page logs no error on its console', errors.length === 0, errors.slice(0, 5).join(' | '));
    const layerOff = errors.warnings.filter((w) => w.includes('cached picture of still surfaces'));
    check('the still surfaces are drawn once into their cached picture', layerOff.length === 0, layerOff.join(' | '));
    const firstFrame = await page.evaluate(() => Module.potionshopFirstFrameMs);
    console.log(`     first frame ${firstFrame.toFixed(0)} ms after the page was opened`);
    const facts = await pictureFacts((fn, ...values) => page.evaluate(fn, ...values), shot);
    check('a screenshot shows the shop drawn', facts.drawn > 0.9 && facts.colours > 300,
      `${(facts.drawn * 100).toFixed(0)}% drawn, ${facts.colours} colours`);
    fs.writeFileSync(path.join(os.tmpdir(), 'potionshop-browser-shop.png'), shot);  // to look at
    const played = JSON.parse(await readGameFile(page, '/tmp/state.json'));
    check('the two levels were played', played.level >= 3, `level ${played.level}, ${played.coins} coins`);

    // A reload continues from what was saved: the same level and coins, read from IndexedDB.
    const again = await play(page, 'frames=20&dump-state=/tmp/state.json');
    const reloaded = JSON.parse(await readGameFile(page, '/tmp/state.json'));
    check('a reload continues from the saved level and coins',
      again === 0 && reloaded.level === played.level && reloaded.coins === played.coins,
      `exit ${again}, level ${reloaded.level} (saved ${played.level}), coins ${reloaded.coins} (saved ${played.coins})`);
    check('the reload logs no error either', errors.length === 0, errors.slice(0, 5).join(' | '));
    await page.close();
  }

  // One seed, one game: the browser and the desktop build play the same two levels.
  {
    const context = await browser.createBrowserContext();  // storage of its own: a new player
    const page = await context.newPage();
    const errors = watchConsole(page);
    const exit = await play(page, 'headless&autoplay=2&seed=7&dump-state=/tmp/state.json');
    const web = JSON.parse(await readGameFile(page, '/tmp/state.json'));
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'potionshop-native-'));
    const stateFile = path.join(dataDir, 'state.json');
    const native = spawnSync(args.native, ['--headless', '--autoplay=2', '--seed=7', `--data-dir=${dataDir}`, `--dump-state=${stateFile}`],
      { encoding: 'utf8', timeout: RunTimeoutMs });
    const bothPlayed = exit === 0 && native.status === 0 && errors.length === 0;
    check('both builds play two levels headless', bothPlayed,
      bothPlayed ? '' : `browser exit ${exit}, desktop exit ${native.status}: ${native.stderr?.slice(-300) ?? ''} ${errors.slice(0, 3).join(' | ')}`);
    const desktop = native.status === 0 ? JSON.parse(fs.readFileSync(stateFile, 'utf8')) : {};
    const difference = firstDifference(comparable(web), comparable(desktop));
    check('the browser and the desktop end in the same state for one seed', difference === '', difference);
    fs.rmSync(dataDir, { recursive: true, force: true });
    await context.close();
  }

  // Where the browser differs from the desktop: sound, touch, video, links, visibility, network.
  await platformChecks(browser, server);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const failed = failures();
console.log(`${verdicts() - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
