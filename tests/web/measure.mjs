// Measures the browser edition in headless Chromium, for the notes rather than as a test: what the
// page downloads, the time from navigation to the first frame, the work of a busy battle's frames
// (six fellows against a boss, ten taps a second) from the page's own timings, at this machine's
// speed and with Chromium's CPU throttling slowing it as a mid-range phone's (4x), how long a tap
// waits until the save holding it is in IndexedDB, and the page's memory; and cold starts on a
// throttled line (20 Mbit/s, 40 ms, Chromium's network emulation): the bytes that arrived before
// the first frame, the time to it, and when the later package had landed.
// node measure.mjs PAGE_FOLDER BUSY_SAVE [SCREENSHOT_FOLDER]
// BUSY_SAVE is a save file (save.sqlite) on stage 40 with the boss due, as tests/web/busy_save.py writes it.
import fs from "node:fs";
import path from "node:path";

import {findCallback, findChromium, launch, plantSave, recordConsole, sceneName, serve, sleep, survey, tap, waitFor} from
  "./page.mjs";

const [folder, busySave, shots] = process.argv.slice(2);
const chromium = findChromium();
const server = await serve(path.resolve(folder));
const report = {};

// Percentiles of a list of milliseconds.
function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {frames: sorted.length, median: at(0.5), p95: at(0.95), p99: at(0.99), max: sorted[sorted.length - 1]};
}

async function memory(page) {
  return page.evaluate(() => ({wasm: HEAPU8.buffer.byteLength, js: performance.memory.usedJSHeapSize}));
}

// How much slower a mid-range phone's CPU is than this machine's, for Chromium's CPU throttling.
const kPhoneThrottle = 4;
const lines = [];

// From each tap on the canvas to the moment the copy of the save that holds it is in IndexedDB:
// what a tab closed at the worst moment would lose.
async function saveWindow(page) {
  const windows = await page.evaluate(() => {
    const history = Module.mtSave.history;
    return window.mtTapTimes.map((at) => {
      const copy = history.find((entry) => entry.requestedAt >= at && !entry.error);
      return copy ? copy.storedAt - at : null;
    }).filter((ms) => ms !== null);
  });
  if (!windows.length) return null;
  const {frames, ...figures} = summary(windows);
  return {taps: frames, ...figures};
}

// The boss of a stage-40 save called, ten taps a second for 20 s; the CPU slowed rate times.
async function busyBattle(rate, shots) {
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, hasTouch: true});
  const pageLines = recordConsole(page);
  await plantSave(page, server.url, fs.readFileSync(busySave));
  await page.goto(server.url + "miketroopers.html?seed=40", {waitUntil: "load"});
  await waitFor(page, sceneName, 60, "the battle", "MainGame").catch((error) => {
    console.log(pageLines.slice(0, 40).join("\n"));
    throw error;
  });
  const client = await page.createCDPSession();
  await client.send("Emulation.setCPUThrottlingRate", {rate});
  await sleep(2000);
  // Nine kills in: the boss waits for the player to call it.
  let scene = await survey(page);
  const revenge = findCallback(scene, "onRevenge");
  if (revenge) await tap(page, ...revenge.center);
  await sleep(1500);
  let peak = await memory(page);
  const started = Date.now();
  scene = await survey(page);
  await page.evaluate(() => {
    Module.mtFrames.recent = [];
    window.mtTapTimes = [];
    document.getElementById("canvas").addEventListener("pointerdown", () => window.mtTapTimes.push(performance.now()), true);
  });
  while (Date.now() - started < 20000) {
    const button = ["onSkip", "onClose", "onNext"].map((name) => findCallback(scene, name)).find(Boolean);
    if (button) await tap(page, ...button.center);
    else await tap(page, 320, 700);
    await sleep(100);
    if ((Date.now() - started) % 1000 < 120) {
      scene = await survey(page);
      const now = await memory(page);
      peak = {wasm: Math.max(peak.wasm, now.wasm), js: Math.max(peak.js, now.js)};
    }
  }
  scene = await survey(page);
  const result = {bossCalled: Boolean(revenge), stage: scene.store.current_stage,
                  frames: summary(await page.evaluate(() => Module.mtFrames.recent)),
                  saveWindow: await saveWindow(page), lines: pageLines};
  if (!result.bossCalled) throw new Error("the busy save did not open on the boss's call (busy_save.py)");
  const metrics = await page.metrics();
  result.memory = {wasmHeapBytes: peak.wasm, jsHeapPeakBytes: peak.js, jsHeapTotalBytes: metrics.JSHeapTotalSize};
  if (shots) {
    await page.screenshot({path: path.join(shots, "web_busy_battle.png")});
    // A squarer window shows the whole design with borders, by the same rule as a tablet.
    // (The same touch setting, or the browser reloads the page.)
    await page.setViewport({width: 900, height: 700, deviceScaleFactor: 1, hasTouch: true});
    await sleep(1500);
    await page.screenshot({path: path.join(shots, "web_show_all.png")});
  }
  await page.close();
  return result;
}

