// The hall's pages in headless Chromium, against the real holvikiituri-hall serving the built
// site on 127.0.0.1: the board shows names as text, never as markup, each linked to the viewer
// at the run's last frame; the game page offers its first game once it has ended, and sends
// it only when the player clicks.
//   HK_HALL=build/holvikiituri-hall HK_WEB_DIR=site node --test tests/web/hall.test.mjs
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import puppeteer from 'puppeteer-core';

import { chromium, openPage, siteDir, sourceDir } from './support.mjs';

const hallProgram = process.env.HK_HALL || join(sourceDir, 'build-test-release', 'holvikiituri-hall');
const Viewport = { width: 1400, height: 1100 };

// Five taxis flown into the ground, then the game over; `escapes` presses of Escape at the
// first intro, which it passes over, make another run of the same game.
function shortGame(escapes = 0) {
  let s = 'clock 36000\nkey space\n' + (escapes > 0 ? `key esc ${escapes}\n` : '');
  for (let i = 0; i < 5; ++i) s += 'key space\nkey down 100\nidle 300\n';
  return s + 'key space\nidle 5\n';
}

function startHall(store) {
  const hall = spawn(hallProgram, ['--listen', '127.0.0.1:0', '--store', store, '--site', siteDir,
                                   '--runs-per-minute', '1000'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('the hall did not start')), 20000);
    hall.stdout.on('data', (chunk) => {
      said += chunk;
      const m = said.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) {
        clearTimeout(timer);
        resolve({ hall, url: `http://127.0.0.1:${m[1]}` });
      }
    });
    hall.on('exit', () => reject(new Error('the hall ended: ' + said)));
  });
}

describe('the hall in headless Chromium', { timeout: 180000 }, () => {
  let browser, hall, url, folder, store;
  const posted = [];

  async function post(name, script) {
    const response = await fetch(url + '/api/runs', {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name, script }),
    });
    assert.equal(response.status, 201, name);
    return response.json();
  }

  before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'hk-web-hall-'));
    store = 'sqlite:' + join(folder, 'hall.sqlite');
    ({ hall, url } = await startHall(store));
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox'] });
    const names = ["<img src=x onerror='window.pwned=1'>", '<b>Bold</b> &amp; co', 'Ville'];
    for (let i = 0; i < names.length; ++i) posted.push({ name: names[i], ...(await post(names[i], shortGame(i))) });
  });
  after(async () => {
    await browser?.close();
    hall?.kill('SIGTERM');
    await rm(folder, { recursive: true, force: true });
  });

  it('shows every name as text, each run linked to the viewer at its last frame', async () => {
    const page = await openPage(browser, Viewport);
    await page.goto(url + '/hall.html');
    await page.waitForFunction(() => window.holvikiituriHall.loaded);
    const shown = await page.evaluate(() => ({
      names: [...document.querySelectorAll('#board tbody td.name')].map((td) => td.textContent),
      links: [...document.querySelectorAll('#board tbody a')].map((a) => a.href),
      markup: document.querySelectorAll('#board tbody td.name *').length,
      pwned: window.pwned,
    }));
    // No score: fewer frames first, so in the order they were posted.
    assert.deepEqual(shown.names, posted.map((p) => p.name));
    assert.equal(shown.markup, 0);
    assert.equal(shown.pwned, undefined);
    assert.deepEqual(shown.links, posted.map((p) => url + p.viewer));

    // The first entry's link opens the viewer on the run's last frame: its game-over screen.
    await page.goto(shown.links[0]);
    await page.waitForFunction(() => window.holvikiituriViewer.ready, { timeout: 60000 });
    const viewer = await page.evaluate(() => ({ frame: window.holvikiituriViewer.frame,
                                                frames: window.holvikiituriViewer.frames }));
    assert.equal(viewer.frame, viewer.frames);
    assert.equal(url + posted[0].viewer, `${url}/viewer.html?play=/api/runs/${posted[0].id}/script&frame=${viewer.frames}`);
    await page.closeAll();
  });

  it('offers the game page\'s first game once it has ended, and sends it only on a click', async () => {
    const page = await openPage(browser, Viewport);
    const sent = [];
    page.on('request', (r) => { if (r.method() === 'POST') sent.push(r.url()); });
    // The first run again, replayed by the page: its recording is that run.
    await page.goto(`${url}/index.html?play=/api/runs/${posted[0].id}/script`);
    await page.waitForFunction(() => window.holvikiituri.hallOffered === true, { timeout: 120000 });
    assert.equal(await page.$eval('#hall-offer', (f) => f.hidden), false);
    assert.deepEqual(sent, [], 'nothing is sent before the click');

    // Typed into the form, not into the game. The run is on the board already.
    await page.type('#hall-name', 'Pelaaja <i>');
    assert.equal(await page.$eval('#hall-name', (i) => i.value), 'Pelaaja <i>');
    await page.click('#hall-send');
    await page.waitForFunction(() => window.holvikiituri.hallAnswer !== undefined);
    assert.equal(await page.evaluate(() => window.holvikiituri.hallAnswer), 409);

    // Once the operator has taken the entry off, the same click puts the page's run on.
    await new Promise((resolve, reject) => execFile(hallProgram, ['--store', store, '--remove', String(posted[0].id)],
      (error) => (error ? reject(error) : resolve())));
    await page.evaluate(() => { delete window.holvikiituri.hallAnswer; });
    await page.click('#hall-send');
    await page.waitForFunction(() => window.holvikiituri.hallAnswer !== undefined);
    assert.equal(await page.evaluate(() => window.holvikiituri.hallAnswer), 201);
    assert.equal(sent.length, 2);
    const answer = await page.$eval('#hall-answer', (p) => ({ text: p.textContent, links: p.querySelectorAll('a').length }));
    assert.match(answer.text, /^Ajo on Hallissa: 0 mk\./);
    assert.equal(answer.links, 2);
    const board = await (await fetch(url + '/api/board')).json();
    assert.deepEqual(board.map((e) => e.name), ['Pelaaja <i>', posted[1].name, posted[2].name]);
    // The browser reports the 409 it was meant to get; nothing else may go wrong.
    page.problems = page.problems.filter((p) => !p.includes('status of 409 (Conflict)'));
    await page.closeAll();
  });
});
