import { writeFileSync } from "node:fs";
import { idle, launchBrowser, serveSite } from "./tests/support.mjs";
const curves = "X^2-2{Down}2*SIN(X)^2{Down}5*(X-2*SIN(X)){Down}ABS(SIN(X))+(1+(X)){Down}1/X{Enter}M";
const server = await serveSite();
const chrome = await launchBrowser();
const page = await chrome.browser.newPage();
await page.goto(server.url + "?pace=0");
await page.waitForFunction(() => window.velunisTest !== undefined);
await idle(page);
await page.evaluate(async (k) => { window.velunisTest.feed(k); await window.velunisTest.whenIdle(); }, "A" + curves);
const run = (n) => page.evaluate(async (n) => {
  const t = performance.now();
  for (let i = 0; i < n; i++) { window.velunisTest.feed("{Enter}M"); await window.velunisTest.whenIdle(); }
  return (performance.now() - t) / n;
}, n);
await run(20);
const cdp = await page.createCDPSession();
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 50 });
await cdp.send("Profiler.start");
console.log("per run ms", await run(Number(process.env.N) || 300));
const { profile } = await cdp.send("Profiler.stop");
const self = new Map();
const dt = profile.timeDeltas; const total = dt.reduce((a, b) => a + b, 0);
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const counts = new Map();
profile.samples.forEach((id, i) => counts.set(id, (counts.get(id) || 0) + dt[i]));
for (const [id, t] of counts) { const n = byId.get(id); const k = n.callFrame.functionName || n.callFrame.url; self.set(k, (self.get(k) || 0) + t); }
const rows = [...self].sort((a, b) => b[1] - a[1]).slice(0, 40);
for (const [k, t] of rows) console.log((100 * t / total).toFixed(1).padStart(5), k.slice(0, 140));

// inclusive times and callers
const parent = new Map(); for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
const incl = new Map(); const callers = new Map();
for (const [id, t] of counts) {
  const seen = new Set(); let cur = id; let first = true;
  while (cur !== undefined) { const n = byId.get(cur); const k = n.callFrame.functionName;
    if (!seen.has(k)) { incl.set(k, (incl.get(k) || 0) + t); seen.add(k); }
    if (first && /page_now_ms|IdleTick|handleSleep/.test(k)) { const p = byId.get(parent.get(cur)); const pk = k + " <- " + (p ? p.callFrame.functionName : "?"); callers.set(pk, (callers.get(pk) || 0) + t); }
    first = false; cur = parent.get(cur); }
}
console.log("--- inclusive");
for (const [k, t] of [...incl].sort((a, b) => b[1] - a[1]).slice(0, 45)) console.log((100 * t / total).toFixed(1).padStart(5), k.slice(0, 120));
console.log("--- callers");
for (const [k, t] of [...callers].sort((a, b) => b[1] - a[1]).slice(0, 10)) console.log((100 * t / total).toFixed(1).padStart(5), k.slice(0, 160));

const stacks = new Map();
const short = (k) => k.replace(/velunis::|\(anonymous namespace\)::/g, "").replace(/\(.*$/, "");
for (const [id, t] of counts) {
  const path = []; let cur = id;
  while (cur !== undefined) { path.push(short(byId.get(cur).callFrame.functionName)); cur = parent.get(cur); }
  const i = path.findIndex((p) => p.includes("ColumnLoop")); if (i < 0) continue;
  const k = path.slice(0, i).reverse().join(" > ");
  stacks.set(k, (stacks.get(k) || 0) + t);
}
console.log("--- under ColumnLoop");
for (const [k, t] of [...stacks].sort((a, b) => b[1] - a[1]).slice(0, 40)) console.log((100 * t / total).toFixed(1).padStart(5), k.slice(0, 200));
await chrome.close(); await server.stop();
