// The page's front end in headless Chromium: held keys repeat by the game's rule whatever the
// browser repeats, a pause stops the game's time and its recording replays natively to the
// paused picture, a key given in the settings flies the taxi and its recording replays without
// the map, the help card and the wait line follow the screen, the palette changes only the
// colours. Headless Chromium asks for English, so the page's words are English.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serve } from '../../tools/static_server.mjs';
import {
  chromium, nativeProgram, openPage, readIndexedPng, scratchFolder, setUpFolder, siteDir,
} from './support.mjs';

const Viewport = { width: 1400, height: 1100 };
// From the start to flight on level 1; the keyboard takes over there.
const ToFlight = 'clock 3000\nkey space\nidle 3\nkey space\nidle 20\n';
let browser, server, siteUrl, madeDir;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The native program's picture (indices and palette) at the end of `scriptText`, in English.
async function nativePicture(scriptText) {
  const folder = await scratchFolder('front');
  try {
    await setUpFolder(folder, '');
    await writeFile(join(folder, 'in.script'), scriptText);
    await new Promise((resolve, reject) => {
      execFile(nativeProgram, ['--headless', '--play', 'in.script', '--language', 'en',
                               '--dump-screen', 'screen.png'], { cwd: folder },
      (error, stdout, stderr) => (error ? reject(new Error(stderr)) : resolve()));
    });
    return readIndexedPng(await readFile(join(folder, 'screen.png')));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The canvas's pixels as RGB triples.
async function canvasRgb(page) {
  const text = await page.evaluate(() => {
    const c = document.querySelector('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return s;
  });
  return Uint8Array.from(text, (ch) => ch.charCodeAt(0));
}

// Pixels of the canvas that are not the picture's indices through `palette` (RGB triples).
function differing(rgb, png, palette = png.palette) {
  let n = 0;
  const at = [];
  for (let i = 0; i < png.pixels.length; ++i) {
    const k = 3 * png.pixels[i];
    if (rgb[3 * i] !== palette[k] || rgb[3 * i + 1] !== palette[k + 1] || rgb[3 * i + 2] !== palette[k + 2]) {
      if (++n <= 3) at.push(`${i % 640},${Math.floor(i / 640)}`);
    }
  }
  if (n > 0) console.log('differing at', at.join(' '));
  return n;
}

async function key(page, type, code, keyName, autoRepeat = false) {
  const session = await page.createCDPSession();
  await session.send('Input.dispatchKeyEvent', { type, code, key: keyName, autoRepeat });
  await session.detach();
}

// Between the presses of up in a recording: the frames before the first repeat, the fewest
// and most between the later ones, and the frames from the last up to q.
function upGaps(script) {
  let ups = 0, idle = 0, first = -1, min = Infinity, max = -Infinity, tail = -1;
  const repeats = [];
  for (const line of script.split('\n')) {
    if (/^key up( \d+)?$/.test(line)) {
      ++ups;
      if (ups === 2) first = idle;
      if (ups > 2) { min = Math.min(min, idle); max = Math.max(max, idle); repeats.push(idle); }
      idle = 0;
    } else if (line.startsWith('idle ')) {
      idle += Number(line.slice(5));
    } else if (line === 'text q') {
      tail = idle;
    }
  }
  repeats.sort((a, b) => a - b);
  const median = repeats.length > 0 ? repeats[Math.floor(repeats.length / 2)] : -1;
  return { ups, first, min, max, median, tail };
}

async function flyToTheKeyboard(page, setup = async () => {}) {
  await page.goto(siteUrl);
  await setup();
  await page.goto(siteUrl + '?play=made/fly.script');
  await page.waitForFunction(() => window.holvikiituri.frames > 25, { timeout: 30000 });
}

describe('the page\'s front end in headless Chromium', { timeout: 240000 }, () => {
  before(async () => {
    madeDir = await mkdtemp(join(tmpdir(), 'hk-web-front-'));
    await writeFile(join(madeDir, 'fly.script'), ToFlight);
    ({ server, url: siteUrl } = await serve({ '/': siteDir, '/made/': madeDir }));
    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
    });
  });
  after(async () => {
    await browser?.close();
    server?.close();
    await rm(madeDir, { recursive: true, force: true });
  });

  it('repeats a held key by the game\'s rule, and a pause stops time across the recording', async () => {
    const page = await openPage(browser, Viewport);
    await flyToTheKeyboard(page);
    await key(page, 'keyDown', 'ArrowUp', 'ArrowUp');
    // The browser's own repeats come as well; they are not the game's.
    for (let i = 0; i < 3; ++i) {
      await sleep(150);
      await key(page, 'keyDown', 'ArrowUp', 'ArrowUp', true);
    }
    await sleep(550);
    await key(page, 'keyUp', 'ArrowUp', 'ArrowUp');
    await sleep(300);
    await page.keyboard.press('KeyP');
    await page.waitForFunction(() => window.holvikiituri.front.paused);
    assert.equal(await page.$eval('#pause-mark', (e) => e.hidden), false);
    assert.equal(await page.$eval('#stage', (e) => e.classList.contains('held')), true);
    await sleep(200);
    const paused = await canvasRgb(page);
    await sleep(1000);
    assert.deepEqual(await canvasRgb(page), paused, 'nothing moves while paused');
    await page.keyboard.press('KeyP');
    await page.waitForFunction(() => !window.holvikiituri.front.paused);
    await sleep(300);
    await page.keyboard.press('KeyQ');
    await page.waitForFunction(() => /text q/.test(window.holvikiituri.recording()));
    await sleep(300);
    const recorded = await page.evaluate(() => window.holvikiituri.recording());
    assert.equal(differing(await canvasRgb(page), await nativePicture(recorded)), 0,
      'the recording replays natively to where the page stands');
    const gaps = upGaps(recorded);
    // Half a second (125 frames of 4 ms), then a thirtieth (8 frames); from the last up to q
    // 0.6 s of flight and 1.2 s of pause, which takes no frames. The frames catch up after a
    // stall of the browser of up to a tenth of a second (25 frames): a press taken while the
    // game stood behind sees those frames before its repeat is due.
    assert.ok(gaps.ups >= 10 && gaps.ups <= 22, JSON.stringify(gaps));
    assert.ok(gaps.first >= 105 && gaps.first <= 155, JSON.stringify(gaps));
    // The repeats come a thirtieth apart; one that falls in a stall comes after its catch-up.
    assert.ok(gaps.min >= 5 && gaps.median >= 6 && gaps.median <= 10 && gaps.max <= 36,
      JSON.stringify(gaps));
    assert.ok(gaps.tail > 0 && gaps.tail < 350, JSON.stringify(gaps));
    await page.closeAll();
  });

  it('flies the taxi with a key given in the settings; the recording replays without the map', async () => {
    const page = await openPage(browser, Viewport);
    await flyToTheKeyboard(page, () => page.evaluate(() => localStorage.clear()));
    await page.click('#settings-button');
    await page.click('#keys button[data-control="up"]');
    await page.keyboard.press('KeyW');
    assert.equal(await page.evaluate(() => localStorage.getItem('holvikiituri:controls')), 'up = W\n');
    await page.click('#settings-close');
    await page.waitForFunction(() => window.holvikiituri.front.help.includes('Thrust up\tW'));
    assert.match(await page.$eval('#wait-line', (e) => e.textContent), /^W\/Down\/Left\/Right: fly/);
    await key(page, 'keyDown', 'KeyW', 'w');
    await sleep(700);
    await key(page, 'keyUp', 'KeyW', 'w');
    await sleep(100);
    const flown = upGaps(await page.evaluate(() => window.holvikiituri.recording())).ups;
    assert.ok(flown >= 3, `W thrust ${flown} times`);
    // The arrow no longer thrusts; the recording names the game's keys only.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('KeyQ');
    await page.waitForFunction(() => /text q/.test(window.holvikiituri.recording()));
    await sleep(300);
    const recorded = await page.evaluate(() => window.holvikiituri.recording());
    assert.equal(upGaps(recorded).ups, flown);
    assert.doesNotMatch(recorded, /text w/);
    assert.equal(differing(await canvasRgb(page), await nativePicture(recorded)), 0,
      'the recording replays natively, without the map, to the same picture');
    // The same map after a reload, from the browser's storage.
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.front.help.includes('Thrust up\tW'));
    await page.closeAll();
  });

  it('shows the help card and the wait line of each screen, and the hint once', async () => {
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl);
    await page.evaluate(() => localStorage.clear());
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    // The hint comes with the program's texts, which may follow the first picture.
    await page.waitForFunction(() => !document.getElementById('hint').hidden);
    assert.equal(await page.$eval('#hint', (e) => !e.hidden && e.textContent), 'F1: help');
    assert.equal(await page.$eval('#wait-line', (e) => e.textContent), 'Up/Down: choose   Space: select');
    const menu = await canvasRgb(page);
    await page.keyboard.press('F1');
    await page.waitForFunction(() => !document.getElementById('help').hidden);
    const rows = await page.$$eval('#help tr', (trs) => trs.map((tr) => tr.textContent));
    assert.equal(rows[0], 'HELP');
    assert.ok(rows.includes('Landing gear, select, go onSpace'), rows.join('|'));
    assert.deepEqual(await canvasRgb(page), menu, 'the card is over the canvas, not in it');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('help').hidden);
    await page.click('#help-button');
    await page.waitForFunction(() => window.holvikiituri.front.helpShown);
    await page.click('#help-button');
    await page.waitForFunction(() => !window.holvikiituri.front.helpShown);
    // The story screen waits for Space to go on; Escape there was never the game's.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.getElementById('wait-line').textContent === 'Space: continue');
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    await sleep(200);
    assert.equal(await page.$eval('#hint', (e) => e.hidden), true, 'the hint shows only once');
    await page.closeAll();
  });

  it('shows the red-green palette in place of the standard one, index for index', async () => {
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl);
    await page.evaluate(() => localStorage.clear());
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    const menu = await nativePicture('clock 1000\nidle 2\n');
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    await sleep(300);
    assert.equal(differing(await canvasRgb(page), menu), 0);
    await page.click('#settings-button');
    await page.select('#palette', 'red-green');
    await sleep(300);
    // Red CC0000, green 22AA55, cyan 0088CC, brown CCAA22; the other colours standard.
    const redGreen = Buffer.from(menu.palette);
    for (const [i, rgb] of [[2, [0x22, 0xaa, 0x55]], [3, [0x00, 0x88, 0xcc]], [4, [0xcc, 0, 0]],
                            [6, [0xcc, 0xaa, 0x22]]]) redGreen.set(rgb, 3 * i);
    assert.equal(differing(await canvasRgb(page), menu, redGreen), 0);
    assert.ok(differing(await canvasRgb(page), menu) > 0, 'the red highlight is another red');
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    await sleep(300);
    assert.equal(differing(await canvasRgb(page), menu, redGreen), 0, 'kept over a reload');
    // The page has the window's fill rule from the module, for placing its canvas.
    const fill = await page.evaluate(() => {
      const m = window.holvikiituri.module();
      const at = m._hk_web_fill_picture(1366, 768, 1) >> 2;
      return Array.from(m.HEAP32.subarray(at, at + 6));
    });
    assert.deepEqual(fill, [171, 0, 1024, 768, 2, 1]);
    await page.closeAll();
  });
});
