// The frame viewer's figures (scripts/web figures DIR NATIVE): in headless Chromium, the time
// from a click on "step back 1" at frame 50,000 of the whole-game corpus script to the new
// picture drawn, the same step played from the program's start instead of from a snapshot, the
// first pass over the script; and the viewer's extra size over the game page. A benchmark for
// the log, not a test: it prints and always succeeds.
import { execFile } from 'node:child_process';
import { stat } from 'node:fs/promises';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serve } from '../tools/static_server.mjs';
import { chromium, replayDir, siteDir, sourceDir } from '../tests/web/support.mjs';

// The Emscripten tree of scripts/web build, where the module without the viewer is linked.
const webTree = process.env.HK_WEB_TREE || join(sourceDir, 'build-emscripten');
const Frame = 50000;
const Clicks = 15;

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function size(path) {
  try { return (await stat(path)).size; } catch { return null; }
}

async function sizeFigure() {
  const viewerFiles = ['viewer.html', 'viewer.js', 'viewer_controls.js', 'viewer.css'];
  let own = 0;
  for (const f of viewerFiles) own += await size(join(siteDir, f));
  const built = await new Promise((resolve) => {
    execFile('cmake', ['--build', webTree, '--target', 'holvikiituri_web_without_viewer'],
      (error) => resolve(!error));
  });
  const module = (await size(join(siteDir, 'holvikiituri.wasm'))) + (await size(join(siteDir, 'holvikiituri.js')));
  const plainDir = join(webTree, 'without-viewer');
  const plain = built
    ? (await size(join(plainDir, 'holvikiituri.wasm'))) + (await size(join(plainDir, 'holvikiituri.js')))
    : null;
  if (plain === null) {
    console.log(`viewer size: its own files ${own} bytes (the module without it could not be built)`);
    return;
  }
  const extra = own + module - plain;
  console.log(`viewer size over the game page: ${(extra / 1024).toFixed(1)} KB ` +
    `(viewer.html, .js, _controls.js and .css ${own} bytes; its part of the module ${module - plain} bytes; target <= 200 KB)`);
}

async function browserFigures() {
  const { server, url } = await serve({ '/': siteDir, '/replays/': replayDir });
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1800, height: 1100 });
    await page.goto(`${url}viewer.html?play=replays/game.script&frame=${Frame}`);
    await page.waitForFunction(() => window.holvikiituriViewer?.ready || window.holvikiituriViewer?.errorText,
      { timeout: 120000 });
    const loaded = await page.evaluate(() => ({ ...window.holvikiituriViewer, probes: undefined }));
    if (loaded.errorText) throw new Error(loaded.errorText);

    const painted = [], drawn = [];
    for (let i = 0; i < Clicks; ++i) {
      await page.click('#back1');
      await page.waitForFunction((f) => window.holvikiituriViewer.lastStep?.from === f &&
        window.holvikiituriViewer.lastStep.paintedMs !== null, {}, Frame);
      const step = await page.evaluate(() => window.holvikiituriViewer.lastStep);
      painted.push(step.paintedMs);
      drawn.push(step.drawnMs);
      await page.click('#forward1');
      await page.waitForFunction((f) => window.holvikiituriViewer.frame === f &&
        window.holvikiituriViewer.lastStep.paintedMs !== null, {}, Frame);
    }
    // The same frame from the program's start, without snapshots.
    const fromStart = await page.evaluate((f) => {
      const times = [];
      for (let i = 0; i < 3; ++i) {
        const t = performance.now();
        window.Module._hk_viewer_seek_from_start(f);
        times.push(performance.now() - t);
      }
      return times;
    }, Frame - 1);
    console.log(`viewer, game.script (${loaded.frames} frames, ${loaded.snapshots} snapshots): ` +
      `first pass ${loaded.loadMs.toFixed(0)} ms`);
    console.log(`viewer, "step back 1" at frame ${Frame} to the new picture: median ` +
      `${median(painted).toFixed(1)} ms, worst ${Math.max(...painted).toFixed(1)} ms to the next ` +
      `animation frame (drawn after ${median(drawn).toFixed(1)} ms; ${Clicks} clicks; target <= 50 ms)`);
    console.log(`viewer, the same frame played from the program's start instead: median ` +
      `${median(fromStart).toFixed(0)} ms`);
  } finally {
    await browser.close();
    server.close();
  }
}

try {
  await browserFigures();
  await sizeFigure();
} catch (e) {
  console.log('viewer figures: ' + e.message);
}
