// What the browser tests share: the site served from localhost, Debian's
// chromium started headless with a fresh profile, and the native program's
// headless runs to compare with.
import { after, before } from "node:test";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const repo = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
export const site = process.env.VELUNIS_SITE || join(repo, "build-web/site");
export const nativeProgram = process.env.VELUNIS_BINARY || join(repo, "build/velunis");
const stepScreens = process.env.VELUNIS_STEP_SCREENS || join(repo, "build/step_screens");
const chromium = process.env.VELUNIS_CHROMIUM || "/usr/bin/chromium";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".css": "text/css", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".png": "image/png",
};

// A static server of the site on a free port of 127.0.0.1. `isolated`
// adds the headers that make the page cross-origin isolated, where the
// browser's clock reads to microseconds instead of a tenth of a
// millisecond (for the figures; a school's server need not send them).
export async function serveSite({ isolated = false } = {}) {
  const headers = isolated ? { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" } : {};
  const server = createServer((req, res) => {
    const path = new URL(req.url, "http://localhost").pathname;
    const file = normalize(join(site, path === "/" ? "index.html" : path));
    if (!file.startsWith(site)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream", ...headers }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const sockets = new Set();
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  return {
    url: `http://localhost:${server.address().port}/`,
    async stop() {
      sockets.forEach((s) => s.destroy());
      await new Promise((ok) => server.close(ok));
    },
  };
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "velunis-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page and waits until the program waits for a key. Each page
// opens in a browser context of its own, so no test sees the work another
// kept in the browser's storage, nor its cache.
// The served site and a browser for the tests of one file, started before
// them and stopped after them: `session.server` and `session.chrome`.
export function siteAndBrowser() {
  const session = {};
  before(async () => {
    session.server = await serveSite();
    session.chrome = await launchBrowser();
  });
  after(async () => {
    await session.chrome?.close();
    await session.server?.stop();
  });
  return session;
}

export async function openPage(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.once("close", () => context.close().catch(() => {}));
  await page.setViewport({ width: 1024, height: 800 });
  page.on("pageerror", (e) => console.error("page error:", e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.velunisTest !== undefined);
  await idle(page);
  return page;
}

export async function idle(page) {
  await page.evaluate(() => window.velunisTest.whenIdle());
}

// Runs `act` and resolves once the program waits again. After the title's
// key that wait is the information screen's pause: a key pressed now ends
// it, where one pressed earlier would sit out the pause's minute.
export async function untilNextWait(page, act) {
  const before = await page.evaluate(() => window.velunisTest.stats().waits);
  await act();
  await page.waitForFunction((n) => window.velunisTest.stats().waits > n, {}, before);
}

export async function feed(page, keys) {
  await page.evaluate((k) => window.velunisTest.feed(k), keys);
  await idle(page);
}

// A headless run of the native program; returns its files read back.
export function nativeRun(keys, tail, { screenshot = false, pdf = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), "velunis-native-"));
  try {
    writeFileSync(join(dir, "keys.txt"), keys);
    const args = ["--headless", "--keys", join(dir, "keys.txt")];
    if (screenshot) args.push("--screenshot", join(dir, "screen.png"));
    // The page's print jobs go to a PDF, so a native run's do too: in VGA
    // and EGA the job then asks for the graph copy, as on the page.
    args.push("--pdf", join(dir, "print.pdf"));
    if (tail) args.push(tail);
    execFileSync(nativeProgram, args);
    return {
      png: screenshot ? readFileSync(join(dir, "screen.png")) : null,
      pdf: pdf ? readFileSync(join(dir, "print.pdf")) : null,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The native program's screens after each step of a walk, all from one
// headless run (tests/step_screens): screen N is the one a run of the keys
// of steps 0 to N alone ends on.
export function nativeScreens(steps, tail) {
  const dir = mkdtempSync(join(tmpdir(), "velunis-steps-"));
  try {
    writeFileSync(join(dir, "steps.txt"), steps.map((s) => s + "\n").join(""));
    // Print jobs to a PDF, as the page's (see nativeRun).
    execFileSync(stepScreens, [join(dir, "steps.txt"), dir, "--pdf", join(dir, "print.pdf"), ...(tail ? [tail] : [])]);
    return steps.map((_, i) => readFileSync(join(dir, `${i + 1}.png`)));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Where the canvas differs from a PNG, both at the mode's own size and
// compared inside the page (a picture through the test's connection costs
// more than the comparison): null when identical, else a short account.
// The canvas is read in the visible phase of blinking text, as the headless
// runner's screenshot shows it; the PNG is decoded by the browser itself.
export async function screenDifference(page, png) {
  return page.evaluate(async (b64) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = c.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    const expected = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let shot = window.velunisTest.screen();
    while (shot.hiddenPhase) {
      await new Promise((ok) => setTimeout(ok, 50));
      shot = window.velunisTest.screen();
    }
    const { width, height } = shot;
    if (width !== bitmap.width || height !== bitmap.height) {
      return `size ${width}x${height}, expected ${bitmap.width}x${bitmap.height}`;
    }
    const actual = atob(shot.rgba);
    const rgb = (at) => ((at(0) << 16) | (at(1) << 8) | at(2)).toString(16);
    let count = 0;
    let first = -1;
    for (let i = 0; i < width * height; i++) {
      const p = 4 * i;
      if (actual.charCodeAt(p) !== expected[p] || actual.charCodeAt(p + 1) !== expected[p + 1] ||
          actual.charCodeAt(p + 2) !== expected[p + 2]) {
        if (first < 0) first = i;
        count++;
      }
    }
    if (count === 0) return null;
    const p = 4 * first;
    return `${count} pixels differ, the first at (${first % width}, ${Math.floor(first / width)}): ` +
      `${rgb((k) => actual.charCodeAt(p + k))} instead of ${rgb((k) => expected[p + k])}`;
  }, png.toString("base64"));
}
