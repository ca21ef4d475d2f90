// The page as players hold it: one session a device (a phone, a tablet, a laptop) in headless
// Chromium, each walking through what that device needs, against the native program. Names
// put in as text without key events, playing one's own recording, the page kept offline by its
// service worker (with the server stopped, since the browser's offline emulation does not stop
// a worker's own fetches) and a new version taken only between games.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serve } from '../../tools/static_server.mjs';
import {
  chromium, e2eDir, expectPicture, FinnishBrowser, native, openPage, replayDir, siteDir,
} from './support.mjs';

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Tablet = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const Laptop = { width: 1366, height: 768, deviceScaleFactor: 1 };

let browser, madeDir, nextSiteDir;
let site = null;  // the server: { server, url, port, roots }

// Serves `roots` on `port` (0: any), replacing the server before.
async function startServer(roots, port = 0) {
  const { server, url } = await serve(roots, port);
  site = { server, url, port: server.address().port, roots };
}

function stopServer() {
  site.server.closeAllConnections();
  site.server.close();
}

// A copy of the site as its next version would be: the same files under another version.
async function makeNextVersion(dir) {
  await cp(siteDir, dir, { recursive: true });
  await rm(join(dir, 'node'), { recursive: true, force: true });
  const versionJs = await readFile(join(dir, 'version.js'), 'utf8');
  const old = versionJs.match(/'([0-9a-f]+)'/)[1];
  const next = (old[0] === '0' ? '1' : '0') + old.slice(1);
  const newVersionJs = versionJs.replace(old, next);
  await writeFile(join(dir, 'version.js'), newVersionJs);
  const sha = (text) => createHash('sha256').update(text).digest('hex');
  const worker = (await readFile(join(dir, 'sw.js'), 'utf8'))
    .replace(`'${old}'`, `'${next}'`).replace(sha(versionJs), sha(newVersionJs));
  await writeFile(join(dir, 'sw.js'), worker);
  return { old, next };
}

const madeScript = async (name, text) => {
  await writeFile(join(madeDir, name), text);
  return 'made/' + name;
};

// The script to the name entry after level 1 (17 mk beats the third entry).
async function toNameEntry() {
  const full = await readFile(join(e2eDir, 'scores_quit_after_level.script'), 'utf8');
  return full.slice(0, full.indexOf('text Matti\n'));
}

async function insertText(page, text) {
  const session = await page.createCDPSession();
  await session.send('Input.insertText', { text });
  await session.detach();
}

async function composeText(page, steps) {
  const session = await page.createCDPSession();
  for (const text of steps) {
    await session.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  }
  await session.send('Input.insertText', { text: steps[steps.length - 1] });
  await session.detach();
}

// Fingers on the touch screen, each by its own id, as the Chrome DevTools protocol puts them.
async function touchScreen(page) {
  const session = await page.createCDPSession();
  const down = new Map();
  const points = () => [...down].map(([id, [x, y]]) => ({ id, x, y }));
  const send = (type, touchPoints) => session.send('Input.dispatchTouchEvent', { type, touchPoints });
  return {
    async press(id, [x, y]) { down.set(id, [x, y]); await send('touchStart', points()); },
    async slide(id, [x, y]) { down.set(id, [x, y]); await send('touchMove', points()); },
    async lift(id) {
      const [x, y] = down.get(id);
      down.delete(id);
      await send('touchEnd', [{ id, x, y }]);
    },
    async tap(at) { await this.press(99, at); await this.lift(99); },
    detach: () => session.detach(),
  };
}

// Where the picture and the touch controls shown are, in CSS px.
function layout(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const picture = [...document.querySelectorAll('#stage canvas')].find((c) => !c.hidden);
    const controls = [...document.querySelectorAll('#touch [data-key]')]
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => ({ key: e.dataset.key, name: e.getAttribute('aria-label'), ...box(e) }));
    return { picture: box(picture), controls, width: innerWidth, height: innerHeight };
  });
}

