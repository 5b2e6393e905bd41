// Figures of the page measured in headless chromium, beside the native
// program's: time from loading to the title screen, the site's size with
// gzip, the time per drawn curve (a first drawing on a fresh page, and the
// same drawn again), and what runs while the page waits for
// a key. Run after tools/build_web.sh and a native build with benchmarks:
//   node web/figures.mjs
// The curves drawn again are measured in rounds that alternate the page
// and the native benchmark, so that both meet the same moment of a shared
// machine; the ratio is the median of the rounds' ratios.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { feed, launchBrowser, openPage, serveSite, site } from "./tests/support.mjs";

const repo = resolve(fileURLToPath(new URL(".", import.meta.url)), "..");
const curves = "X^2-2{Down}2*SIN(X)^2{Down}5*(X-2*SIN(X)){Down}ABS(SIN(X))+(1+(X)){Down}1/X{Enter}M";
// The machine may be shared: more runs give a steadier median.
const runs = Number(process.env.VELUNIS_FIGURE_RUNS) || 5;
// The same functions drawn again on a page that has drawn them (Enter at
// the form draws them again): by then the browser has compiled the
// program's hot code, as the native build is compiled beforehand. The
// time is the program's, with the screen shown: the page's own time between
// a drawing and the next key is left out.
async function drawnAgain(page, n) {
  await page.bringToFront();   // a page behind another runs at a lower priority
  return page.evaluate(async (n) => {
    const t = performance.now();
    const asleep = window.velunisTest.asleepMs();
    for (let i = 0; i < n; i++) {
      window.velunisTest.feed("{Enter}M");
      await window.velunisTest.whenIdle();
    }
    return (performance.now() - t - (window.velunisTest.asleepMs() - asleep)) / n;
  }, n);
}
// What a curve more costs natively: five curves against one, each run
// back at the form, as on the page (medians of three repetitions).
function nativeCurve() {
  const dir = mkdtempSync(join(tmpdir(), "velunis-bench-"));
  try {
    const json = join(dir, "bench.json");
    execFileSync(join(repo, "build/bench/run_bench"), ["--benchmark_filter=DrawFiveCurves|DrawOneCurveAndBack",
      "--benchmark_repetitions=3", `--benchmark_out=${json}`, "--benchmark_out_format=json"], { stdio: "ignore" });
    const b = Object.fromEntries(JSON.parse(readFileSync(json, "utf8")).benchmarks
      .filter((x) => x.aggregate_name === "median").map((x) => [x.run_name, x.real_time]));
    return (b.BM_DrawFiveCurves - b.BM_DrawOneCurveAndBack) / 4;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serveSite({ isolated: true });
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
  const unpaced = server.url + "?pace=0";
  {
    const page = await openPage(chrome.browser, unpaced);
    await feed(page, "A" + curves);
    await page.close();
  }
  for (let i = 0; i < runs; i++) {
    let page = await openPage(chrome.browser, unpaced);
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
    // Each run on a page of its own, as the first.
    await page.close();
    page = await openPage(chrome.browser, unpaced);
    const one = await timed("AX^2-2{Enter}M");
    perCurve.push((five.wall - one.wall) / 4);
    busyPerCurve.push((five.busy - one.busy) / 4);
    programPerCurve.push((five.program - one.program) / 4);
    if (i === 0) {
      const cdp = await page.createCDPSession();
      await cdp.send("Performance.enable");
      const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
      // The counters are read outside the measured span: reading them runs
      // a script of the figures' own on the page.
      const countBefore = await page.evaluate(() => window.velunisTest.stats());
      const before = await metric();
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
  // Two pages stay open, five curves and one, for the rounds.
  const open = async (keys) => {
    const page = await openPage(chrome.browser, unpaced);
    await feed(page, keys);
    await drawnAgain(page, 10);
    return page;
  };
  const fivePage = await open("A" + curves);
  const onePage = await open("AX^2-2{Enter}M");
  const nativePerCurve = [];
  const ratios = [];
  let native = "(build/bench/run_bench not built)";
  for (let i = 0; i < runs; i++) {
    // The two pages take turns in short spans, so that a change of the
    // machine's pace falls on both alike.
    let five = 0;
    let one = 0;
    for (let k = 0; k < 4; k++) {
      five += await drawnAgain(fivePage, 10);
      one += await drawnAgain(onePage, 10);
    }
    const web = (five - one) / 4 / 4;
    steadyPerCurve.push(web);
    try {
      const n = nativeCurve();
      nativePerCurve.push(n);
      ratios.push(web / n);
    } catch (e) {
      // No benchmarks: the web figure stands alone.
    }
  }
  if (nativePerCurve.length > 0) {
    const sorted = ratios.slice().sort((a, b) => a - b);
    native = `${median(nativePerCurve).toFixed(3)} ms per curve (${Math.min(...nativePerCurve).toFixed(3)} to ` +
      `${Math.max(...nativePerCurve).toFixed(3)}); web/native, drawn again: ${median(ratios).toFixed(2)} ` +
      `(rounds ${sorted[0].toFixed(2)} to ${sorted[sorted.length - 1].toFixed(2)}), ` +
      `first drawing ${(median(perCurve) / median(nativePerCurve)).toFixed(2)} by the wall clock`;
  }
  console.log(`load to title screen: ${median(loads).toFixed(0)} ms (median of ${runs})`);
  console.log(`site: ${(raw / 1024).toFixed(0)} KiB, ${(gzip / 1024).toFixed(0)} KiB with gzip`);
  console.log(`time per drawn curve (unpaced), first drawing on a fresh page: ${median(programPerCurve).toFixed(2)} ms in the program, ` +
    `${median(busyPerCurve).toFixed(2)} ms running with the screen shown, ` +
    `${median(perCurve).toFixed(2)} ms by the wall clock`);
  console.log(`time per drawn curve (unpaced), drawn again: ${median(steadyPerCurve).toFixed(3)} ms in the program ` +
    `(${Math.min(...steadyPerCurve).toFixed(3)} to ${Math.max(...steadyPerCurve).toFixed(3)}; ${runs} rounds)`);
  console.log(`native: ${native}`);
  console.log(`waiting 5 s at the main form: ${idleFigures.wakes} wake-ups, script ${idleFigures.scriptMs.toFixed(2)} ms, ` +
    `tasks ${idleFigures.taskMs.toFixed(2)} ms`);
} finally {
  await chrome.close();
  await server.stop();
}
