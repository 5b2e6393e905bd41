// The page in a real browser: Debian's chromium, headless, against the
// site served from localhost.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { feed, idle, nativeRun, nativeScreens, openPage, screenDifference, serveSite, siteAndBrowser, untilNextWait } from "./support.mjs";

// The title, a formula drawn, the roots study, the print job, whose PDF
// takes the copy of the graph in every profile once confirmed.
const steps = ["", "AX*X-1{Enter}", "O3C", "CI", "S"];
const profiles = [
  { name: "VGA", tail: "", steps },
  { name: "EGA", tail: "E", steps },
  { name: "CGA1", tail: "C", steps },
  { name: "CGA2", tail: "2", steps },
];

const session = siteAndBrowser();

async function expectScreen(page, png, what) {
  const diff = await screenDifference(page, png);
  assert.equal(diff, null, `${what}: ${diff}`);
}

async function expectScreenLikeNative(page, keys, tail, what) {
  await expectScreen(page, nativeRun(keys, tail, { screenshot: true }).png, what);
}

function query(tail, pace) {
  const q = new URLSearchParams();
  if (tail) q.set("tail", tail);
  if (pace !== undefined) q.set("pace", String(pace));
  const s = q.toString();
  return s ? `?${s}` : "";
}

describe("the canvas shows the headless runner's screen", () => {
  for (const { name, tail, steps } of profiles) {
    test(name, async () => {
      // VGA draws at the window's pace; the others unpaced, to save time.
      const page = await openPage(session.chrome.browser, session.server.url + query(tail, name === "VGA" ? undefined : 0));
      try {
        const screens = nativeScreens(steps, tail);
        let keys = "";
        for (const [i, step] of steps.entries()) {
          keys += step;
          if (step) await feed(page, step);
          await expectScreen(page, screens[i], `${name} after "${keys}"`);
        }
      } finally {
        await page.close();
      }
    });
  }
});

test("keys typed on the keyboard reach the program as in the window", async () => {
  const page = await openPage(session.chrome.browser, session.server.url + query("", 0));
  try {
    // The title's key, then one key for each pause of the start (the
    // information screen's, the greeting's): a key typed during a pause
    // ends it and is not kept for the form.
    await untilNextWait(page, () => page.keyboard.press("KeyA"));
    await untilNextWait(page, () => page.keyboard.press("KeyB"));
    await page.keyboard.press("KeyC");
    await idle(page);
    await page.keyboard.type("x*x-1");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Home");
    await page.keyboard.press("Delete");
    await page.keyboard.press("End");
    await page.keyboard.type("+2");
    await page.keyboard.press("Enter");
    await idle(page);
    const keys = "A{wait 1000}B{wait 1000}Cx*x-1{Left}{Backspace}{Home}{Del}{End}+2{Enter}";
    await expectScreenLikeNative(page, keys, "", "typed formula");
  } finally {
    await page.close();
  }
});