const centre = (box) => [box.left + box.width / 2, box.top + box.height / 2];
const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The controls shown are `keys`, each with a name, at least 44 CSS px, on the screen, apart
// from one another and off the picture.
function expectControls(l, keys, what) {
  assert.deepEqual(l.controls.map((c) => c.key).sort(), [...keys].sort(), what);
  for (const c of l.controls) {
    assert.ok(c.name && c.name.length > 1, `${what}: ${c.key} has a name`);
    assert.ok(c.width >= 44 && c.height >= 44, `${what}: ${c.key} is ${c.width} x ${c.height}`);
    assert.ok(c.left >= 0 && c.top >= 0 && c.right <= l.width && c.bottom <= l.height, `${what}: ${c.key} on the screen`);
    assert.ok(!meet(c, l.picture), `${what}: ${c.key} off the picture`);
    for (const d of l.controls) assert.ok(c === d || !meet(c, d), `${what}: ${c.key} apart from ${d.key}`);
  }
}

const control = (l, key) => centre(l.controls.find((c) => c.key === key));

const stored = (page) => page.evaluate(() => localStorage.getItem('holvikiituri:taxi.top'));
const waitFor = (page, fn, arg, timeout = 30000) => page.waitForFunction(fn, { timeout, polling: 50 }, arg);

