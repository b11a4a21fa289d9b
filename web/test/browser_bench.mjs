// The browser build's size and speed in headless Chromium: the page's download, the time to the
// first menu frame, and level 1's frame rate while its gold falls.
//
//   node browser_bench.mjs BUILD_WEB_DIR      (./dev web bench)
// Goals: download at most 10 MB, first menu frame within 2 s of opening, level 1 at 60 frames a second.
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { PAGE_FILES, PageLog, launch, pageFolder, serve, waitFor } from './browser.mjs';

const root = pageFolder(process.argv[2] || 'build-web');
const runs = Number(process.env.PINFALL_BENCH_RUNS || 3);
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

for (const f of PAGE_FILES) console.log(`${f.padEnd(14)} ${mb(statSync(join(root, f)).size)}`);

/** One fresh browser (empty profile, nothing cached): opens the page, plays level 1 a while. */
async function once(query) {
  const server = await serve(root);
  const { browser, close } = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const log = new PageLog(page);
    await page.goto(server.url + query);
    const first = await log.line('the first frame', (l) => l.startsWith('page: first frame'));
    const firstMs = Number(first.match(/(\d+) ms/)[1]);
    const downloaded = server.bytesSent();

    const play = await waitFor(page, 'start_button');
    const mark = log.events.length;
    await page.mouse.click(play.x, play.y);
    await log.event('level 1', { event: 'scene', name: 'level_1' }, mark);
    const pin = await waitFor(page, 'key1');
    await new Promise((r) => setTimeout(r, 500));
    await page.touchscreen.tap(pin.x, pin.y);

    // Frames the browser showed over 3 s while the gold falls, and the main thread's busy time.
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const busyBefore = await busy();
    const frames = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const start = performance.now();
      const tick = (t) => {
        times.push(t);
        if (t - start < 3000) requestAnimationFrame(tick);
        else done(times);
      };
      requestAnimationFrame(tick);
    }));
    const busyMs = (await busy() - busyBefore) * 1000;
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    const seconds = (frames[frames.length - 1] - frames[0]) / 1000;
    return {
      firstMs, downloaded,
      fps: gaps.length / seconds,
      worstGapMs: Math.max(...gaps),
      busyPerFrameMs: busyMs / gaps.length,
    };
  } finally {
    await close();
    await server.close();
  }
}

// The renderer the page picks (software where WebGL has no GPU, as in headless Chromium), then
// WebGL forced, as a phone's GPU would draw it here without one.
for (const [name, query] of [['picked renderer', ''], ['webgl forced', '?renderer=webgl']]) {
  const results = [];
  for (let i = 0; i < runs; ++i) results.push(await once(query));
  const pick = (k) => results.map((r) => r[k]);
  console.log(`-- ${name}`);
  console.log(`download        ${mb(median(pick('downloaded')))}  (goal at most 10 MB)`);
  console.log(`first frame     ${median(pick('firstMs'))} ms after opening, median of ${runs} ` +
              `(runs: ${pick('firstMs').join(', ')} ms; goal at most 2000 ms)`);
  console.log(`level 1         ${median(pick('fps')).toFixed(1)} frames a second, median ` +
              `(runs: ${pick('fps').map((x) => x.toFixed(1)).join(', ')}; goal 60)`);
  console.log(`                worst gap between frames ${median(pick('worstGapMs')).toFixed(1)} ms, ` +
              `main thread busy ${median(pick('busyPerFrameMs')).toFixed(2)} ms a frame`);
}
