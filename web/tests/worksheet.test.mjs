// The page's Fitxa button: a worksheet file gives the answer key and the
// student sheet as downloads, the same documents as the desktop's
// --worksheet, and the program on the canvas goes on as it was.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { feed, nativeProgram, nativeRun, openPage, screenDifference, siteAndBrowser } from "./support.mjs";

const data = resolve(fileURLToPath(new URL(".", import.meta.url)), "../../data");

const session = siteAndBrowser();

// Downloads of `page` (in its own browser context) into `dir`; resolves
// with the names of the first `count` once the browser has written them all.
async function downloadsInto(page, dir, count) {
  const cdp = await session.chrome.browser.target().createCDPSession();
  const names = new Map();
  let done = 0;
  const finished = new Promise((ok, fail) => {
    cdp.on("Browser.downloadWillBegin", (e) => names.set(e.guid, e.suggestedFilename));
    cdp.on("Browser.downloadProgress", (e) => {
      if (e.state === "canceled") fail(new Error(`download ${names.get(e.guid)} canceled`));
      if (e.state === "completed" && ++done === count) ok();
    });
  });
  await cdp.send("Browser.setDownloadBehavior", {
    behavior: "allow", downloadPath: dir, eventsEnabled: true, browserContextId: page.browserContext().id,
  });
  return {
    async names() {
      await finished;
      return [...names.values()];
    },
    detach: () => cdp.detach(),
  };
}

// The desktop's answer key and student sheet of `worksheet`, and its
// message when it refuses the file.
function desktopWorksheet(worksheet, dir) {
  const key = join(dir, "desktop-key.pdf");
  const sheet = join(dir, "desktop-sheet.pdf");
  const run = spawnSync(nativeProgram, ["--worksheet", worksheet, "--pdf", key, "--student-pdf", sheet]);
  return { status: run.status, stderr: run.stderr.toString(), key, sheet };
}

const text = (f) => execFileSync("pdftotext", [f, "-"]).toString();

// Every word of a PDF with its page and where it is, in reading order
// (top to bottom, left to right): the two PDF writers order their text
// runs differently, so that pdftotext's own order may differ.
function words(f) {
  const html = execFileSync("pdftotext", ["-bbox", f, "-"]).toString();
  const out = [];
  let page = 0;
  for (const m of html.matchAll(/<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)"[^>]*>([^<]*)<\/word>/g)) {
    if (!m[1]) page++;
    else out.push({ page, x: Number(m[1]), y: Number(m[2]), text: m[3] });
  }
  out.sort((a, b) => a.page - b.page || a.y - b.y || a.x - b.x);
  // The fonts' heights differ: lines are compared by their order on the page.
  let line = 0;
  out.forEach((w, i) => {
    const before = out[i - 1];
    line = !before || before.page !== w.page ? 0 : before.y !== w.y ? line + 1 : line;
    w.line = line;
  });
  return out;
}

function assertSameWords(web, desktop, what) {
  const a = words(web);
  const b = words(desktop);
  assert.ok(a.length > 0, `${what}: no text`);
  const placed = (w) => `page ${w.page} line ${w.line}: ${w.text}`;
  assert.deepEqual(a.map(placed), b.map(placed), what);
  a.forEach((w, i) => assert.ok(Math.abs(w.x - b[i].x) < 0.05, `${what}: "${w.text}" at ${w.x}, not ${b[i].x}`));
  // The graphs: on the same pages, at the same size in dots.
  const images = (f) => execFileSync("pdfimages", ["-list", f]).toString().split("\n").slice(2)
    .filter((l) => l.trim()).map((l) => l.trim().split(/\s+/).slice(0, 5).join(" "));
  assert.ok(images(web).length > 0, `${what}: no graph`);
  assert.deepEqual(images(web), images(desktop), `${what}: the graphs`);
}

test("a worksheet opened with the Fitxa button downloads its answer key and student sheet", async () => {
  const dir = mkdtempSync(join(tmpdir(), "velunis-worksheet-"));
  const page = await openPage(session.chrome.browser, session.server.url + "?pace=0");
  const downloads = await downloadsInto(page, dir, 2);
  try {
    // Halfway through typing a formula: the worksheet must leave it so.
    await feed(page, "AX^3-3");
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#worksheet")]);
    await chooser.accept([join(data, "fitxa-funcions.txt")]);
    const names = (await downloads.names()).sort();
    assert.deepEqual(names, ["fitxa-funcions-solucionari.pdf", "fitxa-funcions.pdf"]);
    assert.equal(await page.$eval("#worksheet-message", (e) => e.textContent), "");

    const desktop = desktopWorksheet(join(data, "fitxa-funcions.txt"), dir);
    assert.equal(desktop.status, 0, desktop.stderr);
    const key = text(join(dir, "fitxa-funcions-solucionari.pdf"));
    assertSameWords(join(dir, "fitxa-funcions-solucionari.pdf"), desktop.key, "the answer key as the desktop's");
    assertSameWords(join(dir, "fitxa-funcions.pdf"), desktop.sheet, "the student sheet as the desktop's");

    // The roots of X^3-3*X, each within the δx the list prints.
    const list = key.slice(key.indexOf("Arrels:\n"));
    const roots = [...list.slice(0, list.indexOf("Error:")).matchAll(/x = (-?[\d.]+)/g)].map((m) => Number(m[1]));
    const dx = Number(list.match(/δx = ± ([\d.]+)/)[1]);
    const truths = [-Math.sqrt(3), 0, Math.sqrt(3)];
    assert.equal(roots.length, truths.length, list);
    truths.forEach((t, i) => assert.ok(Math.abs(roots[i] - t) <= dx, `root ${roots[i]} is not ${t} ± ${dx}`));

    // The program on the canvas resumes where it was.
    await feed(page, "*X{Enter}");
    const diff = await screenDifference(page, nativeRun("AX^3-3*X{Enter}", "", { screenshot: true }).png);
    assert.equal(diff, null, `after the worksheet: ${diff}`);
  } finally {
    await downloads.detach();
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test("a bad worksheet dropped on the page shows the desktop's message and downloads nothing", async () => {
  const dir = mkdtempSync(join(tmpdir(), "velunis-worksheet-"));
  const page = await openPage(session.chrome.browser, session.server.url + "?pace=0");
  try {
    const bad = "exercici: Arrels\nF = X^3-3*X\nestudis: arrels, màxims\nderivada: 9\n";
    const file = join(dir, "mala.txt");
    writeFileSync(file, bad);
    const desktop = desktopWorksheet(file, dir);
    assert.equal(desktop.status, 2);
    const expected = desktop.stderr.trim().replace(`velunis: ${file}`, "mala.txt");
    assert.match(expected, /^mala\.txt, línia 4, columna \d+: /);
    await page.evaluate((body) => {
      const carried = new DataTransfer();
      carried.items.add(new File([body], "mala.txt", { type: "text/plain" }));
      window.dispatchEvent(new DragEvent("drop", { dataTransfer: carried, cancelable: true }));
    }, bad);
    await page.waitForFunction(() => window.velunisTest.stats().worksheets === 1);
    assert.equal(await page.$eval("#worksheet-message", (e) => e.textContent), expected);
    assert.deepEqual(await page.evaluate(() => window.velunisTest.downloads()), []);
  } finally {
    await page.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