test("a print job downloads a PDF with the desktop PDF's text and graph copy", async () => {
  const keys = "AX*X-1{Enter}O3CCIS";
  const dir = mkdtempSync(join(tmpdir(), "velunis-download-"));
  const page = await openPage(session.chrome.browser, session.server.url + query("C", 0));
  try {
    const cdp = await session.chrome.browser.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", {
      behavior: "allow", downloadPath: dir, browserContextId: page.browserContext().id,
    });
    await feed(page, keys);
    let files = [];
    for (let i = 0; i < 100 && files.length === 0; i++) {
      files = readdirSync(dir).filter((f) => f.endsWith(".pdf"));
      if (files.length === 0) await new Promise((ok) => setTimeout(ok, 100));
    }
    assert.equal(files.length, 1, "one PDF downloaded");
    assert.match(files[0], /^velunis-\d{8}-\d{6}\.pdf$/);
    const web = join(dir, files[0]);
    const desktop = join(dir, "desktop.pdf");
    writeFileSync(desktop, nativeRun(keys, "C", { pdf: true }).pdf);
    const text = (f) => execFileSync("pdftotext", [f, "-"]).toString();
    // Every word with its page, its line and where it starts.
    const words = (f) => {
      const html = execFileSync("pdftotext", ["-bbox", f, "-"]).toString();
      const out = [];
      let page = 0;
      let lines = [];
      for (const m of html.matchAll(/<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)"[^>]*>([^<]*)<\/word>/g)) {
        if (!m[1]) {
          page++;
          lines = [];
          continue;
        }
        if (!lines.includes(m[2])) lines.push(m[2]);
        out.push({ page, line: lines.indexOf(m[2]), text: m[3], x: Number(m[1]) });
      }
      return out;
    };
    const images = (f) => execFileSync("pdfimages", ["-list", f]).toString().split("\n").slice(2)
      .filter((l) => l.trim()).map((l) => l.trim().split(/\s+/).slice(0, 5).join(" "));
    assert.ok(text(desktop).includes("Arrels"), "the desktop PDF holds the list");
    assert.equal(text(web), text(desktop));
    const webWords = words(web);
    const desktopWords = words(desktop);
    assert.deepEqual(webWords.map(({ x, ...w }) => w), desktopWords.map(({ x, ...w }) => w));
    webWords.forEach((w, i) => assert.ok(Math.abs(w.x - desktopWords[i].x) < 0.05, `"${w.text}" at ${w.x}, not ${desktopWords[i].x}`));
    assert.deepEqual(images(web), images(desktop), "the graph copy, at the same size in dots");
    assert.equal(images(web).length, 1);
  } finally {
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test("waiting at the main form runs no timer, frame or task", async () => {
  const page = await session.chrome.browser.newPage();
  try {
    // Every timer, interval, animation frame and message the page's
    // scripts ask for, whoever asks.
    await page.evaluateOnNewDocument(() => {
      window.__scheduled = 0;
      for (const name of ["setTimeout", "setInterval", "requestAnimationFrame", "queueMicrotask"]) {
        const original = window[name].bind(window);
        window[name] = (...a) => { window.__scheduled++; return original(...a); };
      }
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function (...a) { window.__scheduled++; return post.apply(this, a); };
    });
    await page.goto(session.server.url);
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    // Keys fed during the information screen's pause end it at once and
    // reach the form, as a key script's do in the headless runner.
    await untilNextWait(page, () => page.evaluate(() => window.velunisTest.feed("A")));
    await feed(page, "{Right}");
    const count = () => page.evaluate(() => ({ scheduled: window.__scheduled, ...window.velunisTest.stats() }));
    const before = await count();
    await new Promise((ok) => setTimeout(ok, 2000));
    const afterWait = await count();
    assert.equal(afterWait.blinking, false);
    assert.deepEqual(afterWait, before);
  } finally {
    await page.close();
  }
});

// A bad key script is thrown and caught inside the program: the page
// reports it and goes on, and the next script is read as usual.
test("a bad key script is reported and the program goes on", async () => {
  const page = await openPage(session.chrome.browser, session.server.url + "?pace=0");
  const messages = [];
  page.on("console", (m) => messages.push(m.text()));
  try {
    await page.evaluate(() => window.velunisTest.feed("A{NoSuchKey}"));
    await feed(page, "AX*X-1{Enter}");
    assert.ok(messages.some((m) => m.startsWith("key script:") && m.includes("{NoSuchKey}")), messages.join("\n"));
    await expectScreenLikeNative(page, "AX*X-1{Enter}", "", "after a bad script");
  } finally {
    await page.close();
  }
});

// What a person uses around the program: the beep once a key has been
// pressed (the browser allows sound only then), Alt+Enter in and out of
// full screen, and the profile selector starting the program again in
// another profile.
test("the page's beep, full screen and profile selector work", async () => {
  const page = await openPage(session.chrome.browser, session.server.url + "?pace=0");
  try {
    await page.focus("#picture");
    await page.keyboard.press("a");
    await feed(page, "X*X-1{Enter}");
    assert.ok((await page.evaluate(() => window.velunisTest.stats().beeps)) >= 1, "the curve's end beeps");
    const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal(await fullScreen(), false);
    await Promise.all([page.waitForNavigation(), page.select("#profile", "C")]);
    assert.equal(new URL(page.url()).searchParams.get("tail"), "C");
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    await expectScreenLikeNative(page, "", "C", "title after choosing CGA1");
  } finally {
    await page.close();
  }
});

test("the form and the profile survive a reload; the bar's clear button empties them", async () => {
  const page = await openPage(session.chrome.browser, session.server.url + query("", 0));
  const ready = async () => {
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
  };
  // The title's key, then a key typed for each pause of the start, once
  // the program waits again: it ends the pause and is not kept, so no pause
  // runs its time.
  const start = async () => {
    await untilNextWait(page, () => page.keyboard.press("KeyA"));
    await untilNextWait(page, () => page.keyboard.press("KeyB"));
    await page.keyboard.press("KeyC");
    await idle(page);
  };
  try {
    await feed(page, "AX^2{Down}SIN(X)");
    await page.reload();
    await ready();
    await start();
    // The title screens ran; the form holds what was typed.
    await expectScreenLikeNative(page, "AX^2{Down}SIN(X){Up}", "", "the form after a reload");
    // A profile chosen once is the profile of an address without one.
    await page.goto(session.server.url + query("E", 0));
    await ready();
    await page.goto(session.server.url + query("", 0));
    await ready();
    assert.equal(await page.$eval("#profile", (e) => e.value), "E");
    await start();
    await expectScreenLikeNative(page, "AX^2{Down}SIN(X){Up}", "E", "the kept form in the kept profile");
    await Promise.all([page.waitForNavigation(), page.click("#clear")]);
    await ready();
    assert.equal(await page.$eval("#profile", (e) => e.value), "");
    await start();
    await expectScreenLikeNative(page, "A", "", "the form after clearing");
    await page.reload();
    await ready();
    await start();
    await expectScreenLikeNative(page, "A", "", "the cleared form after a reload");
  } finally {
    await page.close();
  }
});

test("after one visit the page opens with the server stopped", async () => {
  const own = await serveSite();
  const page = await openPage(session.chrome.browser, own.url + "?tail=2");
  try {
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((ok) => navigator.serviceWorker.addEventListener("controllerchange", ok, { once: true }));
      }
    });
    await own.stop();
    await page.reload();
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    await expectScreenLikeNative(page, "", "2", "offline title");
    await feed(page, "AX*X-1{Enter}");
    await expectScreenLikeNative(page, "AX*X-1{Enter}", "2", "offline graph");
  } finally {
    await page.close();
  }
});

