// The page after an update, and opened from a file: what a school's plain
// static server and a double click on index.html give.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser, site } from "./support.mjs";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".css": "text/css", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".png": "image/png",
};

// A static server as python's http.server is: Last-Modified from the
// files' dates and 304 for a request that has them, no Cache-Control and
// no ETag. `deploy` puts another folder in place.
async function plainServer(folder, lastModified) {
  let served = { folder, lastModified };
  const server = createServer((req, res) => {
    const path = new URL(req.url, "http://localhost").pathname;
    const file = normalize(join(served.folder, path === "/" ? "index.html" : path));
    if (!file.startsWith(served.folder)) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (!Number.isNaN(since) && since >= Math.floor(served.lastModified.getTime() / 1000) * 1000) {
      res.writeHead(304).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Last-Modified": served.lastModified.toUTCString(),
    }).end(body);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const sockets = new Set();
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  return {
    url: `http://localhost:${server.address().port}/`,
    deploy(next, date) { served = { folder: next, lastModified: date }; },
    async stop() {
      sockets.forEach((s) => s.destroy());
      await new Promise((ok) => server.close(ok));
    },
  };
}

// The built site as build `n`: the page, its script and the worker's
// cache name say which (a real build changes velunis.js and the wasm too).
function buildNumber(root, n) {
  const folder = join(root, `build-${n}`);
  cpSync(site, folder, { recursive: true });
  const edit = (name, change) => writeFileSync(join(folder, name), change(readFileSync(join(folder, name), "utf8")));
  edit("index.html", (t) => t.replace("<head>", `<head>\n<meta name="velunis-build" content="${n}">`));
  edit("velunis-page.js", (t) => `${t}\nwindow.velunisBuild = ${n};\n`);
  edit("service-worker.js", (t) => t.replace(/const CACHE = "velunis-([^"]*)";/, `const CACHE = "velunis-$1-${n}";`));
  return folder;
}

let chrome;
let root;
before(async () => {
  chrome = await launchBrowser();
  root = mkdtempSync(join(tmpdir(), "velunis-update-"));
});
after(async () => {
  await chrome?.close();
  rmSync(root, { recursive: true, force: true });
});

// The page's build once the worker that controls it is the one of the
// cache named `cache`.
async function controlledBy(page, suffix) {
  await page.waitForFunction(async (s) => {
    const names = await caches.keys();
    return navigator.serviceWorker.controller !== null && names.length === 1 && names[0].endsWith(s);
  }, {}, suffix);
}

test("a new build behind a server that sends only Last-Modified is served at the next visit", async () => {
  const day = 24 * 60 * 60 * 1000;
  const first = buildNumber(root, 1);
  const second = buildNumber(root, 2);
  // Files a month old: the browser may keep them as fresh for days.
  const server = await plainServer(first, new Date(Date.now() - 30 * day));
  const page = await chrome.browser.newPage();
  try {
    await page.goto(server.url);
    await controlledBy(page, "-1");
    assert.equal(await page.evaluate(() => window.velunisBuild), 1);

    server.deploy(second, new Date());
    // The visit that finds the update: the new worker fills its cache and
    // takes over; nobody has typed, so the page opens again on it.
    await page.reload();
    await controlledBy(page, "-2");
    await page.waitForFunction(() => window.velunisBuild === 2);

    // Every file in the new build's cache is the new build's.
    const cached = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      const text = async (name) => (await cache.match(name)).text();
      return { page: await text("./velunis-page.js"), index: await text("./"), worker: navigator.serviceWorker.controller.scriptURL };
    });
    assert.match(cached.page, /window\.velunisBuild = 2;/);
    assert.match(cached.index, /name="velunis-build" content="2"/);

    // And the next visit, the server gone, opens the new build.
    await server.stop();
    await page.reload();
    await page.waitForFunction(() => window.velunisBuild === 2 && window.velunisTest !== undefined);
    assert.equal(await page.$eval('meta[name="velunis-build"]', (m) => m.content), "2");
  } finally {
    await page.close();
    await server.stop().catch(() => {});
  }
});

test("the page opened as a file says in Catalan to open it from a web server, and how", async () => {
  const page = await chrome.browser.newPage();
  try {
    await page.goto(pathToFileURL(join(site, "index.html")).href);
    const note = await page.waitForSelector("#file-note", { visible: true });
    const text = await note.evaluate((n) => n.innerText);
    assert.match(text, /s'ha d'obrir des d'un servidor web/);
    assert.match(text, /python3 -m http\.server 8000/);
    assert.match(text, /http:\/\/localhost:8000\//);
    assert.equal(await page.$("#picture"), null);
  } finally {
    await page.close();
  }
});
