// A screenshot of the game page racing a ghost, as in the README: SCRIPT replayed at the
// game's pace against the taxi of GHOST, the picture (and the ghost over it) held once FRAMES
// frames of play have been played.
//   node tools/ghost_screenshot.mjs SITE SCRIPT GHOST FRAMES OUT.png
// SITE is a built site (scripts/web build DIR); SCRIPT and GHOST input script files. The frame
// held is the first drawn after FRAMES, so two shots may differ by a frame or two.
import { basename, dirname, resolve } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serve } from './static_server.mjs';

const [site, script, ghost, frames, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node tools/ghost_screenshot.mjs SITE SCRIPT GHOST FRAMES OUT.png');
  process.exit(2);
}
const { server, url } = await serve({
  '/': resolve(site), '/player/': dirname(resolve(script)), '/ghost/': dirname(resolve(ghost)),
});
const browser = await puppeteer.launch({ executablePath: process.env.HK_CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1300, height: 1060 });
  await page.goto(`${url}index.html?play=player/${encodeURIComponent(basename(script))}` +
                  `&ghost=ghost/${encodeURIComponent(basename(ghost))}`);
  // Drawing stops at the first picture after the frame asked for.
  await page.evaluate((last) => {
    const page = window.holvikiituri;
    for (const name of ['draw', 'ghost']) {
      const draw = page[name];
      page[name] = (...args) => { if (!page.held) draw(...args); };
    }
    const hold = () => { if (page.frames >= last) page.held = true; else requestAnimationFrame(hold); };
    requestAnimationFrame(hold);
  }, Number(frames));
  await page.waitForFunction(() => window.holvikiituri.held === true, { timeout: 120000 });
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
