// Where the browser differs from the desktop, each seen in a page that plays in real time on an
// emulated phone (a touch screen), with the backend on the page's own origin: sound that starts
// at the first press, touches as the game's pointer, the cross-promotion video decoded by the
// browser, links through window.open (http and https only), pause on the page's visibility and
// reachability from navigator.onLine. The page is read through the game's read-only
// Module.potionshopState() and Module.potionshopLocate(name).
import fs from 'node:fs';
import { serveBackend } from './backend.mjs';
import { check, pictureFacts, watchConsole } from './harness.mjs';

// The cross-promotion video's backdrop colour (Tools/make_crosspromo_video.py).
const Backdrop = [214, 38, 168];
// The first partner the consent dialog lists, and its privacy link from the settings asset.
const Settings = JSON.parse(fs.readFileSync(new URL('../../Src/Resources/KPConfigData.asset.json', import.meta.url), 'utf8'));
const PrivacyLink = Settings.fields.PrivacyLinks.find((entry) => entry.label === 'AdColony').link;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads the page through the DevTools protocol's own evaluation, which carries no user gesture
// (puppeteer's evaluate does): the browser's rules for sound and pop-ups see only the test's
// presses. read(expression) or read(fn, ...args); the value, which must be JSON.
async function pageReader(page) {
  const session = await page.createCDPSession();
  return async (what, ...args) => {
    const expression = typeof what === 'function' ? `(${what})(...${JSON.stringify(args)})` : what;
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression.slice(0, 80)}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  };
}

// Polls until fn(value of read()) holds; the last value, or null when it never held in time.
async function until(read, fn, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await read().catch(() => undefined);
    if (value !== undefined && fn(value)) return value;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}

