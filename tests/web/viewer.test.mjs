// The frame viewer in headless Chromium, against the native program's --dump-frames: the
// picture of every frame stepped to, pixel for pixel; the probe log as the dump has it and a
// mark over each probe in the colour found; the jumps, the keyboard, the key strip, the state
// panel, the link to a frame, and the game page's "open in viewer". Also --dump-frames in the
// node build. Never a console error.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serve } from '../../tools/static_server.mjs';
import {
  chromium, e2eDir, FinnishBrowser, nativeProgram, nodeProgram, readIndexedPng, replayDir, scratchFolder,
  openPage, setUpFolder, siteDir,
} from './support.mjs';

// The browser window of every page: room for the picture at scale 2 and the page's controls.
const Viewport = { width: 1800, height: 1100 };

let browser, server, siteUrl, madeDir;

function run(program, args, cwd) {
  return new Promise((resolve) => {
    execFile(program, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 26 },
      (error, stdout, stderr) => resolve({ status: error ? error.code : 0, stdout, stderr }));
  });
}

const frameName = (n, ext) => String(n).padStart(6, '0') + '.' + ext;

// The frames first..last of a script by one --dump-frames run of `program` (with the options
// `more`): picture and state.
async function dumpFrames(program, script, first, last, more = []) {
  const folder = await scratchFolder('viewer');
  try {
    await setUpFolder(folder, '');
    const r = await run(program, ['--headless', '--play', script, '--dump-frames', `${first}..${last}`, 'out', ...more], folder);
    assert.equal(r.status, 0, r.stderr);
    const frames = new Map();
    for (let n = first; n <= last; ++n) {
      let png;
      try { png = await readFile(join(folder, 'out', frameName(n, 'png'))); } catch { break; }
      const json = await readFile(join(folder, 'out', frameName(n, 'json')), 'utf8');
      frames.set(n, { png: readIndexedPng(png), json, state: JSON.parse(json) });
    }
    return { frames, stderr: r.stderr };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

async function openViewer(page, query) {
  await page.goto(siteUrl + 'viewer.html?' + query);
  await page.waitForFunction(() => window.holvikiituriViewer?.ready || window.holvikiituriViewer?.errorText,
    { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.holvikiituriViewer.errorText), null);
}

// The picture canvas as colour indices of the dump's palette (255: a colour not in it).
async function pictureIndices(page, palette) {
  const text = await page.evaluate((pal) => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const index = new Map();
    for (let i = 0; i < pal.length / 3; ++i) index.set((pal[3 * i] << 16) | (pal[3 * i + 1] << 8) | pal[3 * i + 2], i);
    let s = '';
    for (let i = 0; i < d.length; i += 4) {
      const v = index.get((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      s += String.fromCharCode(v === undefined ? 255 : v);
    }
    return s;
  }, [...palette]);
  return Uint8Array.from(text, (ch) => ch.charCodeAt(0));
}

// For each probe: do the sides of its mark show the colour found (all four, and the pixel read
// left clear, where no other probe's mark comes near; one side at least otherwise)? And is the
// overlay clear at a point far from every probe?
async function marksShown(page, palette) {
  return page.evaluate((pal) => {
    const v = window.holvikiituriViewer;
    const c = document.getElementById('marks');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const at = (x, y) => Array.from(d.subarray(4 * (y * c.width + x), 4 * (y * c.width + x) + 4));
    const u = v.scale * devicePixelRatio;
    const shown = v.probes.filter((p) => p.colour >= 0).map((p) => {
      const want = [pal[3 * p.colour], pal[3 * p.colour + 1], pal[3 * p.colour + 2], 255];
      // The mark's square, as the page says it draws it, is centred on the pixel read.
      const { x: x0, y: y0, size } = v.markBox(p);
      if (x0 + size / 2 !== (p.x + 0.5) * u || y0 + size / 2 !== (p.y + 0.5) * u || size <= u) return false;
      const mid = Math.floor(size / 2);
      const sides = [[x0, y0 + mid], [x0 + size - 1, y0 + mid], [x0 + mid, y0], [x0 + mid, y0 + size - 1]];
      const alone = v.probes.every((q) => (q.x === p.x && q.y === p.y) || Math.max(Math.abs(q.x - p.x), Math.abs(q.y - p.y)) > 8);
      const hits = sides.filter(([x, y]) => at(x, y).join() === want.join()).length;
      const centre = at(Math.floor(p.x * u + u / 2), Math.floor(p.y * u + u / 2))[3];
      return alone ? hits === 4 && centre === 0 : hits > 0;
    });
    let clear = null;
    for (let y = 5; y < 475 && clear === null; y += 10) {
      for (let x = 5; x < 635 && clear === null; x += 10) {
        if (v.probes.every((p) => Math.hypot(p.x - x, p.y - y) > 12)) clear = at(Math.round(x * u), Math.round(y * u))[3] === 0;
      }
    }
    return { shown, clear };
  }, [...palette]);
}

// The viewer at `frame` shows exactly the native dump of it: picture, probe log, key, marks.
async function expectFrame(page, native, frame) {
  await page.waitForFunction((f) => window.holvikiituriViewer.frame === f, { timeout: 10000 }, frame)
    .catch(async () => assert.fail(`frame ${frame} expected, the viewer is at ${await page.evaluate(() => window.holvikiituriViewer.frame)}`));
  const dump = native.frames.get(frame);
  assert.ok(dump, `a native dump of frame ${frame}`);
  assert.equal(await page.evaluate(() => window.holvikiituriViewer.previousPicture), false);
  const pixels = await pictureIndices(page, dump.png.palette);
  let differing = 0;
  for (let i = 0; i < pixels.length; ++i) if (pixels[i] !== dump.png.pixels[i]) ++differing;
  assert.equal(differing, 0, `frame ${frame}: pixels that differ from the native dump`);
  assert.deepEqual(await page.evaluate(() => window.holvikiituriViewer.probes), dump.state.probes, `frame ${frame}: probes`);
  const marks = await marksShown(page, dump.png.palette);
  assert.ok(marks.shown.every(Boolean), `frame ${frame}: a mark in the colour found over every probe ${JSON.stringify(marks.shown)}`);
  assert.notEqual(marks.clear, false, `frame ${frame}: no mark away from the probes`);
  const strip = await page.$eval('#keys li.current', (li) => ({ frame: li.dataset.frame, title: li.title }));
  assert.equal(strip.frame, String(frame));
  assert.ok(strip.title.endsWith(': ' + dump.state.key), `key strip ${strip.title} vs ${dump.state.key}`);
}

describe('the frame viewer in headless Chromium', { timeout: 300000 }, () => {
  before(async () => {
    madeDir = await mkdtemp(join(tmpdir(), 'hk-viewer-made-'));
    ({ server, url: siteUrl } = await serve({
      '/': siteDir, '/replays/': replayDir, '/e2e/': e2eDir, '/made/': madeDir,
    }));
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox', ...FinnishBrowser] });
  });
  after(async () => {
    await browser?.close();
    server?.close();
    await rm(madeDir, { recursive: true, force: true });
  });

  it('opens a script whose name holds a percent sign', async () => {
    // The name as a player would put it after ?play=, encoded once: "%" is the character.
    await writeFile(join(madeDir, 'odd 100%.script'), 'idle 5\n');
    const page = await openPage(browser, Viewport);
    await openViewer(page, 'play=' + encodeURIComponent('made/odd 100%.script'));
    assert.match(await page.$eval('#name', (e) => e.textContent), /^odd 100%\.script: 5 ruutua/);
    await page.closeAll();
  });

  it('opens a replay at a frame and steps forward and back through the native dumps', async () => {
    const native = await dumpFrames(nativeProgram, join(replayDir, 'level01.script'), 600, 1100);
    const page = await openPage(browser, Viewport);
    await openViewer(page, 'play=replays/level01.script&frame=748');
    await page.click('[data-scale="2"]');
    assert.equal(await page.evaluate(() => window.holvikiituriViewer.frames), 1499);
    // The landing: both feet on the green, the passenger aboard, marked as changed.
    await expectFrame(page, native, 748);
    const aboard = await page.$eval('#state tr[data-field="passengerAboard"]', (r) => r.className);
    assert.equal(aboard, 'changed');

    const steps = [['#forward1', 749], ['#back1', 748], ['[data-step="-10"]', 738], ['[data-step="10"]', 748]];
    for (const [button, frame] of steps) {
      await page.click(button);
      await expectFrame(page, native, frame);
    }
    assert.equal(await page.$eval('#state tr[data-field="passengerAboard"]', (r) => r.className), 'changed');
    await page.keyboard.press('ArrowLeft');
    await expectFrame(page, native, 747);
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Shift');
    await expectFrame(page, native, 757);
    assert.equal(await page.$eval('#state tr[data-field="passengerAboard"]', (r) => r.className), '');
    // The address names the frame shown, so that a link opens it.
    assert.match(page.url(), /[?&]frame=757(&|$)/);

    // Space plays at the game's pace (250 frames a second at slow-down 0) and pauses.
    const started = await page.evaluate(() => performance.now());
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.holvikiituriViewer.frame >= 900, { timeout: 10000 });
    await page.keyboard.press('Space');
    const played = await page.evaluate((t) => ({ frame: window.holvikiituriViewer.frame,
      seconds: (performance.now() - t) / 1000, playing: window.holvikiituriViewer.playing }), started);
    assert.equal(played.playing, false);
    const rate = (played.frame - 757) / played.seconds;
    assert.ok(rate > 150 && rate < 350, `${rate.toFixed(0)} frames a second`);
    await expectFrame(page, native, played.frame);
    await page.keyboard.press('ArrowLeft');
    await expectFrame(page, native, played.frame - 1);
    await page.click('[data-step="-250"]');
    await expectFrame(page, native, played.frame - 251);

    // At 3x too the marks sit over the probes.
    await page.click('[data-scale="3"]');
    await expectFrame(page, native, played.frame - 251);
    await page.closeAll();
  });

  it('jumps to crashes and level starts, and shows a probe on hover', async () => {
    const script = join(e2eDir, 'flow_game_over.script');
    const native = await dumpFrames(nativeProgram, script, 200, 210);
    const page = await openPage(browser, Viewport);
    await openViewer(page, 'play=e2e/flow_game_over.script');
    await page.click('[data-scale="2"]');
    assert.equal(await page.evaluate(() => window.holvikiituriViewer.frame), 1);
    await page.click('[data-jump="level"][data-dir="1"]');
    await page.waitForFunction(() => window.holvikiituriViewer.frame === 2);
    // Straight up into the top border: the crash is frame 206, its last probe the roof's.
    await page.click('[data-jump="crash"][data-dir="1"]');
    await expectFrame(page, native, 206);
    const probes = await page.evaluate(() => window.holvikiituriViewer.probes);
    assert.deepEqual(probes.at(-1), { x: 300, y: 40, colour: 4, rule: 'red-above' });
    assert.equal(await page.$eval('#state tr[data-field="taxisLeft"]', (r) => r.className), 'changed');
    // The crash's picture is the level intro; the frame before shows the taxi at the border.
    await page.click('#previous-picture');
    await page.waitForFunction(() => window.holvikiituriViewer.previousPicture);
    const before = native.frames.get(205).png;
    const shown = await pictureIndices(page, before.palette);
    assert.equal(shown.filter((v, i) => v !== before.pixels[i]).length, 0, 'the picture of frame 205');
    await page.click('#previous-picture');
    await page.click('[data-jump="crash"][data-dir="1"]');
    await page.waitForFunction(() => window.holvikiituriViewer.frame > 206);
    await page.click('[data-jump="crash"][data-dir="-1"]');
    await expectFrame(page, native, 206);

    // Hovering the roof probe's pixel names its rule and place.
    const box = await page.$eval('#marks', (c) => { const r = c.getBoundingClientRect(); return { x: r.left, y: r.top }; });
    await page.mouse.move(box.x + 300.5 * 2, box.y + 40.5 * 2);
    await page.waitForFunction(() => !document.getElementById('tip').hidden);
    const tip = await page.$eval('#tip', (t) => t.textContent);
    assert.match(tip, /red-above \(300, 40\)/);
    assert.match(tip, /4 punainen/);
    await page.closeAll();
  });

  it('shows its words and the screens in the browser\'s language', async () => {
    const native = await dumpFrames(nativeProgram, join(replayDir, 'level01.script'), 748, 748, ['--language', 'en']);
    const page = await openPage(browser, Viewport, ['en-US']);
    await openViewer(page, 'play=replays/level01.script&frame=748');
    await page.click('[data-scale="2"]');
    await expectFrame(page, native, 748);
    assert.deepEqual(await page.evaluate(() => [
      document.documentElement.lang, document.title, document.getElementById('play').textContent,
      document.getElementById('play').title, document.querySelector('#side h2').firstChild.textContent]),
    ['en', 'HOLVIKIITURI – frame by frame', 'Play', 'Play at normal speed (Space)', 'Pixel tests ']);
    await page.closeAll();
  });

  it('takes a script from the file picker or dropped on the page', async () => {
    const script = join(replayDir, 'level01.script');
    const native = await dumpFrames(nativeProgram, script, 748, 748);
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl + 'viewer.html');
    await page.waitForFunction(() => typeof window.Module?._hk_viewer_load === 'function' && window.Module.calledRun);
    const picker = await page.$('#file');
    await picker.uploadFile(script);
    await page.waitForFunction(() => window.holvikiituriViewer.ready);
    assert.equal(await page.evaluate(() => window.holvikiituriViewer.frames), 1499);
    // From the start, the next landing is the one at frame 748.
    await page.click('[data-jump="landing"][data-dir="1"]');
    await expectFrame(page, native, 748);

    // A dropped file replaces it.
    const text = await readFile(join(e2eDir, 'flow_game_over.script'), 'utf8');
    await page.evaluate((t) => {
      const data = new DataTransfer();
      data.items.add(new File([t], 'dropped.script', { type: 'text/plain' }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, text);
    await page.waitForFunction(() => window.holvikiituriViewer.frames === 3164 && window.holvikiituriViewer.frame === 1);
    assert.match(await page.$eval('#name', (e) => e.textContent), /^dropped\.script: 3164/);
    await page.closeAll();
  });

  it('the game page opens its recording in the viewer at the last frame', async () => {
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const opened = new Promise((resolve) => page.browserContext().once('targetcreated', resolve));
    await page.click('#open-viewer');
    const viewer = await (await opened).page();
    viewer.on('pageerror', (e) => page.problems.push(`viewer page error: ${e.message}`));
    await viewer.waitForFunction(() => window.holvikiituriViewer?.ready, { timeout: 60000 });
    const shown = await viewer.evaluate(() => ({ frame: window.holvikiituriViewer.frame, frames: window.holvikiituriViewer.frames }));
    assert.ok(shown.frames >= 2, `frames ${shown.frames}`);
    assert.equal(shown.frame, shown.frames);
    // The last frame is the menu with its cursor moved down twice, as the game page shows it.
    const pick = (p, id) => p.$eval(id, (c) => c.getContext('2d').getImageData(0, 0, 640, 480).data.join());
    assert.equal(await pick(viewer, '#screen'), await pick(page, 'canvas'));
    await page.closeAll();
  });

  it('--dump-frames in the node build writes what the native build writes', async () => {
    const script = join(replayDir, 'level01.script');
    const native = await dumpFrames(nativeProgram, script, 1495, 1510);
    const node = await dumpFrames(nodeProgram, script, 1495, 1510);
    assert.deepEqual([...node.frames.keys()], [...native.frames.keys()]);
    assert.equal(native.frames.size, 5, 'frames 1495..1499 exist');
    for (const [n, want] of native.frames) {
      const got = node.frames.get(n);
      assert.equal(got.json, want.json, `frame ${n}: state`);
      assert.deepEqual(got.png.pixels, want.png.pixels, `frame ${n}: picture`);
    }
    assert.equal(node.stderr, native.stderr);
    assert.match(native.stderr, /1500\.\.1510/);

    const folder = await mkdtemp(join(tmpdir(), 'hk-web-viewer-'));
    await writeFile(join(folder, 's.script'), 'idle 2\n');
    for (const program of [nativeProgram, nodeProgram]) {
      const bad = await run(program, ['--headless', '--play', 's.script', '--dump-frames', '3..2', 'out'], folder);
      assert.equal(bad.status, 2, program);
    }
    await rm(folder, { recursive: true, force: true });
  });
});