describe('the page on a phone, a tablet and a laptop', { timeout: 300000 }, () => {
  before(async () => {
    madeDir = await mkdtemp(join(tmpdir(), 'hk-web-devices-'));
    nextSiteDir = join(madeDir, 'next-site');
    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', ...FinnishBrowser],
    });
  });
  after(async () => {
    await browser?.close();
    if (site) stopServer();
    await rm(madeDir, { recursive: true, force: true });
  });

  it('a phone: touch controls fly a game, a name from a phone keyboard, offline, the next version between games', async () => {
    await startServer({ '/': siteDir, '/made/': madeDir, '/replays/': replayDir });
    const page = await openPage(browser, Phone);
    // The worker takes the first visit as it is; its files are then kept.
    await page.goto(site.url);
    await waitFor(page, () => window.holvikiituri.worker === 'ready' && navigator.serviceWorker.controller !== null);
    const firstVersion = await page.evaluate(() => window.holvikiituri.version);
    assert.match(firstVersion, /^[0-9a-f]{16}$/);

    // The picture fills the width; the controls come with the first touch, below it.
    let l = await layout(page);
    assert.equal(l.controls.length, 0, 'no controls before a touch');
    assert.ok(l.picture.width >= 0.9 * l.width, `the picture is ${l.picture.width} of ${l.width} px`);
    const fingers = await touchScreen(page);
    await fingers.tap(centre(l.picture));
    l = await layout(page);
    assert.ok(l.picture.width >= 0.9 * l.width, `with the controls, ${l.picture.width} of ${l.width} px`);
    expectControls(l, ['up', 'down', 'left', 'right', 'space', 'q'], 'portrait, main menu');
    // The first start's hint names the button that stands for the help key, never an F key.
    const hintShown = await page.$eval('#hint', (e) => (e.hidden ? null : e.textContent));
    assert.ok(hintShown === null || /^\?: \S/.test(hintShown), `the hint says ${JSON.stringify(hintShown)}`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('sound-note')).visibility), 'hidden',
      'the touch started the sound');

    // Lying, the controls go to the picture's sides.
    await page.setViewport({ ...Phone, width: Phone.height, height: Phone.width });
    l = await layout(page);
    expectControls(l, ['up', 'down', 'left', 'right', 'space', 'q'], 'landscape');
    assert.ok(control(l, 'up')[0] < l.picture.left && control(l, 'space')[0] > l.picture.right, 'at the sides');
    await page.setViewport(Phone);
    l = await layout(page);

    // Taps start a game; one thumb holds thrust and slides to another direction while the
    // other taps the gear; q ends the game. The page's recording of it replays natively to
    // the picture the page shows.
    await fingers.tap(control(l, 'space'));
    await waitFor(page, () => window.holvikiituri.awaiting === 'go-on');
    await fingers.tap(control(l, 'space'));
    await waitFor(page, () => window.holvikiituri.frames > 50);
    await fingers.press(1, control(l, 'up'));
    await new Promise((r) => setTimeout(r, 800));
    await fingers.press(2, control(l, 'space'));
    await fingers.lift(2);
    await fingers.slide(1, control(l, 'right'));
    await new Promise((r) => setTimeout(r, 300));
    await fingers.lift(1);
    await fingers.tap(control(l, 'q'));
    await waitFor(page, () => window.holvikiituri.awaiting !== 'flight');
    await new Promise((r) => setTimeout(r, 500));
    const recorded = await page.evaluate(() => window.holvikiituri.recording());
    // The held thrust repeated (half a second, then 30 a second) until the gear took over; the
    // slide turned it to the right.
    const keys = [...recorded.matchAll(/^(key (\w+)( (\d+))?|text (\w+))$/gm)]
      .flatMap((m) => Array(Number(m[4] || 1)).fill(m[2] || m[5])).join(' ');
    assert.match(keys, /space space( up){8,} space right( right)* q$/, keys);
    const replayed = await native(recorded);
    await expectPicture(page, replayed.png, 'the end of the touch game, replayed natively');
    await fingers.detach();
    // A key of a keyboard hides the touch controls.
    await page.keyboard.press('ArrowDown');
    assert.equal((await layout(page)).controls.length, 0, 'a key hid the touch controls');

    // A name as a phone keyboard puts it in: text without key events, and a composition that
    // changes before it is taken ("Jänis Ö" + "xz"; "€" has no code and is dropped).
    const entryScript = await toNameEntry();
    const entry = await native(entryScript);
    const typed = await native(entryScript + 'text Jänis Öxz\nkey enter\nidle 1\n');
    await page.goto(site.url + '?play=' + await madeScript('entry.script', entryScript));
    await expectPicture(page, entry.png, 'name entry', 60000);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'line-field', 'the field has the focus');
    await insertText(page, 'Jänis Ö€');
    await composeText(page, ['x', 'xy', 'xz']);
    await page.keyboard.press('Enter');
    await expectPicture(page, typed.png, 'main menu with the new table');
    const table = typed.files['taxi.top'].toString('latin1');
    await waitFor(page, (t) => localStorage.getItem('holvikiituri:taxi.top') === t, table);
    assert.equal(await page.evaluate(() => document.getElementById('line-field').hidden), true,
      'no field outside line input');

    // With the server stopped, a reload plays from the worker's files, table and all.
    stopServer();
    await page.goto(site.url);
    const menu = await native('idle 3\n', typed.files['taxi.top']);
    await expectPicture(page, menu.png, 'main menu offline');
    await page.keyboard.press('Space');
    await page.keyboard.press('Space');
    await waitFor(page, () => window.holvikiituri.frames > 100);
    assert.equal(await stored(page), table);

    // The next version on the same address. Found in the middle of a game, it waits.
    const { next } = await makeNextVersion(nextSiteDir);
    await startServer({ '/': nextSiteDir }, site.port);
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
    });
    await waitFor(page, async () => (await navigator.serviceWorker.getRegistration()).waiting !== null);
    const framesThen = await page.evaluate(() => window.holvikiituri.frames);
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await page.evaluate(() => window.holvikiituri.version), firstVersion);
    assert.ok(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null),
      'the next version still waits');
    assert.ok(await page.evaluate((f) => window.holvikiituri.frames > f + 250, framesThen),
      'the game goes on');
    // A reload between games takes it, and the table stays.
    await page.reload();
    await waitFor(page, (v) => window.holvikiituri.version === v && window.holvikiituri.draws > 0, next);
    await expectPicture(page, menu.png, 'main menu of the next version');
    assert.equal(await stored(page), table);
    await page.closeAll();
    stopServer();
    site = null;
  });

  it('a tablet: touch controls standing and lying, a controller starts a game and flies it', async () => {
    await startServer({ '/': siteDir });
    const page = await openPage(browser, Tablet);
    // The Gamepad API's objects as the page reads them: a controller with the standard mapping
    // in the first slot, and room for one without it.
    // A player who chose English: the controls' names are English.
    await page.evaluateOnNewDocument(() => localStorage.setItem('holvikiituri:language', 'en'));
    await page.evaluateOnNewDocument(() => {
      const pad = (id, mapping, index) => ({
        id, index, mapping, connected: true, timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      });
      const pads = [pad('Test pad (STANDARD GAMEPAD)', 'standard', 0), null, null, null];
      window.testPads = { pads, pad };
      navigator.getGamepads = () => pads;
    });
    await page.goto(site.url);
    await waitFor(page, () => window.holvikiituri.draws > 0);
    const fingers = await touchScreen(page);
    let l = await layout(page);
    await fingers.tap(centre(l.picture));
    l = await layout(page);
    expectControls(l, ['up', 'down', 'left', 'right', 'space', 'q'], 'portrait');
    assert.deepEqual(l.controls.map((c) => c.name).sort(),
      ['Down', 'Left', 'Q: quit', 'Right', 'Space: landing gear, choose', 'Up']);
    assert.ok(l.controls.every((c) => c.top >= l.picture.bottom), 'below the picture');
    await page.setViewport({ ...Tablet, width: Tablet.height, height: Tablet.width });
    l = await layout(page);
    expectControls(l, ['up', 'down', 'left', 'right', 'space', 'q'], 'landscape');
    await page.setViewport(Tablet);
    await fingers.detach();

    const button = async (index, ms = 100) => {
      await page.evaluate((i) => { window.testPads.pads[0].buttons[i].pressed = true; }, index);
      await new Promise((r) => setTimeout(r, ms));
      await page.evaluate((i) => { window.testPads.pads[0].buttons[i].pressed = false; }, index);
      await new Promise((r) => setTimeout(r, 100));
    };
    // The south button chooses "Aloita peli" and goes on from the level's start into flight.
    await button(0);
    assert.equal((await layout(page)).controls.length, 0, 'the controller hid the touch controls');
    await button(0);
    await waitFor(page, () => window.holvikiituri.frames > 20);
    // The D-pad held for a second is a held key: it repeats.
    await button(12, 1000);
    const recorded = await page.evaluate(() => window.holvikiituri.recording());
    const ups = [...recorded.matchAll(/^key up( (\d+))?$/gm)].reduce((n, m) => n + Number(m[2] || 1), 0);
    assert.ok(ups >= 10 && ups <= 25, `${ups} up keys in a second`);
    // One without the standard mapping is named as not supported.
    await page.evaluate(() => {
      window.testPads.pads[1] = window.testPads.pad('Odd stick', '', 1);
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await waitFor(page, () => !document.getElementById('pad-note').hidden);
    assert.match(await page.$eval('#pad-note', (e) => e.textContent), /Odd stick/);
    await page.closeAll();
    stopServer();
    site = null;
  });

  it('a laptop: a recording dropped on the picture replays and hands over to the keyboard', async () => {
    await startServer({ '/': siteDir });
    const script = await readFile(join(replayDir, 'level01.script'));
    const intro = await native(script.toString('utf8'));
    const frames = Number((await readFile(join(replayDir, 'expected.txt'), 'utf8')).match(/^level01 .*frames=(\d+)/m)[1]);
    const page = await openPage(browser, Laptop);
    await page.goto(site.url);
    await waitFor(page, () => window.holvikiituri.draws > 0);
    // 768 lines less the buttons: a whole multiple would be 640 x 480 in much black, so the
    // picture fills the height sharply, from a picture twice as large.
    const fill = await page.evaluate(() => {
      const sharp = document.getElementById('sharp');
      const r = sharp.getBoundingClientRect();
      return { hidden: sharp.hidden, width: sharp.width, shown: [r.width, r.height],
               room: document.getElementById('stage').clientHeight };
    });
    assert.equal(fill.hidden, false);
    assert.equal(fill.width, 1280);
    assert.ok(Math.abs(fill.shown[1] - fill.room) <= 1, `${fill.shown} in ${fill.room}`);
    assert.ok(Math.abs(fill.shown[0] - fill.room * 4 / 3) < 1, `${fill.shown} in ${fill.room}`);
    await Promise.all([
      page.waitForNavigation(),
      page.evaluate((bytes) => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array(bytes)], 'level01.script', { type: 'text/plain' }));
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
      }, [...script]),
    ]);
    await expectPicture(page, intro.png, 'intro of level 2', 60000);
    assert.equal(await page.evaluate(() => window.holvikiituri.frames), frames);
    await page.keyboard.press('Space');
    await waitFor(page, (f) => window.holvikiituri.frames > f, frames);
    // A reload starts afresh: the recording was played once.
    await page.reload();
    await waitFor(page, () => window.holvikiituri.draws > 0);
    assert.equal(await page.evaluate(() => window.holvikiituri.frames), 0);
    const menu = await native('idle 3\n');
    await expectPicture(page, menu.png, 'main menu after the reload');
    await page.closeAll();
    stopServer();
    site = null;
  });
});
