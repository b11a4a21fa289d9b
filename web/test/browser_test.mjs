// The browser build played in headless Chromium: the menu shows, PLAY (clicked with the mouse)
// opens level 1, a finger tap pulls its pin, the win panel shows, and after a reload the unlocked
// level 2 is kept in the browser's storage. Played twice: drawn by the renderer the page picks
// here (software, as there is no GPU) and by WebGL, which phones use.
//
//   node browser_test.mjs BUILD_WEB_DIR [SCREENSHOT_DIR]
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { PageLog, launch, pageFolder, serve, waitFor } from './browser.mjs';

const root = pageFolder(process.argv[2] || 'build-web');
const shots = process.argv[3] || join(root, 'screenshots');

/** One whole visit in a fresh browser; `query` goes on the page's address. */
async function play(server, query, shots) {
  mkdirSync(shots, { recursive: true });
  const { browser, close } = await launch();
  try {
    await visit(await browser.newPage(), server.url + query, shots);
  } finally {
    await close();
  }
}

async function visit(page, url, shots) {
  // A phone held upright (taller than the game's 1:2 picture, so it letterboxes).
  await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
  const log = new PageLog(page);
  await page.goto(url);

  await log.event('the menu', { event: 'scene', name: 'menu' });
  await log.line('the first frame', (l) => l.startsWith('page: first frame'));
  await page.screenshot({ path: join(shots, 'menu.png') });
  // Drawn by the renderer asked for (WebGL draws through a GL context, software into a 2D one).
  const wantGl = url.includes('renderer=webgl') ||
                 !log.lines.some((l) => l.includes('drawing in software instead'));
  const hasGl = await page.evaluate(() => typeof GL !== 'undefined' && !!GL.currentContext);
  if (hasGl !== wantGl) throw new Error(`the page draws ${hasGl ? 'with' : 'without'} WebGL, unlike asked`);

  // Silent until the player touches the page: no sound device yet.
  const audioState = () => page.evaluate(() => Module.SDL2?.audioContext?.state || 'none');
  if (await audioState() !== 'none') throw new Error('the page opened a sound device before any input');

  // Mouse: PLAY.
  const playButton = await waitFor(page, 'start_button');
  let mark = log.events.length;
  await page.mouse.click(playButton.x, playButton.y);
  await log.event('level 1 after PLAY', { event: 'scene', name: 'level_1' }, mark);
  if (await audioState() === 'none') throw new Error('the first click did not start the sound');

  // Touch: the pin.
  const pin = await waitFor(page, 'key1');
  await new Promise((r) => setTimeout(r, 600));  // the level's opening moments
  await page.screenshot({ path: join(shots, 'level_1.png') });
  mark = log.events.length;
  const storeMark = log.lines.length;
  await page.touchscreen.tap(pin.x, pin.y);
  await log.event('the win', { event: 'outcome', result: 'win' }, mark);
  await log.event('the win panel', { event: 'cue', name: 'PlayWinLevel' }, mark);
  await waitFor(page, 'win_title');
  await log.line('the store kept', (l) => l === 'store: kept in browser storage', storeMark);
  await page.screenshot({ path: join(shots, 'win.png') });

  // A reload starts from the browser's storage: PLAY now opens level 2.
  const reloaded = new PageLog(page);
  await page.reload();
  await reloaded.event('the menu after the reload', { event: 'scene', name: 'menu' });
  await reloaded.line('the first frame after the reload', (l) => l.startsWith('page: first frame'));
  // Turned sideways: the canvas follows the window and the picture stays letterboxed in it.
  await page.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true });
  await page.waitForFunction(() => Module.canvas.width === Math.round(innerWidth * devicePixelRatio));
  await new Promise((r) => setTimeout(r, 300));
  await page.screenshot({ path: join(shots, 'menu_after_reload.png') });
  const again = await waitFor(page, 'start_button');
  if (Math.abs(again.x - 422) > 2) throw new Error(`PLAY is not centred in the wide window (x = ${again.x})`);
  await page.mouse.click(again.x, again.y);
  await reloaded.event('level 2 after the reload', { event: 'scene', name: 'level_2' });
  if (reloaded.find({ event: 'scene', name: 'level_1' })) throw new Error('the reload opened level 1 again');
}

const server = await serve(root);
let failed = false;
for (const [name, query] of [['picked', ''], ['webgl', '?renderer=webgl']]) {
  try {
    await play(server, query, join(shots, name));
    console.log(`browser test (${name} renderer): menu, PLAY, pin, win panel and the kept unlock all seen`);
  } catch (e) {
    failed = true;
    console.error(`browser test (${name} renderer) failed: ` + (e.stack || e));
  }
}
await server.close();
process.exit(failed ? 1 : 0);
