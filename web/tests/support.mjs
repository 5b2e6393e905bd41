// What the browser tests share: the site served from localhost, Debian's
// chromium started headless with a fresh profile, and the native program's
// headless runs to compare with.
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

// Opens the page and waits until the program waits for a key.
export async function openPage(browser, url) {
  const page = await browser.newPage();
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

export async function feed(page, keys) {
  await page.evaluate((k) => window.velunisTest.feed(k), keys);
  await idle(page);
}

// The canvas at the mode's own size as 0xRRGGBB pixels, blinking text in
// its visible phase (as the headless runner's screenshot).
export async function canvasPixels(page) {
  let shot = await page.evaluate(() => window.velunisTest.screen());
  while (shot.hiddenPhase) {
    await new Promise((ok) => setTimeout(ok, 50));
    shot = await page.evaluate(() => window.velunisTest.screen());
  }
  const { width, height, rgba } = shot;
  const bytes = Buffer.from(rgba, "base64");
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; i++) {
    pixels[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  }
  return { width, height, pixels };
}

// A headless run of the native program; returns its files read back.
export function nativeRun(keys, tail, { screenshot = false, pdf = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), "velunis-native-"));
  try {
    writeFileSync(join(dir, "keys.txt"), keys);
    const args = ["--headless", "--keys", join(dir, "keys.txt")];
    if (screenshot) args.push("--screenshot", join(dir, "screen.png"));
    if (pdf) args.push("--pdf", join(dir, "print.pdf"));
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

// A PNG decoded by the browser itself, as 0xRRGGBB pixels.
export async function decodePng(page, png) {
  const { width, height, rgba } = await page.evaluate(async (b64) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = c.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    const data = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, rgba: btoa(text) };
  }, png.toString("base64"));
  const bytes = Buffer.from(rgba, "base64");
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; i++) {
    pixels[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  }
  return { width, height, pixels };
}

// Where two pictures differ: null when identical, else a short account.
export function difference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  }
  let count = 0;
  let first = -1;
  for (let i = 0; i < actual.pixels.length; i++) {
    if (actual.pixels[i] !== expected.pixels[i]) {
      if (first < 0) first = i;
      count++;
    }
  }
  if (count === 0) return null;
  const x = first % actual.width;
  const y = Math.floor(first / actual.width);
  return `${count} pixels differ, the first at (${x}, ${y}): ` +
    `${actual.pixels[first].toString(16)} instead of ${expected.pixels[first].toString(16)}`;
}