const {browser, close} = await launch(chromium, 360, 640);
try {
  // Cold starts: a fresh page each time, navigation to first frame.
  report.firstFrameMs = [];
  for (let i = 0; i < 3; i++) {
    const page = await browser.newPage();
    const client = await page.createCDPSession();
    await client.send("Network.setCacheDisabled", {cacheDisabled: true});
    // A first visit: the service worker the first start installed stays out of it.
    await client.send("Network.setBypassServiceWorker", {bypass: true});
    await page.goto(server.url + "miketroopers.html", {waitUntil: "load"});
    await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 30, "the first frame");
    report.firstFrameMs.push(Math.round(await page.evaluate(() => Module.mtFrames.firstFrameAt)));
    await page.close();
  }
  report.download = {...server.served};

  // Cold starts on a phone's line: what the first frame waited for, and when it came. Each in a
  // browser of its own, so no worker the starts above installed answers from its cache.
  report.throttled = {line: "20 Mbit/s down, 5 Mbit/s up, 40 ms", firstFrameMs: [], bytesBeforeFirstFrame: [],
                      laterArrivedMs: []};
  for (let i = 0; i < 2; i++) {
    const fresh = await launch(chromium, 360, 640);
    const page = await fresh.browser.newPage();
    const client = await page.createCDPSession();
    await client.send("Network.setCacheDisabled", {cacheDisabled: true});
    await client.send("Network.setBypassServiceWorker", {bypass: true});
    await client.send("Network.emulateNetworkConditions",
                      {offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8});
    await page.goto(server.url + "miketroopers.html", {waitUntil: "load"});
    await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 60, "the first frame");
    const first = await page.evaluate(() => {
      const at = Module.mtFrames.firstFrameAt;
      const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
      return {at, bytes: entries.filter((e) => e.responseEnd <= at).reduce((sum, e) => sum + e.transferSize, 0)};
    });
    report.throttled.firstFrameMs.push(Math.round(first.at));
    report.throttled.bytesBeforeFirstFrame.push(first.bytes);
    // A page of one package (an older build) has nothing to fetch behind its first frame.
    if (await page.evaluate(() => Boolean(Module.mtLater))) {
      await waitFor(page, () => Module.mtLater.arrived, 60, "the later files");
      report.throttled.laterArrivedMs.push(Math.round(await page.evaluate(() => Module.mtLater.arrivedAt)));
    }
    await fresh.close();
  }

  // The busy battle, at this machine's speed and with the CPU slowed as a mid-range phone's.
  const busy = await busyBattle(1, shots);
  report.bossCalled = busy.bossCalled;
  report.stage = busy.stage;
  report.busyFrameWorkMs = busy.frames;
  report.memory = busy.memory;
  report.saveWindowMs = busy.saveWindow;
  lines.push(...busy.lines);
  const slowed = await busyBattle(kPhoneThrottle, null);
  report.busyFrameWorkMsCpuSlowed = {rate: kPhoneThrottle, ...slowed.frames, budget: {p95: 8, p99: 16}};
  report.saveWindowMsCpuSlowed = slowed.saveWindow;
  lines.push(...slowed.lines);
  report.consoleErrors = lines.filter((line) => /error/i.test(line)).slice(0, 5);
} finally {
  await close();
  await server.close();
}
console.log(JSON.stringify(report, null, 2));
