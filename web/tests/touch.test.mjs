// The page on touch screens, in headless chromium with touch emulation: the
// key pad and taps on the picture carry a whole lesson (title, formula,
// drawing, roots, print job) on a phone held sideways and a tablet either way.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { idle, nativeRun, screenDifference, siteAndBrowser, untilNextWait } from "./support.mjs";

const session = siteAndBrowser();

// The screen's size in pixels: the text page's picture, VGA's graphics.
const TEXT = { w: 640, h: 400 };
const VGA = { w: 640, h: 480 };

// A finger on the text cell (row, col) of the picture, counted from 1.
async function tapCell(page, mode, row, col) {
  const box = await page.$eval("#picture", (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const x = box.x + ((col - 0.5) * 8 / mode.w) * box.w;
  const y = box.y + ((row - 0.5) * 16 / mode.h) * box.h;
  await page.touchscreen.tap(x, y);
}

async function tapKeys(page, keys) {
  for (const key of keys) {
    const b = await page.$(`#pad button[data-key="${key}"]`);
    assert.ok(b, `a pad key for ${key}`);
    await b.tap();
  }
  await idle(page);
}

async function expectLikeNative(page, keys, what) {
  const diff = await screenDifference(page, nativeRun(keys, "", { screenshot: true }).png);
  assert.equal(diff, null, `${what}: ${diff}`);
}

for (const { name, width, height } of [
  { name: "a phone held sideways", width: 844, height: 390 },
  { name: "an upright tablet", width: 768, height: 1024 },
  { name: "a tablet held sideways", width: 1024, height: 768 },
]) {
  test(`the lesson by touch on ${name}`, async () => {
    const context = await session.chrome.browser.createBrowserContext();
    const dir = mkdtempSync(join(tmpdir(), "velunis-touch-"));
    try {
      const page = await context.newPage();
      await page.emulate({
        viewport: { width, height, isMobile: true, hasTouch: true, isLandscape: width > height },
        userAgent: await session.chrome.browser.userAgent(),
      });
      const cdp = await session.chrome.browser.target().createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir, browserContextId: context.id });
      await page.goto(session.server.url + "?pace=0");
      await page.waitForFunction(() => window.velunisTest !== undefined);
      await idle(page);

      // The picture and the pad fit the screen side by side or one above
      // the other, and the picture keeps a useful size.
      const layout = await page.evaluate(() => {
        const r = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
        return { picture: r("#picture"), pad: r("#pad"), hidden: document.querySelector("#pad").hidden };
      });
      assert.equal(layout.hidden, false, "a touch screen shows the pad");
      for (const part of ["picture", "pad"]) {
        const b = layout[part];
        assert.ok(b.left >= 0 && b.top >= 0 && b.right <= width + 0.5 && b.bottom <= height + 0.5, `${part} inside the screen`);
      }
      const { picture, pad } = layout;
      assert.ok(picture.right <= pad.left + 0.5 || picture.bottom <= pad.top + 0.5, "the pad does not cover the picture");
      assert.ok(picture.width >= 0.5 * Math.min(width, 1.33 * height), `the picture is ${picture.width} wide`);

      // The title and the two pauses of the start: a tap each, a blank.
      await untilNextWait(page, () => tapCell(page, TEXT, 12, 40));
      await untilNextWait(page, () => tapCell(page, TEXT, 12, 40));
      await tapCell(page, TEXT, 12, 40);
      await idle(page);
      let keys = " {wait 1000} {wait 1000} ";
      await expectLikeNative(page, keys, "the form");

      // The formula from the pad, then RETURN on the form's picture draws it.
      await tapKeys(page, ["x", "*", "x", "-", "1"]);
      await tapCell(page, TEXT, 24, 71);
      await idle(page);
      keys += "x*x-1{Enter}";
      await expectLikeNative(page, keys, "the graph");

      // "Opcions" on the menu line, the roots' line of the options box, and
      // "Continua" at the first root.
      await tapCell(page, VGA, 30, 36);
      await idle(page);
      await tapCell(page, VGA, 6, 12);
      await idle(page);
      await tapCell(page, VGA, 30, 70);
      await idle(page);
      keys += "O3C";
      await expectLikeNative(page, keys, "the roots");

      // "Continua" again, "Imprimir", and the pad's S for the graph copy.
      await tapCell(page, VGA, 30, 70);
      await idle(page);
      await tapCell(page, VGA, 30, 75);
      await idle(page);
      await tapKeys(page, ["s"]);
      keys += "CIS";
      await expectLikeNative(page, keys, "after the print job");
      let files = [];
      for (let i = 0; i < 100 && files.length === 0; i++) {
        files = readdirSync(dir).filter((f) => f.endsWith(".pdf"));
        if (files.length === 0) await new Promise((ok) => setTimeout(ok, 100));
      }
      assert.equal(files.length, 1, "the print job's PDF downloaded");
    } finally {
      await context.close();
    }
  });
}

// The pad's last key focuses a text field, which brings up the system's own
// keyboard where there is one; what it types (input events, as a phone's
// keyboard sends them) reaches the program as keys.
test("the system keyboard's text reaches the program", async () => {
  const context = await session.chrome.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({
      viewport: { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true },
      userAgent: await session.chrome.browser.userAgent(),
    });
    await page.goto(session.server.url + "?pace=0");
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    await untilNextWait(page, () => tapCell(page, TEXT, 12, 40));
    await untilNextWait(page, () => tapCell(page, TEXT, 12, 40));
    await tapCell(page, TEXT, 12, 40);
    await idle(page);
    await tapKeys(page, ["Teclat"]);
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing");
    await page.evaluate(() => {
      const field = document.getElementById("typing");
      for (const [inputType, data] of [["insertText", "x*x"], ["insertText", "-1"], ["deleteContentBackward", null],
        ["insertText", "2"], ["insertLineBreak", null]]) {
        field.dispatchEvent(new InputEvent("input", { inputType, data }));
      }
    });
    await idle(page);
    await expectLikeNative(page, " {wait 1000} {wait 1000} x*x-2{Enter}", "typed on the system keyboard");
  } finally {
    await context.close();
  }
});