export async function platformChecks(browser, server) {
  const backend = serveBackend(server);
  const context = await browser.createBrowserContext();  // a new player: storage of its own
  const page = await context.newPage();
  await page.setViewport({ width: 468, height: 1012, hasTouch: true, isMobile: true });
  // Every link the game opens is noted; the window itself opens blank, so the test goes nowhere.
  await page.evaluateOnNewDocument(() => {
    const open = window.open.bind(window);
    window.potionshopTestOpened = [];
    window.open = (url, ...rest) => {
      window.potionshopTestOpened.push(String(url));
      return open('about:blank', ...rest);
    };
  });
  const errors = watchConsole(page);
  const read = await pageReader(page);
  const state = () => read('Module.potionshopState()');
  const opened = () => read('window.potionshopTestOpened');
  const shows = (menu) => (s) => s.menus.includes(menu);

  const open = async (more = '') => {
    await page.goto(`${server.url}/index.html?seed=7&backend=${encodeURIComponent(backend.base)}${more}`, { waitUntil: 'load' });
    return until(() => read('typeof Module !== "undefined" && Module.potionshopFirstFrameMs !== undefined'), Boolean, 60000);
  };
  // Where the canvas is on the page, and its scale: the page fits it to the window.
  const placement = () => read(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, sx: r.width / Module.canvas.width, sy: r.height / Module.canvas.height };
  });
  // Taps the visible button of that name with a finger, where the page shows it; false when the
  // game shows no such button.
  const tap = async (name) => {
    const at = await until(() => read((n) => Module.potionshopLocate(n), name), Boolean, 10000);
    if (!at) return false;
    const canvas = await placement();
    await page.touchscreen.tap(canvas.left + at.x * canvas.sx, canvas.top + at.y * canvas.sy);
    return true;
  };
  // The box's picture on the page, shot.
  const shootBox = async (view) => {
    const canvas = await placement();
    const clip = { x: canvas.left + (view.x + 2) * canvas.sx, y: canvas.top + (view.y + 2) * canvas.sy,
                   width: (view.width - 4) * canvas.sx, height: (view.height - 4) * canvas.sy };
    return page.screenshot({ type: 'png', clip });
  };
  const playingBox = (s) => s.crosspromo?.shown && s.crosspromo.video?.playing;

  try {
    check('the page opens on a touch screen', Boolean(await open()));

    // Sound: browsers hold a page's audio until the first press; SDL's audio context resumes then.
    const audio = () => read('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "no audio context"');
    const before = await audio();
    check('before any press the page\'s audio is suspended', before === 'suspended', before);

    // A finger's tap on the shop button is the game's pointer: the shop opens.
    const tapped = await tap('Shop');
    const shop = tapped && (await until(state, shows('MenuShop'), 5000));
    check('a tap on the shop button opens the shop', Boolean(shop), tapped ? `menus ${JSON.stringify((await state()).menus)}` : 'no Shop button');
    const after = await until(audio, (s) => s === 'running', 5000);
    check('after the first press the audio runs', after === 'running', `${before} -> ${await audio()}`);

    // The cross-promotion box in the open shop: the record and the video fetched from the page's
    // origin, the video decoded by the browser, its pictures in the box's texture on screen.
    const box = await until(state, playingBox, 20000);
    check('the shop\'s box plays the backend\'s video', Boolean(box),
      `${JSON.stringify((box ?? (await state())).crosspromo)}; arrived ${backend.arrived.join(', ')}`);
    if (box) {
      const first = await shootBox(box.crosspromo.view);
      await sleep(600);
      const later = await state();
      const second = await shootBox(box.crosspromo.view);
      const facts = [await pictureFacts(read, first, Backdrop), await pictureFacts(read, second, Backdrop)];
      check('the box shows the video\'s pictures, changing',
        facts.every((f) => f.like > 0.25) && !first.equals(second) && later.crosspromo.video.frame !== box.crosspromo.video.frame,
        `backdrop ${facts.map((f) => `${(f.like * 100).toFixed(0)}%`).join(', ')} of the box, pictures ${box.crosspromo.video.frame} -> ${later.crosspromo.video.frame}, shots ${first.equals(second) ? 'alike' : 'differ'}`);
      check('the box reported its display to the backend', backend.count('GET /v6/ads/display') === 1, backend.arrived.join(', '));

      // A tap on the box: the click is counted and the store link opens in a new window.
      await tap('CrossPromoBox');
      // The click's request and the link's window may come in either order.
      const links = await until(opened, (list) => list.length > 0 && backend.count('GET /v6/ads/click') > 0, 5000) ?? (await opened());
      await page.bringToFront();  // the blank window opened over the game's
      check('a tap on the box opens its store link with window.open',
        JSON.stringify(links) === JSON.stringify([backend.link]) && backend.count('GET /v6/ads/click') === 1,
        `opened ${JSON.stringify(links)}, clicks ${backend.count('GET /v6/ads/click')}`);
    }

    // Pause on the page's visibility: the page says it is hidden (its rAF goes on here, so only the
    // game's own pause can stop its clock); the session report goes out as on a phone's pause.
    const visibility = (hidden) => read((h) => {
      if (h) {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      } else {  // the browser's own state again
        delete document.hidden;
        delete document.visibilityState;
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const start = await state();  // the game going again after the blank window went (its report in)
    await until(state, (s) => s.time > start.time + 0.2, 5000);
    const reports = backend.count('POST /v6/analytics/session');
    await visibility(true);
    await sleep(300);
    const hidden = await state();
    await sleep(1000);
    const stillHidden = await state();
    check('a hidden page pauses the game', stillHidden.time === hidden.time && stillHidden.run.frames > hidden.run.frames
      && backend.count('POST /v6/analytics/session') > reports,
      `game time ${hidden.time.toFixed(2)} -> ${stillHidden.time.toFixed(2)} s over ${stillHidden.run.frames - hidden.run.frames} frames, session reports ${reports} -> ${backend.count('POST /v6/analytics/session')}`);
    await visibility(false);
    await sleep(1000);
    const shown = await state();
    check('visible again, the game goes on', shown.time > stillHidden.time + 0.5, `game time ${stillHidden.time.toFixed(2)} -> ${shown.time.toFixed(2)} s`);

    // Another tab in front really hides the page: it gets no animation frames, yet the game pauses
    // at once (its session report goes out), and goes on once in front again.
    const beforeHiding = backend.count('POST /v6/analytics/session');
    const other = await context.newPage();
    await other.bringToFront();
    const behind = await until(() => read('document.visibilityState'), (v) => v === 'hidden', 3000) ?? 'visible';
    const reportedBehind = await until(async () => backend.count('POST /v6/analytics/session'), (n) => n > beforeHiding, 5000);
    await other.close();
    await page.bringToFront();
    const front = await state();
    const going = await until(state, (s) => s.time > front.time + 0.3, 5000);
    check('a page behind another tab pauses at once, with no frame, and goes on in front again',
      behind === 'hidden' && Boolean(reportedBehind) && Boolean(going),
      `page ${behind}, session reports ${beforeHiding} -> ${backend.count('POST /v6/analytics/session')}, ${going ? 'went on' : 'stood still'} in front`);

    // Reachability: the page emulated offline makes the game see itself offline, and online after.
    check('the game sees itself online', (await state()).online === true);
    await page.setOfflineMode(true);
    const offline = await until(state, (s) => s.online === false, 5000);
    await page.setOfflineMode(false);
    const online = await until(state, (s) => s.online === true, 5000);
    check('offline the game sees itself offline, and online again after', Boolean(offline && online));
    check('the page logs no error on its console', errors.length === 0, errors.slice(0, 5).join(' | '));

    // Links that are not http or https never reach window.open, whatever the backend sends.
    for (const link of ['javascript:alert(document.domain)', 'file:///etc/passwd']) {
      backend.link = link;
      const clicks = backend.count('GET /v6/ads/click');
      const warnings = errors.warnings.length;
      await open();
      const playing = (await tap('Shop')) && (await until(state, playingBox, 20000));
      if (playing) await tap('CrossPromoBox');
      await until(async () => backend.count('GET /v6/ads/click'), (n) => n > clicks, 5000);
      await sleep(300);
      const refused = errors.warnings.slice(warnings).some((w) => w.includes('refused to open the link'));
      check(`a ${link.split(':')[0]}: link from the backend does not reach window.open`,
        playing && backend.count('GET /v6/ads/click') > clicks && (await opened()).length === 0 && refused,
        `box ${playing ? 'tapped' : 'never played'}, opened ${JSON.stringify(await opened())}, refusal ${refused ? 'logged' : 'not logged'}`);
    }

    // A privacy link of the consent dialog (settings, privacy, no, the first partner) opens.
    const steps = ['Back', 'Settings', 'Privacy', 'No', 'PrivacyRow'];
    let missing = '';
    for (const step of steps) {
      if (!(await tap(step))) {
        missing = step;
        break;
      }
      await sleep(400);
    }
    const privacy = missing ? null : await until(opened, (list) => list.length > 0, 5000);
    await page.bringToFront();
    check('a privacy link of the consent dialog opens with window.open', JSON.stringify(privacy) === JSON.stringify([PrivacyLink]),
      missing ? `no ${missing} button to tap` : `opened ${JSON.stringify(privacy)}`);
    check('the reloads log no error either', errors.length === 0, errors.slice(0, 5).join(' | '));

    // A run that ends sends its last session report as it quits. The page cannot wait for the
    // answer: the request is let go, not torn from under the browser, and the report arrives.
    const reported = backend.count('POST /v6/analytics/session');
    await open('&frames=60');
    const exit = await until(() => read('Module.potionshopExitCode'), (code) => code !== undefined, 60000);
    const arrived = await until(async () => backend.count('POST /v6/analytics/session'), (n) => n > reported, 5000);
    await sleep(500);
    check('a run that ends sends its last session report, with no error', exit === 0 && Boolean(arrived) && errors.length === 0,
      `exit ${exit}, session reports ${reported} -> ${backend.count('POST /v6/analytics/session')}; ${errors.slice(0, 3).join(' | ')}`);
  } finally {
    await context.close();
  }
}
