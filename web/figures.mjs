// Figures of the page measured in headless chromium, beside the native
// program's: time from loading to the title screen, the site's size with
// gzip, the time per drawn curve (a first drawing on a fresh page, and the
// same drawn again), and what runs while the page waits for
// a key. Run after tools/build_web.sh and a native build with benchmarks:
//   node web/figures.mjs
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { idle, launchBrowser, serveSite, site } from "./tests/support.mjs";

const repo = resolve(fileURLToPath(new URL(".", import.meta.url)), "..");
const curves = "X^2-2{Down}2*SIN(X)^2{Down}5*(X-2*SIN(X)){Down}ABS(SIN(X))+(1+(X)){Down}1/X{Enter}M";
// The machine may be shared: more runs give a steadier median.
const runs = Number(process.env.VELUNIS_FIGURE_RUNS) || 5;
// The same functions drawn again on a page that has drawn them (Enter at
// the form draws them again): by then the browser has compiled the
// program's hot code, as the native build is compiled beforehand.
async function drawnAgain(page) {
  const run = (n) => page.evaluate(async (n) => {
    const t = performance.now();
    for (let i = 0; i < n; i++) {
      window.velunisTest.feed("{Enter}M");
      await window.velunisTest.whenIdle();
    }
    return (performance.now() - t) / n;
  }, n);
  await run(3);
  return run(20);
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serveSite();
const chrome = await launchBrowser();
try {
  const loads = [];
  const perCurve = [];
  const busyPerCurve = [];
  const programPerCurve = [];
  const steadyPerCurve = [];
  let idleFigures = null;
  // A first visit compiles the program and fills chromium's code cache;
  // the measured runs all start from that cache, as a returning visitor's.
  {
    const page = await chrome.browser.newPage();
    await page.goto(server.url + "?pace=0");
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    await page.evaluate(async (k) => { window.velunisTest.feed(k); await window.velunisTest.whenIdle(); }, "A" + curves);
    await page.close();
  }
  for (let i = 0; i < runs; i++) {
    let page = await chrome.browser.newPage();
    await page.goto(server.url + "?pace=0");
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    loads.push(await page.evaluate(() => window.velunisTest.stats().firstWaitMs));
    // Five curves against one, both from the title: the difference is four
    // curves' drawing.
    const timed = (keys) => page.evaluate(async (k) => {
      const t = performance.now();
      const before = window.velunisTest.stats();
      const asleepBefore = window.velunisTest.asleepMs();
      window.velunisTest.feed(k);
      await window.velunisTest.whenIdle();
      const wall = performance.now() - t;
      const now = window.velunisTest.stats();
      const busy = wall - (window.velunisTest.asleepMs() - asleepBefore);
      return { wall, busy, program: busy - (now.showMs - before.showMs) };
    }, keys);
    const five = await timed("A" + curves);
    const fiveAgain = await drawnAgain(page);
    // Each run on a page of its own, as the first.
    await page.close();
    page = await chrome.browser.newPage();
    await page.goto(server.url + "?pace=0");
    await page.waitForFunction(() => window.velunisTest !== undefined);
    await idle(page);
    const one = await timed("AX^2-2{Enter}M");
    const oneAgain = await drawnAgain(page);
    perCurve.push((five.wall - one.wall) / 4);
    busyPerCurve.push((five.busy - one.busy) / 4);
    programPerCurve.push((five.program - one.program) / 4);
    steadyPerCurve.push((fiveAgain - oneAgain) / 4);
    if (i === 0) {
      const cdp = await page.createCDPSession();
      await cdp.send("Performance.enable");
      const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
      const before = await metric();
      const countBefore = await page.evaluate(() => window.velunisTest.stats());
      await new Promise((ok) => setTimeout(ok, 5000));
      const afterWait = await metric();
      const countAfter = await page.evaluate(() => window.velunisTest.stats());
      idleFigures = {
        scriptMs: (afterWait.ScriptDuration - before.ScriptDuration) * 1000,
        taskMs: (afterWait.TaskDuration - before.TaskDuration) * 1000,
        wakes: countAfter.wakes - countBefore.wakes + countAfter.timers - countBefore.timers + countAfter.turns - countBefore.turns,
      };
    }
    await page.close();
  }
  let gzip = 0;
  let raw = 0;
  for (const f of readdirSync(site)) {
    const bytes = readFileSync(join(site, f));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
  }
  let native = "(build/bench/run_bench not built)";
  try {
    // run_bench prints its own table; the figures come from its JSON file.
    const dir = mkdtempSync(join(tmpdir(), "velunis-bench-"));
    const json = join(dir, "bench.json");
    execFileSync(join(repo, "build/bench/run_bench"), ["--benchmark_filter=DrawFiveCurves|DrawOneCurveAndBack", "--benchmark_repetitions=5",
      `--benchmark_out=${json}`, "--benchmark_out_format=json"], { stdio: "ignore" });
    const b = Object.fromEntries(JSON.parse(readFileSync(json, "utf8")).benchmarks
      .filter((x) => x.aggregate_name === "median").map((x) => [x.run_name, x.real_time]));
    rmSync(dir, { recursive: true, force: true });
    // Five curves against one, each back at the form, as on the page.
    const nativeCurve = (b.BM_DrawFiveCurves - b.BM_DrawOneCurveAndBack) / 4;
    native = `${nativeCurve.toFixed(2)} ms per curve; web/native: drawn again ${(median(steadyPerCurve) / nativeCurve).toFixed(2)}, ` +
      `first drawing ${(median(perCurve) / nativeCurve).toFixed(2)} by the wall clock`;
  } catch (e) {
    // No benchmarks: the web figure stands alone.
  }
  console.log(`load to title screen: ${median(loads).toFixed(0)} ms (median of ${runs})`);
  console.log(`site: ${(raw / 1024).toFixed(0)} KiB, ${(gzip / 1024).toFixed(0)} KiB with gzip`);
  console.log(`time per drawn curve (unpaced), first drawing on a fresh page: ${median(programPerCurve).toFixed(2)} ms in the program, ` +
    `${median(busyPerCurve).toFixed(2)} ms running with the screen shown, ` +
    `${median(perCurve).toFixed(2)} ms by the wall clock`);
  console.log(`time per drawn curve (unpaced), drawn again: ${median(steadyPerCurve).toFixed(2)} ms by the wall clock`);
  console.log(`native: ${native}`);
  console.log(`waiting 5 s at the main form: ${idleFigures.wakes} wake-ups, script ${idleFigures.scriptMs.toFixed(2)} ms, ` +
    `tasks ${idleFigures.taskMs.toFixed(2)} ms`);
} finally {
  await chrome.close();
  await server.stop();
}
