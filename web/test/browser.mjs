// Shared by the browser test and the browser benchmark: a loopback server for build-web/, Debian's
// Chromium started headless, and the page's console read as the game's trace.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, extname, join, resolve, sep } from 'node:path';
import puppeteer from 'puppeteer-core';

export const PAGE_FILES = ['pinfall.html', 'pinfall.js', 'pinfall.wasm', 'pinfall.data'];

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

/** The built page's folder; throws when the build is missing or incomplete. */
export function pageFolder(dir) {
  const root = resolve(dir);
  const missing = PAGE_FILES.filter((f) => !existsSync(join(root, f)));
  if (missing.length) throw new Error(`no browser build in ${root} (missing ${missing.join(', ')}): run ./dev web`);
  return root;
}

/** Serves the files of `root` on 127.0.0.1 (a free port). Resolves to { url, bytesSent, close }. */
export function serve(root) {
  let bytesSent = 0;
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = resolve(root, '.' + path);
    // Only files inside the folder, by their own names.
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    bytesSent += body.length;
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(body);
  });
  return new Promise((ok) => {
    server.listen(0, '127.0.0.1', () => {
      ok({
        url: `http://127.0.0.1:${server.address().port}/pinfall.html`,
        bytesSent: () => bytesSent,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

/** Chromium from PINFALL_CHROMIUM or the PATH. */
export function findChromium() {
  if (process.env.PINFALL_CHROMIUM) return process.env.PINFALL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on the PATH (Debian: apt-get install chromium; or set PINFALL_CHROMIUM)');
}

/** Headless Chromium with an empty profile of its own, removed on close. */
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'pinfall-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; everyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true,
                                           pipe: true, protocolTimeout: 60000 });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

/** Collects the game's trace events and log lines from the page's console. */
export class PageLog {
  constructor(page) {
    this.events = [];
    this.lines = [];
    this.waiters = [];
    page.on('console', (msg) => this.take(msg.text()));
    page.on('pageerror', (err) => {
      this.error = err;
      this.take('pageerror ' + err.message);
    });
  }

  take(text) {
    for (const line of text.split('\n')) {
      this.lines.push(line);
      if (line.startsWith('trace ')) {
        try { this.events.push(JSON.parse(line.slice(6))); } catch { /* not an event */ }
      }
    }
    this.waiters = this.waiters.filter((w) => !w.check());
  }

  /** Resolves once `test()` holds (checked on every console line), or fails after `ms`. */
  until(what, test, ms = 30000) {
    return new Promise((ok, fail) => {
      const timer = setTimeout(() => fail(new Error(`timed out after ${ms} ms waiting for ${what}\n` +
                                                   `last console lines:\n  ${this.lines.slice(-15).join('\n  ')}`)), ms);
      const w = {
        check: () => {
          // A script error in the page (an abort of the game) ends every wait at once.
          if (this.error) {
            clearTimeout(timer);
            fail(new Error(`the page failed while waiting for ${what}: ${this.error.message}`));
            return true;
          }
          const v = test();
          if (v) { clearTimeout(timer); ok(v); }
          return !!v;
        },
      };
      if (!w.check()) this.waiters.push(w);
    });
  }

  /** The first trace event after index `from` that matches every field of `fields`. */
  find(fields, from = 0) {
    return this.events.slice(from).find((e) => Object.entries(fields).every(([k, v]) => e[k] === v));
  }

  event(what, fields, from = 0, ms) {
    return this.until(what, () => this.find(fields, from), ms);
  }

  line(what, test, from = 0, ms) {
    return this.until(what, () => this.lines.slice(from).find(test), ms);
  }
}

/** Where the game shows a named object, in CSS pixels of the page, or null. */
export async function locate(page, name) {
  const at = await page.evaluate((n) => Module.ccall('pinfall_locate', 'string', ['string'], [n]), name);
  if (!at) return null;
  const [x, y] = at.split(',').map(Number);
  return { x, y };
}

/** Polls `locate` until the object shows (it may appear after an animation or a scene load). */
export async function waitFor(page, name, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const at = await locate(page, name);
    if (at) return at;
    if (Date.now() > end) throw new Error(`'${name}' never showed on the screen`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
