// The web build's figures (scripts/web figures DIR NATIVE): in headless Chromium, on an emulated
// phone (portrait, touch controls shown, the picture in its sharp fill), the frames per second
// over 10 s of flight, the page's main-thread CPU meanwhile, the time from navigation to the
// first drawn menu (a first visit, and a visit from the service worker's cache), the site's size;
// under node the replay corpus's throughput against the native program's. A benchmark for the
// log, not a test: it prints and always succeeds.
import { execFile } from 'node:child_process';
import { readdir, rm, stat, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { serve } from '../tools/static_server.mjs';
import {
  chromium, nativeProgram, nodeProgram, replayDir, runHeadless, scratchFolder, setUpFolder,
  siteDir, sourceDir,
} from '../tests/web/support.mjs';

// tools/corpus_throughput, native beside the native program, for node in the Emscripten tree.
const nativeThroughput = process.env.HK_NATIVE_THROUGHPUT || join(dirname(nativeProgram), 'corpus_throughput');
const nodeThroughput = process.env.HK_NODE_THROUGHPUT || join(sourceDir, 'build-emscripten', 'node', 'corpus_throughput.js');

const FlightSeconds = 10;
const StartRuns = 7;
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function siteBytes(dir) {
  let total = 0;
  for (const name of await readdir(dir)) {
    if (name === 'node') continue;
    const s = await stat(join(dir, name));
    if (s.isFile()) total += s.size;
  }
  return total;
}

// The corpus played in-process by tools/corpus_throughput, natively and under node: frames/s
// after a warm-up round (the best of three runs), and the program's start under both.
function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { encoding: 'utf8' }, (error, stdout) => (error ? reject(error) : resolve(stdout)));
  });
}

async function nodeFigures() {
  const rate = async (program, args) => {
    let best = 0, line = '';
    for (let i = 0; i < 3; ++i) {
      const out = await run(program, args);
      const m = out.match(/([\d.]+) frames\/s/);
      if (m && Number(m[1]) > best) [best, line] = [Number(m[1]), out.trim()];
    }
    return { rate: best, line };
  };
  const native = await rate(nativeThroughput, [sourceDir, '4']);
  const node = await rate(process.execPath, [nodeThroughput, sourceDir, '4']);

  // Starting the program: a script that ends at once, in a folder with taxi.top.
  const folder = await scratchFolder('figures');
  const empty = join(folder, 'empty.script');
  const starts = {};
  try {
    await writeFile(empty, 'idle 1\n');
    await setUpFolder(join(folder, 'run'), '');
    for (const [name, program] of [['native', nativeProgram], ['node', nodeProgram]]) {
      const times = [];
      for (let i = 0; i < 5; ++i) {
        const t = performance.now();
        await runHeadless(program, empty, join(folder, 'run'), false);
        times.push(performance.now() - t);
      }
      starts[name] = median(times);
    }
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
  return { native, node, starts };
}

async function browserFigures() {
  const { server, url } = await serve({ '/': siteDir, '/replays/': replayDir });
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const firstDrawn = async (page) => {
      await page.waitForFunction(() => window.holvikiituri.firstDrawn !== null);
      return page.evaluate(() => window.holvikiituri.firstDrawn);
    };
    const starts = [];
    const cachedStarts = [];
    for (let i = 0; i < StartRuns; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(Phone);
      await page.goto(url);
      starts.push(await firstDrawn(page));
      await page.waitForFunction(() => window.holvikiituri.worker === 'ready', { timeout: 30000 });
      await page.goto(url);
      cachedStarts.push(await firstDrawn(page));
      await context.close();
    }

    // Level 7's flight lasts 23 s; the measurement starts once the taxi flies.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(Phone);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    await page.goto(url + '?play=replays/level07.script');
    await page.waitForFunction(() => window.holvikiituri.draws > 0, { timeout: 60000, polling: 50 });
    await page.touchscreen.tap(5, 5);  // the touch controls show
    await page.waitForFunction(() => window.holvikiituri.frames > 250, { timeout: 60000, polling: 50 });
    const fill = await page.evaluate(() => window.holvikiituri.pictureFill);
    const sample = async () => {
      const { metrics } = await session.send('Performance.getMetrics');
      const busy = metrics.find((m) => m.name === 'TaskDuration').value;
      const [frames, now] = await page.evaluate(() => [window.holvikiituri.frames, performance.now()]);
      return { busy, frames, now };
    };
    const a = await sample();
    await new Promise((r) => setTimeout(r, FlightSeconds * 1000));
    const b = await sample();
    await context.close();
    const seconds = (b.now - a.now) / 1000;
    return {
      framesPerSecond: (b.frames - a.frames) / seconds,
      cpu: (b.busy - a.busy) / seconds,
      seconds,
      startMedian: median(starts),
      startWorst: Math.max(...starts),
      cachedMedian: median(cachedStarts),
      cachedWorst: Math.max(...cachedStarts),
      fill,
    };
  } finally {
    await browser.close();
    server.close();
  }
}

const size = await siteBytes(siteDir);
const web = await browserFigures();
const node = await nodeFigures();

console.log('== web figures');
const fillText = web.fill ? `${web.fill.smooth ? 'a sharp fill' : 'a whole multiple'}, ${web.fill.w} x ${web.fill.h} device px` : 'no fill';
console.log(`headless Chromium, an emulated phone (390 x 844 CSS px, 3 device px to one, ${fillText}, touch controls shown)`);
console.log(`${web.seconds.toFixed(2)} s of flight: ${web.framesPerSecond.toFixed(1)} frames/s (target 250 ± 2 %)`);
console.log(`main-thread CPU while flying: ${(100 * web.cpu).toFixed(1)} % of a core (target at most 10 %)`);
console.log(`navigation to the first drawn menu, first visit: median ${web.startMedian.toFixed(0)} ms, worst ${web.startWorst.toFixed(0)} ms of ${StartRuns} (target at most 1000 ms)`);
console.log(`the same from the service worker's cache: median ${web.cachedMedian.toFixed(0)} ms, worst ${web.cachedWorst.toFixed(0)} ms of ${StartRuns} (target at most 1000 ms)`);
console.log(`site with the service worker and icons: ${size} bytes (${(size / 1e6).toFixed(2)} MB; target at most 1.6 MB)`);
console.log(`replay corpus in-process, native: ${node.native.line}`);
console.log(`replay corpus in-process, node:   ${node.node.line}`);
console.log(`  node/native: ${(100 * node.node.rate / node.native.rate).toFixed(0)} % (target at least 50 %)`);
console.log(`start of the headless program to its end on an empty script: native ${node.starts.native.toFixed(0)} ms, node ${node.starts.node.toFixed(0)} ms`);
