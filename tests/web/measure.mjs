// Measures the browser edition in headless Chromium, for the notes rather than as a test: what the
// page downloads, the time from navigation to the first frame, the work of a busy battle's frames
// (six fellows against a boss, ten taps a second) from the page's own timings, and the page's
// memory. node measure.mjs PAGE_FOLDER BUSY_SAVE [SCREENSHOT_FOLDER]
// BUSY_SAVE is a save file (save.sqlite) on stage 40 with the boss due, as tests/web/busy_save.py writes it.
import fs from "node:fs";
import path from "node:path";

import {findCallback, findChromium, launch, recordConsole, sceneName, serve, sleep, survey, tap, waitFor} from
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

// Puts save into the page's storage (IndexedDB, as the save folder keeps it) before the game starts,
// alone: a write-ahead log the cold starts left beside it would be replayed onto it.
async function plantSave(page, bytes) {
  // Any document of the origin will do; the icon starts nothing.
  await page.goto(server.url + "icon.png", {waitUntil: "load"});
  await page.evaluate(async (data) => {
    await new Promise((resolve, reject) => {
      const open = indexedDB.open("/save", 21);
      open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const transaction = open.result.transaction(["FILE_DATA"], "readwrite");
        transaction.objectStore("FILE_DATA").clear();
        transaction.objectStore("FILE_DATA").put(
          {timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(data)}, "/save/save.sqlite");
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
      };
    });
  }, [...bytes]);
}

const {browser, close} = await launch(chromium, 360, 640);
try {
  // Cold starts: a fresh page each time, navigation to first frame.
  report.firstFrameMs = [];
  for (let i = 0; i < 3; i++) {
    const page = await browser.newPage();
    const client = await page.createCDPSession();
    await client.send("Network.setCacheDisabled", {cacheDisabled: true});
    await page.goto(server.url + "miketroopers.html", {waitUntil: "load"});
    await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 30, "the first frame");
    report.firstFrameMs.push(Math.round(await page.evaluate(() => Module.mtFrames.firstFrameAt)));
    await page.close();
  }
  report.download = {...server.served};

  // The busy battle.
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 1, hasTouch: true});
  const lines = recordConsole(page);
  await plantSave(page, fs.readFileSync(busySave));
  await page.goto(server.url + "miketroopers.html?seed=40", {waitUntil: "load"});
  await waitFor(page, sceneName, 30, "the battle", "MainGame").catch((error) => {
    console.log(lines.slice(0, 40).join("\n"));
    throw error;
  });
  await sleep(2000);
  // Nine kills in: the boss waits for the player to call it.
  let scene = await survey(page);
  const revenge = findCallback(scene, "onRevenge");
  if (revenge) await tap(page, ...revenge.center);
  await sleep(1500);
  let peak = await memory(page);
  const started = Date.now();
  scene = await survey(page);
  await page.evaluate(() => { Module.mtFrames.recent = []; });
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
  report.bossCalled = Boolean(revenge);
  report.stage = scene.store.current_stage;
  report.busyFrameWorkMs = summary(await page.evaluate(() => Module.mtFrames.recent));
  const metrics = await page.metrics();
  report.memory = {wasmHeapBytes: peak.wasm, jsHeapPeakBytes: peak.js, jsHeapTotalBytes: metrics.JSHeapTotalSize};
  if (shots) {
    await page.screenshot({path: path.join(shots, "web_busy_battle.png")});
    // A squarer window shows the whole design with borders, by the same rule as a tablet.
    // (The same touch setting, or the browser reloads the page.)
    await page.setViewport({width: 900, height: 700, deviceScaleFactor: 1, hasTouch: true});
    await sleep(1500);
    await page.screenshot({path: path.join(shots, "web_show_all.png")});
  }
  report.consoleErrors = lines.filter((line) => /error/i.test(line)).slice(0, 5);
} finally {
  await close();
  await server.close();
}
console.log(JSON.stringify(report, null, 2));
