// A screenshot of the frame viewer, as in docs/running-and-inspecting.md: the viewer on one
// frame of a script, optionally with the picture of the frame before under the marks and the
// tip of the probe at a point shown. The browser is Finnish, as the picture has always been.
//   node tools/viewer_screenshot.mjs SITE SCRIPT FRAME OUT.png [--previous] [--hover X,Y]
// SITE is a built site (scripts/web build DIR); SCRIPT an input script file.
import { dirname, basename, resolve } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serve } from './static_server.mjs';

const [site, script, frame, out, ...options] = process.argv.slice(2);
if (!out) {
  console.error('usage: node tools/viewer_screenshot.mjs SITE SCRIPT FRAME OUT.png [--previous] [--hover X,Y]');
  process.exit(2);
}
const hover = options.includes('--hover') ? options[options.indexOf('--hover') + 1].split(',').map(Number) : null;
const { server, url } = await serve({ '/': resolve(site), '/scripts/': dirname(resolve(script)) });
const browser = await puppeteer.launch({ executablePath: process.env.HK_CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--lang=fi-FI', '--accept-lang=fi-FI,fi'] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1720, height: 1090 });
  await page.goto(`${url}viewer.html?play=scripts/${encodeURIComponent(basename(script))}&frame=${frame}`);
  await page.waitForFunction(() => window.holvikiituriViewer?.ready || window.holvikiituriViewer?.errorText, { timeout: 120000 });
  await page.click('[data-scale="2"]');
  if (options.includes('--previous')) await page.click('#previous-picture');
  if (hover) {
    const box = await page.$eval('#marks', (c) => { const r = c.getBoundingClientRect(); return { x: r.left, y: r.top }; });
    await page.mouse.move(box.x + (hover[0] + 0.5) * 2, box.y + (hover[1] + 0.5) * 2);
    await page.waitForFunction(() => !document.getElementById('tip').hidden);
  }
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.close();
}
