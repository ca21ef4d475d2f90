// The README's picture of the game page on a phone: portrait (390 x 844 CSS px, two device px to
// one), a script replayed into flight, the touch controls shown by a touch. The browser is
// English, as the README's first words are.
//   node tools/phone_screenshot.mjs SITE SCRIPT FRAMES OUT.png
// SITE is a built site (scripts/web build DIR); SCRIPT an input script file; the picture is
// taken once the page has played FRAMES frames of it.
import { basename, dirname, resolve } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serve } from './static_server.mjs';

const [site, script, frames, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node tools/phone_screenshot.mjs SITE SCRIPT FRAMES OUT.png');
  process.exit(2);
}
const { server, url } = await serve({ '/': resolve(site), '/scripts/': dirname(resolve(script)) });
const browser = await puppeteer.launch({
  executablePath: process.env.HK_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--lang=en-GB', '--accept-lang=en-GB,en'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(`${url}?play=scripts/${encodeURIComponent(basename(script))}`);
  await page.waitForFunction(() => window.holvikiituri.draws > 0, { timeout: 60000 });
  await page.touchscreen.tap(195, 100);
  await page.waitForFunction((n) => window.holvikiituri.frames >= n, { timeout: 120000, polling: 1 },
    Number(frames));
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
