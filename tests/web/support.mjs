// Shared by the web tests and the figures: where things are, running the native and the node
// builds of the headless program in a scratch folder, reading indexed PNG dumps, and comparing
// the page's picture with a native dump.
import { execFile } from 'node:child_process';
import { mkdtemp, mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';

export const sourceDir = resolve(process.env.HK_SOURCE_DIR || new URL('../..', import.meta.url).pathname);
// The native program and the built site (with node/holvikiituri), given by scripts/test.
export const nativeProgram = process.env.HK_NATIVE || join(sourceDir, 'build-test-release', 'holvikiituri');
export const siteDir = process.env.HK_WEB_DIR || join(sourceDir, 'build-test-web');
export const nodeProgram = join(siteDir, 'node', 'holvikiituri');
export const chromium = process.env.HK_CHROMIUM || '/usr/bin/chromium';

export const replayDir = join(sourceDir, 'tests', 'replays');
export const e2eDir = join(sourceDir, 'tests', 'e2e', 'scripts');
export const shippedScores = join(sourceDir, 'data', 'taxi.top');

export async function scriptsIn(dir) {
  return (await readdir(dir)).filter((f) => f.endsWith('.script')).sort().map((f) => join(dir, f));
}

// The "TEXT" of an end-to-end script's set-up line: UTF-8 with escapes, as code page 437 bytes.
const Cp437High =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
export function quotedBytes(quoted) {
  const bytes = [];
  const body = quoted.slice(1, -1);
  for (let i = 0; i < body.length; ++i) {
    let c = body[i];
    if (c === '\\') {
      c = body[++i];
      const escapes = { n: 10, r: 13, t: 9, '"': 34, '\\': 92 };
      if (c === 'x') {
        bytes.push(parseInt(body.slice(i + 1, i + 3), 16));
        i += 2;
      } else {
        bytes.push(escapes[c]);
      }
      continue;
    }
    const code = c.codePointAt(0);
    if (code > 0xffff) ++i;
    bytes.push(code < 128 ? code : 128 + Cp437High.indexOf(String.fromCodePoint(code)));
  }
  return Buffer.from(bytes);
}

// The set-up of a scratch folder for a script: a copy of the shipped taxi.top, then the
// script's "#! setup" lines.
export async function setUpFolder(folder, scriptText) {
  await rm(folder, { recursive: true, force: true });
  await mkdir(folder, { recursive: true });
  await writeFile(join(folder, 'taxi.top'), await readFile(shippedScores));
  for (const line of scriptText.split('\n')) {
    const m = line.match(/^#!\s*setup\s+(file|nofile)\s+(\S+)\s*(".*")?\s*$/);
    if (!m) continue;
    if (m[1] === 'nofile') await rm(join(folder, m[2]), { force: true });
    else await writeFile(join(folder, m[2]), quotedBytes(m[3]));
  }
}

// Runs a program headless in `folder` (with the options `more`): exit status, stdout, stderr and
// every file left there.
export function runHeadless(program, script, folder, dumps = true, more = []) {
  const args = ['--headless', '--play', script, ...more];
  if (dumps) args.push('--dump-screen', 'screen.png', '--dump-state', 'state.json');
  return new Promise((resolvePromise) => {
    execFile(program, args, { cwd: folder, encoding: 'buffer', maxBuffer: 1 << 26 },
      async (error, stdout, stderr) => {
        const files = {};
        for (const name of (await readdir(folder)).sort()) files[name] = await readFile(join(folder, name));
        resolvePromise({ status: error ? error.code : 0, stdout, stderr, files });
      });
  });
}

export async function scratchFolder(name) {
  return mkdtemp(join(tmpdir(), `hk-web-${name}-`));
}

// An indexed PNG as it is stored: size, bit depth, colour type, palette and each pixel's index.
export function readIndexedPng(bytes) {
  const signature = '89504e470d0a1a0a';
  if (bytes.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let pos = 8;
  const png = { width: 0, height: 0, bitDepth: 0, colourType: 0, palette: null, pixels: null };
  const data = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      png.width = body.readUInt32BE(0);
      png.height = body.readUInt32BE(4);
      png.bitDepth = body[8];
      png.colourType = body[9];
      if (body[12] !== 0) throw new Error('interlaced PNG');
    } else if (type === 'PLTE') {
      png.palette = Buffer.from(body);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  if (png.bitDepth !== 8) throw new Error('bit depth ' + png.bitDepth);
  const raw = inflateSync(Buffer.concat(data));
  const { width, height } = png;
  const pixels = new Uint8Array(width * height);
  // Undoes the row filters (one byte a pixel).
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? pixels[y * width + x - 1] : 0;
      const b = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * width + x] = (row[x] + predictor) & 255;
    }
  }
  png.pixels = pixels;
  return png;
}