// Every screen that waits for a key, a pause or the pace, each reached by a
// key script of its own, so that every wait returns to the browser from
// there and resumes: a function wrongly left out of Asyncify's
// instrumentation (src/app/web/never_waits.txt) traps or corrupts the run
// when a wait passes through it. Each stop is compared with the headless
// runner's screen for the same keys, all taken in one native run.
const oneFunction = [
  ["{F1}"], ["{PgDn}"], ["{PgDn}"], ["{PgDn}"], ["{PgDn}"], ["{PgDn}"], ["{PgDn}"], ["{PgDn}"], ["{PgDn}"], ["{Esc}"],
  ["{F5}"], ["2^10{Enter}"], ["{Esc}"],
  ["{Up}0{Enter}"], ["M"],
  ["{Up}1{Enter}"], ["M"],
  ["X^3-3*X{Enter}"],
  ["O"], ["1"], ["1{Enter}"], ["{Right}"], ["{Esc}"], ["M"],
  ["O"], ["2"], ["2{Enter}"], ["C"], ["M"],
  ["O3"], ["C"], ["C"], ["C"], ["M"],
  ["O4"], ["M"], ["O5"], ["C"], ["M"], ["O6"], ["C"], ["M"], ["O7"], ["C"], ["M"],
  ["O8"], ["1{Enter}"], ["{Esc}"], ["M"],
  ["O9"], ["1{Enter}"], ["2{Enter}"], ["M"], ["OA"], ["1{Enter}"], ["2{Enter}"], ["M"],
  ["OB"], ["M"], ["OC"], ["M"], ["OD"], ["M"], ["OE"], ["M"],
  ["OF"], ["C"], ["M"], ["OG"], ["C"], ["M"], ["OH"], ["1{Enter}"], ["C"], ["M"],
  ["O0"], ["I"], ["M"],
  ["{Down}X{Enter}"], ["O"], ["T"], ["C"], ["M"], ["OR"], ["1{Enter}"], ["2{Enter}"], ["M"], ["M"],
];

test("every screen that waits gives the browser its turn and resumes", async () => {
  // A slow pace, so that drawing sleeps at every frame, and a browser turn
  // at every poll, so that every place that polls returns to the browser.
  const page = await openPage(session.chrome.browser, session.server.url + "?pace=1&turns=all");
  const errors = [];
  const failed = new Promise((_, fail) => page.on("pageerror", (e) => { errors.push(e.message); fail(e); }));
  failed.catch(() => {});
  try {
    // The title, the form after the information screen, then each step.
    const screens = nativeScreens(["", "A", ...oneFunction.map(([step]) => step)], "");
    await expectScreen(page, screens[0], "title");
    // The information screen's pause, ended by the next key.
    await Promise.race([untilNextWait(page, () => page.evaluate(() => window.velunisTest.feed("A"))), failed]);
    let keys = "A";
    for (const [i, [step]] of oneFunction.entries()) {
      keys += step;
      await Promise.race([feed(page, step), failed]);
      await expectScreen(page, screens[i + 2], `after "${keys}"`);
    }
    // F10's notice, then any key brings the form back.
    await Promise.race([feed(page, "{F10}"), failed]);
    await Promise.race([feed(page, "x"), failed]);
    await expectScreen(page, screens.at(-1), "the form after F10's notice");
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});
