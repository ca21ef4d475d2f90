// The page in headless Chromium, against the native headless program: the main menu pixel for
// pixel, keys through the menus, a ?play= replay, the record button's script, a name kept in
// the browser's storage over a reload, error reports in the page; never a console error.
import assert from 'node:assert/strict';
import { mkdtemp, open, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serve } from '../../tools/static_server.mjs';
import {
  chromium, differingPixels, e2eDir, expectPicture, FinnishBrowser, native, nativeProgram,
  replayDir, runHeadless, scratchFolder, openPage, setUpFolder, siteDir,
} from './support.mjs';

// The browser window of every page: room for the picture at scale 2 and the page's controls.
const Viewport = { width: 1400, height: 1100 };

const Width = 640, Height = 480;
let browser, server, siteUrl, madeDir;

async function typeKey(page, key, code, text = key) {
  const session = await page.createCDPSession();
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, text });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code });
  await session.detach();
}

describe('the page in headless Chromium', { timeout: 240000 }, () => {
  before(async () => {
    madeDir = await mkdtemp(join(tmpdir(), 'hk-web-made-'));
    ({ server, url: siteUrl } = await serve({
      '/': siteDir, '/replays/': replayDir, '/e2e/': e2eDir, '/made/': madeDir,
    }));
    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', ...FinnishBrowser],
    });
  });
  after(async () => {
    await browser?.close();
    server?.close();
    await rm(madeDir, { recursive: true, force: true });
  });

  it('loads without errors and shows the main menu as the native dump does', async () => {
    const menu = await native(await readFile(join(e2eDir, 'start_to_menu.script'), 'utf8'));
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl);
    await expectPicture(page, menu.png, 'main menu');
    const layout = () => page.evaluate(() => {
      const shown = [...document.querySelectorAll('#stage canvas')].find((c) => !c.hidden);
      const stage = document.getElementById('stage');
      return {
        width: shown.width, height: shown.height, shownWidth: shown.getBoundingClientRect().width,
        shownHeight: shown.getBoundingClientRect().height, ratio: devicePixelRatio,
        roomWidth: stage.clientWidth, roomHeight: stage.clientHeight,
        rendering: getComputedStyle(shown).imageRendering,
        icon: document.querySelector('link[rel=icon]')?.href,
      };
    });
    // 1400 x 1100 beside the buttons: scale 2 would leave bars, so the picture fills the room
    // sharply, from a picture three times as large.
    let l = await layout();
    assert.equal(l.width, Width * 3);
    assert.equal(l.height, Height * 3);
    assert.equal(l.rendering, 'auto');
    assert.equal(l.shownWidth, Math.min(l.roomWidth, Math.floor(l.roomHeight * 4 / 3)));
    assert.equal(l.shownHeight, Math.floor(l.shownWidth * 3 / 4));
    // Whole multiples only, at a click: the largest that fits, pixel for pixel.
    await page.click('#whole-multiples');
    l = await layout();
    assert.equal(l.width, Width);
    assert.equal(l.height, Height);
    const scale = l.shownWidth * l.ratio / Width;
    assert.equal(scale, 2, 'the largest whole multiple that fits 1400 x 1100 beside the buttons');
    assert.equal(l.shownHeight * l.ratio, Height * scale);
    assert.equal(l.rendering, 'pixelated');
    const layoutIcon = l.icon;
    const icon = await fetch(layoutIcon);
    assert.equal(icon.status, 200);
    await page.closeAll();
  });

  it('keys move through the menus to the story screen, and the record button gives them back', async () => {
    const story = await native(await readFile(join(e2eDir, 'flow_story.script'), 'utf8'));
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    // As the script: down twice, space, then keys the story screen ignores.
    for (const key of ['ArrowDown', 'ArrowDown', 'Space', 'Escape', 'Enter', 'KeyQ']) {
      await page.keyboard.press(key);
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyQ');
    await page.keyboard.up('Shift');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowDown');
    await expectPicture(page, story.png, 'story screen');
    // The page did not scroll or act on the keys itself.
    assert.equal(await page.evaluate(() => window.scrollY), 0);

    const recorded = await page.evaluate(() => window.holvikiituri.recording());
    assert.match(recorded, /^# holvikiituri .* input script\nclock \d/);
    assert.match(recorded, /key down 2\nkey space\n/);
    const replayed = await native(recorded);
    assert.equal(differingPixels(replayed.png.pixels, story.png.pixels), 0, 'the recording replays to the same picture');
    await page.click('#record');
    await page.closeAll();
  });

  it('a ?play= replay of level 1 ends on the intro of level 2 as the native dump does', async () => {
    const script = join(replayDir, 'level01.script');
    const intro = await native(await readFile(script, 'utf8'));
    const expected = (await readFile(join(replayDir, 'expected.txt'), 'utf8')).match(/^level01 .*frames=(\d+)/m);
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl + '?play=replays/level01.script');
    await expectPicture(page, intro.png, 'intro of level 2', 60000);
    assert.equal(await page.evaluate(() => window.holvikiituri.frames), Number(expected[1]));
    // Then the keyboard has the game: space starts level 2.
    await page.keyboard.press('Space');
    await page.waitForFunction((f) => window.holvikiituri.frames > f, {}, Number(expected[1]));
    await page.closeAll();
  });

  it('takes over a replay, rewinds three seconds in practice, and the recording replays to the same picture', async () => {
    const page = await openPage(browser, Viewport);
    // The whole of level 1 at full speed; the keyboard has the game at the intro of level 2.
    await page.goto(siteUrl + '?play=replays/level01.script&take-over=999999&practice=1');
    const intro = await native(await readFile(join(replayDir, 'level01.script'), 'utf8'));
    await expectPicture(page, intro.png, 'intro of level 2', 60000);
    assert.equal(await page.$eval('#practice', (b) => b.getAttribute('aria-pressed')), 'true');
    // Back into the last three seconds of level 1, flown on without keys until the game waits
    // for one again: its frames stand still.
    const before = await page.evaluate(() => window.holvikiituri.frames);
    await page.keyboard.press('Backspace');
    await page.waitForFunction((f) => window.holvikiituri.frames > f, {}, before);
    let frames = -1;
    for (let still = 0; still < 5;) {
      await new Promise((r) => setTimeout(r, 200));
      const now = await page.evaluate(() => window.holvikiituri.frames);
      still = now === frames ? still + 1 : 0;
      frames = now;
    }
    const recorded = await page.evaluate(() => window.holvikiituri.recording());
    assert.match(recorded, /^# holvikiituri .* input script, a practice run\n/);
    assert.match(recorded, /\n# rewound: polls \d+ to \d+ taken back\n/);
    const replayed = await native(recorded);
    await expectPicture(page, replayed.png, 'the picture the recording replays to');
    await page.closeAll();
  });

  it('a ghost is drawn over the picture, never in it, and a level\'s time is kept as the best', async () => {
    const page = await openPage(browser, Viewport);
    // Level 1 flown as the replay flies it, racing another flight of it.
    await page.goto(siteUrl + '?play=replays/level01.script&ghost=e2e/play_landing_exit.script');
    let ghostSeen = false;
    await page.waitForFunction(() => window.holvikiituri.frames > 200, { timeout: 60000 });
    ghostSeen = await page.evaluate(() => window.holvikiituri.ghostPoints.length > 0 &&
      document.getElementById('ghost').getContext('2d').getImageData(0, 0, 640, 480).data.some((v) => v !== 0));
    assert.ok(ghostSeen, 'the ghost is on its canvas');
    const intro = await native(await readFile(join(replayDir, 'level01.script'), 'utf8'));
    await expectPicture(page, intro.png, 'intro of level 2, the game\'s picture untouched', 60000);
    const folder = await scratchFolder('browser');
    await setUpFolder(folder, '');
    const run = await runHeadless(nativeProgram, join(replayDir, 'level01.script'), folder, false,
                                  ['--splits', 'splits.json']);
    await rm(folder, { recursive: true, force: true });
    const splits = JSON.parse(run.files['splits.json'].toString());
    assert.equal(await page.evaluate(() => window.holvikiituri.statusText),
      `Rata 1: ${splits[0].frames} ruutua, ensimmäinen aika`);
    assert.equal(await page.evaluate(() => localStorage.getItem('holvikiituri:taxi.splits')),
      `1 ${splits[0].frames}\n`);
    await page.closeAll();
  });

  it('a name typed in the page is still in the table after a reload', async () => {
    // Level 1 flown, "q" in level 2: 17 mk beats the third entry; the name is typed here.
    const full = await readFile(join(e2eDir, 'scores_quit_after_level.script'), 'utf8');
    const toEntry = full.slice(0, full.indexOf('text Matti\n'));
    await writeFile(join(madeDir, 'to_name_entry.script'), toEntry);
    const entry = await native(toEntry);
    const typed = await native(toEntry + 'text Äijä\nkey enter\nidle 1\n');
    const table = typed.files['taxi.top'];

    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl + '?play=made/to_name_entry.script');
    await expectPicture(page, entry.png, 'name entry', 60000);
    await typeKey(page, 'Ä', 'Quote');
    await typeKey(page, 'i', 'KeyI');
    await typeKey(page, 'j', 'KeyJ');
    await typeKey(page, 'ä', 'Quote');
    await page.keyboard.press('Enter');
    await expectPicture(page, typed.png, 'main menu with the new table');
    const stored = () => page.evaluate(() => localStorage.getItem('holvikiituri:taxi.top'));
    assert.equal(await stored(), table.toString('latin1'));

    await page.goto(siteUrl);
    const menu = await native('idle 3\n', table);
    await expectPicture(page, menu.png, 'main menu after the reload');
    assert.equal(await stored(), table.toString('latin1'));
    await page.closeAll();
  });

  it('shows error reports in the page', async () => {
    await writeFile(join(madeDir, 'bad.script'), 'idle 2\nbogus 3\n');
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl + '?play=made/bad.script');
    await page.waitForFunction(() => window.holvikiituri.errorText !== null);
    assert.equal(await page.evaluate(() => window.holvikiituri.errorText),
      'holvikiituri: /play.script: line 2: unknown item "bogus" (known: idle, key, text, clock)');
    assert.equal(await page.$eval('#error', (e) => e.hidden), false);

    // A script far larger than the old reader could hold in the page's memory, malformed at its
    // end: the program's own message, where the page used to say "holvikiituri: undefined".
    const head = 'idle 2\n';
    const unit = 'clock 0\nidle 1\n';
    const large = await open(join(madeDir, 'large.script'), 'w');
    await large.write(head);
    const count = Math.floor((140 << 20) / unit.length);
    await large.write(Buffer.alloc(count * unit.length, unit));
    await large.write('bogus\n');
    await large.close();
    await page.goto(siteUrl + '?play=made/large.script');
    await page.waitForFunction(() => window.holvikiituri.errorText !== null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.holvikiituri.errorText),
      `holvikiituri: /play.script: line ${2 + 2 * count}: unknown item "bogus" (known: idle, key, text, clock)`);
    await rm(join(madeDir, 'large.script'));

    await page.goto(siteUrl + '?play=' + encodeURIComponent('http://localhost:1/x.script'));
    await page.waitForFunction(() => window.holvikiituri.errorText !== null);
    assert.match(await page.evaluate(() => window.holvikiituri.errorText), /from this site only/);

    // A stored table that stops short: the game's own error report, as the native one.
    const short = '"A",30,"B",20,"C"\r\n';
    const folder = await scratchFolder('browser');
    await setUpFolder(folder, '');
    await writeFile(join(folder, 'taxi.top'), short);
    await writeFile(join(folder, 'idle.script'), 'idle 3\n');
    const nativeRun = await runHeadless(nativeProgram, join(folder, 'idle.script'), folder, false);
    await rm(folder, { recursive: true, force: true });
    assert.equal(nativeRun.status, 1);
    await page.evaluate((t) => localStorage.setItem('holvikiituri:taxi.top', t), short);
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.errorText !== null);
    const report = await page.evaluate(() => window.holvikiituri.errorText);
    // The same number and text; the folder named is the page's own.
    assert.equal(report.replace(/\(in [^)]*\)/, '(in …)'),
      nativeRun.stderr.toString().trim().replace(/\(in [^)]*\)/, '(in …)'));

    // A report in the middle of the game, after many sleeps: the table gone when a game ends.
    await page.evaluate(() => localStorage.clear());
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    await page.evaluate(() => window.Module.FS.unlink('taxi.top'));
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.holvikiituri.draws > 1);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.holvikiituri.frames > 10);
    await page.keyboard.press('KeyQ');
    await page.waitForFunction(() => window.holvikiituri.errorText !== null);
    assert.equal(await page.evaluate(() => window.holvikiituri.errorText),
      'Error 53: File not found: taxi.top (in /)');
    await page.closeAll();
  });

  it('follows the browser\'s language, and keeps the language switched to', async () => {
    const script = await readFile(join(e2eDir, 'start_to_menu.script'), 'utf8');
    const english = await native(script, null, ['--language', 'en']);
    const finnish = await native(script);
    const words = (page) => page.evaluate(() => [
      document.documentElement.lang, document.getElementById('mute').textContent,
      document.getElementById('fullscreen').title, document.getElementById('language').textContent,
      document.getElementById('language').hidden]);
    const page = await openPage(browser, Viewport, ['de-DE', 'en-GB', 'fi']);
    await page.goto(siteUrl);
    await expectPicture(page, english.png, 'main menu in English');
    assert.deepEqual(await words(page), ['en', 'Sound off', 'Full screen (Alt+Enter)', 'Suomeksi', false]);
    await Promise.all([page.waitForNavigation(), page.click('#language')]);
    await expectPicture(page, finnish.png, 'main menu in Finnish');
    assert.deepEqual(await words(page), ['fi', 'Ääni pois', 'Koko näyttö (Alt+Enter)', 'In English', false]);
    await page.goto(siteUrl);
    await expectPicture(page, finnish.png, 'main menu in Finnish after a reload');
    assert.equal(await page.evaluate(() => localStorage.getItem('holvikiituri:language')), 'fi');
    await page.closeAll();
  });

  it('says when a score cannot be kept, and offers to forget a stored table it cannot read', async () => {
    // Storage filled by another page of the site: the name is played, the table cannot be
    // stored, and the page says so while the game goes on.
    const full = await readFile(join(e2eDir, 'scores_quit_after_level.script'), 'utf8');
    const toEntry = full.slice(0, full.indexOf('text Matti\n'));
    await writeFile(join(madeDir, 'to_name_entry.script'), toEntry);
    const entry = await native(toEntry);
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl + '?play=made/to_name_entry.script');
    await expectPicture(page, entry.png, 'name entry', 60000);
    await page.evaluate(() => {
      const chunk = 'x'.repeat(1 << 16);
      for (let i = 0; ; ++i) {
        try { localStorage.setItem('filler' + i, chunk); } catch (e) { break; }
      }
      for (let size = 1 << 15; size > 0; size >>= 1) {
        try { localStorage.setItem('filler-small' + size, 'x'.repeat(size)); } catch (e) { /* full */ }
      }
    });
    await typeKey(page, 'A', 'KeyA');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.holvikiituri.noticeText !== null);
    assert.match(await page.evaluate(() => window.holvikiituri.noticeText), /ei voitu tallentaa/);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => window.holvikiituri.errorText), null);
    // Room again: the next save keeps the table and the note goes.
    await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('filler')) localStorage.removeItem(k); });
    await page.evaluate(() => window.holvikiituri.saveFiles());
    assert.equal(await page.evaluate(() => window.holvikiituri.noticeText), null);
    assert.match(await page.evaluate(() => localStorage.getItem('holvikiituri:taxi.top')), /,"A",17\r\n$/);

    // A stored empty table stops every start with error 62; the page offers to forget it, and
    // the game starts again with the shipped table.
    await page.evaluate(() => localStorage.setItem('holvikiituri:taxi.top', ''));
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.errorText !== null);
    assert.match(await page.evaluate(() => window.holvikiituri.errorText), /^Error 62: .*taxi\.top/);
    assert.equal(await page.$eval('#reset-scores', (e) => e.hidden), false);
    await Promise.all([page.waitForNavigation(), page.click('#reset-scores')]);
    const menu = await native('idle 3\n');
    await expectPicture(page, menu.png, 'main menu with the shipped table');
    assert.equal(await page.evaluate(() => window.holvikiituri.errorText), null);
    // An error report that is not about a stored file offers nothing.
    await writeFile(join(madeDir, 'bad.script'), 'bogus\n');
    await page.goto(siteUrl + '?play=made/bad.script');
    await page.waitForFunction(() => window.holvikiituri.errorText !== null);
    assert.equal(await page.$eval('#reset-scores', (e) => e.hidden), true);
    await page.closeAll();
  });

  it('ends with a page message after "Lopetus"', async () => {
    const page = await openPage(browser, Viewport);
    await page.goto(siteUrl);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.holvikiituri.ended, { timeout: 10000 });
    assert.equal(await page.$eval('#message', (e) => e.hidden), false);
    await Promise.all([page.waitForNavigation(), page.click('#restart')]);
    await page.waitForFunction(() => window.holvikiituri.draws > 0);
    await page.closeAll();
  });
});