// Parallel map with at most `limit` at a time.
export async function mapLimited(items, limit, fn) {
  const results = new Array(items.length);
  let next = 0;
  const workers = Array.from({ length: Math.min(limit, items.length) }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await fn(items[i], i);
    }
  });
  await Promise.all(workers);
  return results;
}

// Chromium's options for a browser whose language is Finnish, as the native dumps are (the page
// and the viewer follow the browser's language).
export const FinnishBrowser = ['--lang=fi-FI', '--accept-lang=fi-FI,fi'];

// A page of `browser` in a context of its own (own storage) with a viewport of `viewport`, its
// browser preferring `languages` when given, collecting console errors, page errors and failed
// requests; page.closeAll() closes it and asserts that there were none.
export async function openPage(browser, viewport, languages = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  if (languages !== null) {
    await page.evaluateOnNewDocument((wanted) => {
      Object.defineProperty(navigator, 'languages', { get: () => wanted });
      Object.defineProperty(navigator, 'language', { get: () => wanted[0] });
    }, languages);
  }
  page.problems = [];
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()}`));
  page.closeAll = async () => {
    await context.close();
    assert.deepEqual(page.problems, [], 'no console errors');
  };
  return page;
}

// Runs `scriptText` natively in a scratch folder (set up as an end-to-end script says), with
// the options `more`; the picture (colour indices and palette) and the files left.
export async function native(scriptText, scores = null, more = []) {
  const folder = await scratchFolder('browser');
  try {
    await setUpFolder(folder, scriptText);
    if (scores !== null) await writeFile(join(folder, 'taxi.top'), scores);
    const script = join(folder, 'input.script');
    await writeFile(script, scriptText);
    const run = await runHeadless(nativeProgram, script, folder, true, more);
    assert.equal(run.status, 0, run.stderr.toString());
    return { png: readIndexedPng(run.files['screen.png']), files: run.files };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The canvas as colour indices of `palette` (255 for a colour not in it).
export async function canvasIndices(page, palette) {
  const text = await page.evaluate((pal) => {
    const c = document.querySelector('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const index = new Map();
    for (let i = 0; i < pal.length / 3; ++i) index.set((pal[3 * i] << 16) | (pal[3 * i + 1] << 8) | pal[3 * i + 2], i);
    const out = new Uint8Array(d.length / 4);
    for (let i = 0; i < out.length; ++i) {
      const v = index.get((d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2]);
      out[i] = v === undefined ? 255 : v;
    }
    let s = '';
    for (let i = 0; i < out.length; i += 8192) s += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
    return s;
  }, [...palette]);
  return Uint8Array.from(text, (ch) => ch.charCodeAt(0));
}

export function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++n;
  return n;
}

// Waits until the canvas shows exactly the native picture.
export async function expectPicture(page, png, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  let differing = -1;
  while (Date.now() < until) {
    differing = differingPixels(await canvasIndices(page, png.palette), png.pixels);
    if (differing === 0) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${what}: ${differing} pixels differ from the native dump`);
}
