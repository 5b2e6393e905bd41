// The page read through chromium's accessibility tree, as a screen reader
// gets it: the text mirror of the screen and its polite live region.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { feed, openPage, siteAndBrowser } from "./support.mjs";

const session = siteAndBrowser();

// The texts of a subtree of the accessibility tree, in reading order.
function texts(node, out = []) {
  if (!node) return out;
  if (node.role === "StaticText" && node.name) out.push(node.name);
  for (const child of node.children || []) texts(child, out);
  return out;
}

async function tree(page, selector) {
  const root = await page.$(selector);
  return page.accessibility.snapshot({ root, interestingOnly: false });
}

// Unpaced: a curve is drawn at once, no real-time wait.
async function open() {
  return openPage(session.chrome.browser, `${session.server.url}?pace=0`);
}

describe("screen readers read the page", () => {
  test("the form's fields are read with their labels and values", async () => {
    const page = await open();
    try {
      // The key after the title is the form's: the information screen's pause passes at once.
      await feed(page, "AX^2-2");
      const form = await tree(page, "#mirror");
      assert.equal(form.role, "region");
      assert.equal(form.name, "Text de la pantalla");
      const lines = texts(form);
      for (const field of ["-7.5 esquerra ≤ 0 : -7.5", "4 Eix Y superior ≥ 0 : 4", "F(x) = X^2-2", "J(x) ="]) {
        assert.ok(lines.includes(field), `${field} in ${JSON.stringify(lines)}`);
      }
      await feed(page, "{Down}SIN(X)");
      const typed = texts(await tree(page, "#mirror"));
      assert.ok(typed.includes("F(x) = X^2-2"), JSON.stringify(typed));
      assert.ok(typed.includes("G(x) = SIN(X)"), JSON.stringify(typed));
      // The canvas stays a labelled picture; the text is not on the screen.
      const box = await page.$eval("#mirror", (e) => e.getBoundingClientRect().width * e.getBoundingClientRect().height);
      assert.ok(box <= 1, `the mirror covers ${box} px`);
    } finally {
      await page.close();
    }
  });

  test("each root is announced once, as it is found", async () => {
    const page = await open();
    try {
      await feed(page, "AX^2-2{Enter}");
      const menu = await tree(page, "#announce");
      assert.equal(menu.role, "status");
      assert.deepEqual(texts(menu), ["Menú anterior, Imprimir, altres Opcions"]);
      await feed(page, "O3");
      assert.deepEqual(texts(await tree(page, "#announce")), ["Arrels", "x=-1.4142 |Continua Menú"]);
      await feed(page, "C");
      assert.deepEqual(texts(await tree(page, "#announce")), ["x= 1.4142 |Continua Menú"]);
      // A key that changes nothing says nothing new.
      const before = await page.evaluate(() => window.velunisTest.stats().announcements);
      await feed(page, "C");
      await feed(page, "Q");
      const afterQ = await page.evaluate(() => window.velunisTest.stats().announcements);
      assert.equal(afterQ, before + 1, "only the error line after the scan");
      const live = await page.$eval("#announce", (e) => e.getAttribute("aria-live"));
      assert.equal(live, "polite");
    } finally {
      await page.close();
    }
  });

  test("the help page is read whole", async () => {
    const page = await open();
    try {
      await feed(page, "A{F1}");
      const lines = texts(await tree(page, "#mirror"));
      assert.ok(lines.includes("VELUNIS: és un programa que representa funcions."), JSON.stringify(lines));
      assert.ok(lines.includes("'S'ortir de l'ajuda 'A'vança pàgina 'R 'ecula pàgina"), JSON.stringify(lines));
    } finally {
      await page.close();
    }
  });

  test("S at the graph's menu plays the audio trace's samples", async () => {
    const page = await open();
    try {
      // A key on the page's keyboard first: the browser allows sound after one.
      await page.keyboard.press("A");
      await feed(page, "X^2-2{Enter}S{Esc}");
      const traces = await page.evaluate(() => window.velunisTest.stats().traces);
      assert.equal(traces.length, 1);
      assert.equal(traces[0].steps, 601);
      assert.ok(traces[0].rate > 0);
      assert.equal(traces[0].samples, Math.round(3 * traces[0].rate));
    } finally {
      await page.close();
    }
  });
});
