// What the browser test's sessions share: the verdicts, the page's console, and looking at shots.

const results = [];

// One verdict, printed as it comes; detail gives the figures behind it.
export function check(name, ok, detail = '') {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? `: ${detail}` : ''}`);
}

export const failures = () => results.filter((ok) => !ok).length;
export const verdicts = () => results.length;

// The page's console errors (and its warnings, apart), uncaught exceptions and failed requests.
export function watchConsole(page) {
  const errors = [];
  errors.warnings = [];
  page.on('console', (message) => {
    if (process.env.POTIONSHOP_WEB_TEST_VERBOSE) console.log(`  [page] ${message.text()}`);
    if (message.type() === 'error') errors.push(message.text());
    if (message.type() === 'warn') errors.warnings.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  return errors;
}

// Facts of a PNG shot, worked out in the page by evaluate(fn, ...args): how many colours it has,
// the share of its pixels unlike the page's own background, and the share like the colour like
// ([r, g, b], within a tolerance), when given.
export async function pictureFacts(evaluate, png, like = null) {
  return evaluate(async (base64, like) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const colours = new Set();
    let drawn = 0;
    let alike = 0;
    const near = (i, [r, g, b]) => Math.abs(data[i] - r) < 30 && Math.abs(data[i + 1] - g) < 30 && Math.abs(data[i + 2] - b) < 30;
    for (let i = 0; i < data.length; i += 4) {
      colours.add(((data[i] >> 3) << 10) | ((data[i + 1] >> 3) << 5) | (data[i + 2] >> 3));
      if (Math.abs(data[i] - 0x1d) + Math.abs(data[i + 1] - 0x14) + Math.abs(data[i + 2] - 0x26) > 24) drawn++;
      if (like && near(i, like)) alike++;
    }
    const pixels = data.length / 4;
    return { colours: colours.size, drawn: drawn / pixels, like: alike / pixels };
  }, png.toString('base64'), like);
}
