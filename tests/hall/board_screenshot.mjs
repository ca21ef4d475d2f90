// The README's picture of the board: a hall on a fresh SQLite file in a scratch folder, serving
// the built site on 127.0.0.1, given a few runs cut from the corpus's whole game (each flown to
// some level, then five taxis into the ground), and its hall.html in headless Chromium.
//   node tests/hall/board_screenshot.mjs HALL SITE OUT.png
import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

const [hallProgram, siteDir, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node tests/hall/board_screenshot.mjs HALL SITE OUT.png');
  process.exit(2);
}
const sourceDir = new URL('../..', import.meta.url).pathname;
const game = await readFile(join(sourceDir, 'tests/replays/game.script'), 'utf8');

// The whole game up to the intro of `level`, then five taxis lost there.
function gameUpTo(level) {
  let script = game.slice(0, game.indexOf(`# level ${level}\n`));
  for (let i = 0; i < 5; ++i) script += (i > 0 ? 'key space\n' : '') + 'key down 100\nidle 300\n';
  return script + 'key space\nidle 5\n';
}

const runs = [
  ['Autopilot', game],
  ['Kaisa', gameUpTo(19)],
  ['Ville <b>V</b>', gameUpTo(13)],
  ['Päivi', gameUpTo(8)],
  ['Pekka ☺', gameUpTo(4)],
];

const folder = await mkdtemp(join(tmpdir(), 'hk-board-'));
const hall = spawn(hallProgram, ['--listen', '127.0.0.1:0', '--store', 'sqlite:' + join(folder, 'hall.sqlite'),
                                 '--site', siteDir], { stdio: ['ignore', 'pipe', 'inherit'] });
try {
  const url = await new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('the hall did not start')), 20000);
    hall.stdout.on('data', (chunk) => {
      said += chunk;
      const m = said.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (m) {
        clearTimeout(timer);
        resolve(m[0]);
      }
    });
  });
  for (const [name, script] of runs) {
    const response = await fetch(url + '/api/runs', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name, script }),
    });
    if (response.status !== 201) throw new Error(`${name}: ${response.status} ${await response.text()}`);
  }
  const browser = await puppeteer.launch({ executablePath: process.env.HK_CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 420 });
    await page.goto(url + '/hall.html');
    await page.waitForFunction(() => window.holvikiituriHall.loaded);
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
  }
} finally {
  hall.kill('SIGTERM');
  await rm(folder, { recursive: true, force: true });
}
