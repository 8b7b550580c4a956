// The browser edition as a phone's app, in headless Chromium: installable by Chromium's own check,
// started offline on the same save, played by touch alone at a phone's size with a turn of the
// phone and a second finger, its save exported and imported as a file when the browser will not
// promise to keep it, and replaced by a new build without mixing two builds or losing the
// save. node app.mjs CHECK PAGE_FOLDER OUT_FOLDER [CMAKE HOST_WEB_SOURCE]
// CHECK: installable | offline | phone | save-file | new-build (the last needs cmake and host/web to
// write a second build's worker). Exits 77 when Chromium or the build is absent.
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const kSkipped = 77;
function skip(why) {
  console.log("skipped: " + why);
  process.exit(kSkipped);
}

const helpers = await import("./page.mjs").catch(() => null);
const pngjs = await import("pngjs").catch(() => null);
if (!helpers || !pngjs) skip("no node packages in tests/web (scripts/setup --web)");
const {findCallback, findChromium, launch, plantSave, recordConsole, sceneName, serve, sleep, survey, tap, touch, waitFor} =
  helpers;
// Every page's console, for the report of a failure.
const consoles = [];
function watch(page) {
  const lines = recordConsole(page);
  consoles.push(lines);
  return lines;
}
const {PNG} = pngjs;

const [check, folder, outFolder, cmake, hostWeb] = process.argv.slice(2);
const chromium = findChromium();
if (!chromium) skip("no chromium on PATH (scripts/setup --web)");
if (!folder || !fs.existsSync(path.join(folder, "miketroopers.html")))
  skip(`no web build in ${folder} (scripts/web --build-only)`);
if (!fs.existsSync(path.join(folder, "service-worker.js")))
  skip(`the web build in ${folder} has no service worker yet (scripts/web --build-only)`);
fs.mkdirSync(outFolder, {recursive: true});

// Design points: the field above the under menu, and the conversation box.
const kField = [320, 700];
const kConversation = [320, 220];
// What a player presses to get on: the tutorial's messages, a boss's result, the boss called back.
const kOnwardButtons = ["onClose", "onNext", "onYes", "onRetry", "onRevenge"];

function ok(condition, message) {
  if (!condition) throw new Error(message);
  console.log("ok: " + message);
}

async function storeOf(page) {
  return (await survey(page)).store;
}

async function openGame(page, url) {
  const response = await page.goto(url, {waitUntil: "load"});
  await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 60, "the first frame");
  return response;
}

async function reloadGame(page) {
  const response = await page.reload({waitUntil: "load"});
  await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 60, "the first frame after the reload");
  return response;
}

// The service worker active with its build cached (its install ends only with every file in).
async function workerReady(page) {
  await waitFor(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active && registration.active.state === "activated");
  }, 60, "the service worker to cache the build");
  return page.evaluate(() => caches.keys());
}

async function waitStored(page) {
  await waitFor(page, () => Module.saveIsStored(), 10, "the save to reach the browser's storage");
}

// Plays by hand (tap or touch) until done(store) or seconds pass: reads conversations to their end,
// presses the buttons that lead on, taps the field otherwise. Calls during(store) between taps.
async function play(page, hand, done, seconds, during = async () => {}) {
  const until = Date.now() + seconds * 1000;
  let taps = 0;
  for (;;) {
    const scene = await survey(page);
    if (done(scene.store, scene)) return {taps, store: scene.store};
    if (Date.now() > until) throw new Error(`played ${seconds} s (${taps} taps) without getting there: ${JSON.stringify(scene.store)}`);
    await during(scene.store);
    if (findCallback(scene, "onSkip")) {
      await hand(page, ...kConversation);
      await sleep(350);
      continue;
    }
    const button = kOnwardButtons.map((name) => findCallback(scene, name)).find(Boolean);
    if (button) {
      await hand(page, ...button.center);
      await sleep(300);
      continue;
    }
    await hand(page, ...kField);
    taps++;
    await sleep(90);
  }
}

const number = (store, key) => Number(store[key] || 0);
const kept = ["coin", "total_kill_count", "total_tap_count", "current_stage"];
function sameSave(before, after, when) {
  for (const key of kept) {
    if (before[key] === undefined && key === "current_stage") continue;  // stage 1 is the default
    ok(before[key] !== undefined && after[key] === before[key], `${when}: ${key} is still ${before[key]}`);
  }
}
// The first kill, paid.
const firstKillPaid = (store) => number(store, "total_kill_count") >= 1 && number(store, "coin") > 0;

// ---- installable ------------------------------------------------------------------------------

async function installable(browser, server) {
  const page = await browser.newPage();
  const lines = watch(page);
  await openGame(page, server.url + "miketroopers.html");
  const cacheNames = await workerReady(page);
  ok(cacheNames.length === 1 && /^miketroopers-[0-9a-f]{16}$/.test(cacheNames[0]),
     `one cache named by the build (${cacheNames.join(", ")})`);

  const client = await page.createCDPSession();
  const manifest = await client.send("Page.getAppManifest");
  ok(manifest.errors.length === 0, `Chromium reads the manifest without an error (${JSON.stringify(manifest.errors)})`);
  const data = JSON.parse(manifest.data);
  ok(data.name === "ミケトルーパーズvsギアノイド", `the app's name is ${data.name}`);
  ok(data.short_name === "ミケトルーパーズ", `its short name is ${data.short_name}`);
  ok(data.display === "standalone" && data.orientation === "portrait", `it opens ${data.display}, ${data.orientation}`);
  const themeMeta = await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
  ok(data.theme_color === themeMeta, `the manifest's theme colour is the page's (${data.theme_color})`);

  // Each icon is a picture of the size it claims.
  const sizes = [];
  for (const icon of data.icons) {
    const bytes = await page.evaluate(async (src) => {
      const answer = await fetch(src);
      return [...new Uint8Array(await answer.arrayBuffer())];
    }, icon.src);
    const picture = PNG.sync.read(Buffer.from(bytes));
    ok(`${picture.width}x${picture.height}` === icon.sizes, `${icon.src} is ${icon.sizes}`);
    sizes.push(icon.sizes);
  }
  ok(sizes.includes("192x192") && sizes.includes("512x512"), `icons at the sizes browsers ask (${sizes.join(", ")})`);

  const {installabilityErrors} = await client.send("Page.getInstallabilityErrors");
  ok(installabilityErrors.length === 0,
     `Chromium finds the page installable (${JSON.stringify(installabilityErrors)})`);

  // The next start is the worker's.
  const response = await reloadGame(page);
  ok(response.fromServiceWorker(), "the page came from the service worker after the first visit");
  ok(!lines.some((line) => /service worker: not registered/.test(line)), "the worker registered without an error");
}

// ---- offline ----------------------------------------------------------------------------------

async function offline(browser, server) {
  const page = await browser.newPage();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true});
  const lines = watch(page);
  await openGame(page, server.url + "miketroopers.html?seed=3");
  await waitFor(page, sceneName, 120, "the battle after the opening", "MainGame");
  await play(page, tap, firstKillPaid, 120);
  await workerReady(page);
  await waitStored(page);
  const before = await storeOf(page);

  // The network goes: the server stops and the browser is offline.
  await server.close();
  await page.setOfflineMode(true);
  ok(!(await page.evaluate(() => navigator.onLine)), "the browser is offline and the server is gone");
  const response = await reloadGame(page);
  ok(response.fromServiceWorker(), "the page started from the service worker's cache");
  await waitFor(page, sceneName, 60, "the battle offline", "MainGame");
  ok(true, "the battle is reached offline");
  sameSave(before, await storeOf(page), "offline");

  // And it plays: a tap counts and is kept.
  await play(page, tap, (store) => number(store, "total_tap_count") > number(before, "total_tap_count"), 30);
  await waitStored(page);
  ok(true, "a tap offline counts and reaches the browser's storage");
  const errors = lines.filter((line) => /error/i.test(line) && !/net::ERR|Failed to load resource/.test(line));
  ok(errors.length === 0, `no error on the page offline (${errors.slice(0, 3).join(" | ")})`);
}

// ---- phone ------------------------------------------------------------------------------------

// Where the design's corners and every button the player sees fall on the page: all must lie on
// the screen.
async function designOnScreen(page, width, height) {
  const scene = await survey(page);
  const buttons = scene.nodes.filter((node) => node.callback && node.center);
  const points = await page.evaluate((centres) => centres.map(
    ([x, y]) => [Module._mt_design_to_page_x(x, y), Module._mt_design_to_page_y(x, y)]),
    [[0, 0], [640, 1136], ...buttons.map((node) => node.center)]);
  const onScreen = ([x, y]) => x >= -1 && y >= -1 && x <= width + 1 && y <= height + 1;
  const cut = buttons.filter((node, i) => !onScreen(points[i + 2])).map((node) => node.callback);
  const inside = onScreen(points[0]) && onScreen(points[1]) && cut.length === 0;
  const corners = points.slice(0, 2).map(([x, y]) => `${x.toFixed(0)},${y.toFixed(0)}`).join(" to ");
  return {inside, buttons: buttons.length,
          summary: `the design at ${corners}, ${buttons.length} buttons` + (cut.length ? `, cut: ${cut.join(" ")}` : "")};
}

// Two fingers on the page: the first held while the second taps.
async function secondFingerDuringTap(client, first, second) {
  const point = ([x, y], id) => ({x, y, id, radiusX: 4, radiusY: 4, force: 1});
  await client.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [point(first, 0)]});
  await sleep(60);
  await client.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [point(first, 0), point(second, 1)]});
  await sleep(60);
  await client.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: [point(first, 0)]});
  await sleep(60);
  await client.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  await sleep(200);
}

async function phone(browser, server) {
  const page = await browser.newPage();
  const portrait = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const landscape = {...portrait, width: 844, height: 390};
  await page.setViewport(portrait);
  const lines = watch(page);
  // Touch alone: the page must see no mouse at all.
  await page.evaluateOnNewDocument(() => {
    window.mtMouseEvents = 0;
    for (const type of ["mousedown", "mouseup", "click"])
      window.addEventListener(type, () => window.mtMouseEvents++, true);
  });
  await openGame(page, server.url + "miketroopers.html?seed=5");
  const canvas = await page.evaluate(() => {
    const element = document.getElementById("canvas");
    return [element.width, element.height];
  });
  ok(canvas[0] === 1170 && canvas[1] === 2532, `the canvas has the phone's pixels (${canvas.join("x")})`);
  await waitFor(page, sceneName, 120, "the battle after the opening", "MainGame");

  // Four kills by touch, then the phone turns mid-fight and back.
  const mid = await play(page, touch, (store) => number(store, "stage_enemy_kill_count") >= 4, 180);
  ok(true, `four enemies beaten by touch (${mid.taps} touches)`);
  for (const [shape, size] of [["landscape", landscape], ["portrait", portrait]]) {
    await page.setViewport(size);
    await sleep(1200);
    const seen = await designOnScreen(page, size.width, size.height);
    await page.screenshot({path: path.join(outFolder, `web_phone_${shape}.png`)});
    const what = `turned to ${shape} ${size.width}x${size.height} mid-fight`;
    if (!seen.inside) {
      throw new Error(`${what}: ${seen.summary}: part of the game is cut off (the page does not follow a live resize)`);
    }
    ok(seen.buttons > 0, `${what}, nothing is cut (${seen.summary})`);
    const taps = number(await storeOf(page), "total_tap_count");
    await play(page, touch, (store) => number(store, "total_tap_count") > taps, 20);
    ok(true, `a touch in ${shape} attacks`);
  }

  // Holding one finger and tapping with a second attacks once.
  const client = await page.createCDPSession();
  const onlyField = (store, scene) =>
    !findCallback(scene, "onSkip") && !kOnwardButtons.some((name) => findCallback(scene, name));
  const beforeFingers = number((await play(page, touch, onlyField, 30)).store, "total_tap_count");
  const [fx, fy] = await page.evaluate(([x, y]) => [Module._mt_design_to_page_x(x, y), Module._mt_design_to_page_y(x, y)], kField);
  const [sx, sy] = await page.evaluate(() => [Module._mt_design_to_page_x(480, 800), Module._mt_design_to_page_y(480, 800)]);
  await secondFingerDuringTap(client, [fx, fy], [sx, sy]);
  const afterFingers = number(await storeOf(page), "total_tap_count");
  ok(afterFingers === beforeFingers + 1, `a second finger during a tap is ignored (${beforeFingers} -> ${afterFingers} taps)`);

  // On through the first boss, by touch.
  const end = await play(page, touch, (store) => number(store, "current_stage") >= 2, 420);
  ok(true, `the first boss beaten by touch: stage ${end.store.current_stage} after ${mid.taps + end.taps} touches on the field`);
  const mouse = await page.evaluate(() => window.mtMouseEvents);
  ok(mouse === 0, `no mouse event reached the page (${mouse})`);

  await waitStored(page);
  const before = await storeOf(page);
  await reloadGame(page);
  sameSave(before, await storeOf(page), "after a reload");
  await waitFor(page, sceneName, 60, "the battle after the reload", "MainGame");
  await sleep(2000);
  await page.screenshot({path: path.join(outFolder, "web_phone.png")});
  const errors = lines.filter((line) => /error/i.test(line));
  ok(errors.length === 0, `no error on the page (${errors.slice(0, 3).join(" | ")})`);
}

// ---- the save as a file ------------------------------------------------------------------------

async function pressed(page, callback, seconds = 10) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const node = findCallback(await survey(page), callback);
    if (node) return tap(page, ...node.center);
    if (Date.now() > until) throw new Error(`no ${callback} to press`);
    await sleep(200);
  }
}

// The settings tab: the fifth of the under menu's tabs, the rightmost.
async function openSettings(page) {
  const tabs = (await survey(page)).nodes.filter((node) => node.callback === "onMenu");
  if (tabs.length < 5) throw new Error(`the under menu shows ${tabs.length} tabs, not the settings'`);
  const settings = tabs.reduce((a, b) => (b.center[0] > a.center[0] ? b : a));
  await tap(page, ...settings.center);
  await sleep(800);
}

function named(scene, name) {
  return scene.nodes.find((node) => node.name === name);
}

async function saveFile(browser, server) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "mt-web-save-file-"));
  try {
    const busy = path.join(work, "busy.sqlite");
    execFileSync("python3", [path.join(path.dirname(new URL(import.meta.url).pathname), "busy_save.py"), busy]);
    const page = await browser.newPage();
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true});
    const lines = watch(page);
    const dialogs = [];
    page.on("dialog", async (dialog) => {
      dialogs.push(`${dialog.type()}: ${dialog.message()}`);
      await dialog.accept();
    });
    const downloads = path.join(work, "downloads");
    fs.mkdirSync(downloads);
    const client = await page.createCDPSession();
    await client.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});

    await plantSave(page, server.url, fs.readFileSync(busy));
    await openGame(page, server.url + "miketroopers.html?seed=11");
    await waitFor(page, sceneName, 60, "the battle on the planted save", "MainGame");
    await sleep(1500);
    await tap(page, ...kField);
    const asked = Date.now() + 10000;
    let answer;
    while (!(answer = lines.find((line) => line.startsWith("storage: persistent storage"))) && Date.now() < asked) await sleep(100);
    const persistent = await page.evaluate(() => Module.mtPwa.persistent);
    ok(answer !== undefined, `the first tap asked to keep the save, and the answer is logged ("${answer}")`);
    ok(persistent === false, "headless Chromium refuses persistent storage (the case the settings page speaks of)");

    await openSettings(page);
    let scene = await survey(page);
    const warning = named(scene, "saveMayBeClearedLabel");
    ok(warning && warning.text === "ブラウザがセーブデータを消すことがあります",
       `the settings page says the browser may clear the save (${warning && warning.text})`);
    ok(findCallback(scene, "onExportSave") && findCallback(scene, "onImportSave"), "beside the export and import buttons");
    await page.screenshot({path: path.join(outFolder, "web_settings_save_file.png")});

    // Export: the save as a file of the --export-save format.
    await waitStored(page);
    const exported = (await storeOf(page)).total_tap_count;
    await pressed(page, "onExportSave");
    const until = Date.now() + 10000;
    let files = [];
    while (Date.now() < until && !(files = fs.readdirSync(downloads).filter((name) => name.endsWith(".json"))).length) await sleep(200);
    ok(files.length === 1 && /^miketroopers-save-\d{4}-\d{2}-\d{2}\.json$/.test(files[0]), `the export was downloaded (${files.join(", ")})`);
    const archivePath = path.join(downloads, files[0]);
    const archive = JSON.parse(fs.readFileSync(archivePath, "utf8"));
    const entry = (key) => archive.entries.find((row) => row.key === key);
    ok(archive.format === "miketroopers-save" && archive.version === 1 && /^[0-9a-f]{64}$/.test(archive.sha256),
       "it is a save export (format, version, checksum)");
    ok(entry("current_stage").value === 40 && entry("total_tap_count").value === exported,
       `it holds the save: stage ${entry("current_stage").value}, ${entry("total_tap_count").value} taps`);

    // Play on, then a damaged file is refused and changes nothing.
    await pressed(page, "onUnderLayerToggle");
    await sleep(800);
    await play(page, tap, (store) => number(store, "total_tap_count") >= Number(exported) + 3, 30);
    const damaged = path.join(work, "damaged.json");
    const broken = structuredClone(archive);
    broken.entries.find((row) => row.key === "coin").value = "999999999";
    fs.writeFileSync(damaged, JSON.stringify(broken, null, 1));
    const chooseAndImport = async (file) => {
      await openSettings(page);
      const [chooser] = await Promise.all([page.waitForFileChooser({timeout: 10000}), pressed(page, "onImportSave")]);
      await chooser.accept([file]);
    };
    await chooseAndImport(damaged);
    const until2 = Date.now() + 10000;
    while (Date.now() < until2 && !dialogs.some((text) => text.startsWith("alert"))) await sleep(200);
    const refusal = dialogs.find((text) => text.startsWith("alert"));
    ok(refusal && /SHA-256/.test(refusal), `a damaged file is refused with the reason ("${refusal}")`);
    ok(number(await storeOf(page), "coin") !== 999999999, "and the save is as it was");

    // The exported file brings the save back as it was exported.
    const taps = number(await storeOf(page), "total_tap_count");
    ok(taps > Number(exported), `played on after the export (${taps} taps)`);
    const navigation = page.waitForNavigation({waitUntil: "load", timeout: 30000});
    await chooseAndImport(archivePath);
    await navigation;
    await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 60, "the first frame after the import");
    ok(dialogs.some((text) => text.startsWith("confirm")), "the import asked before replacing the save");
    const after = await storeOf(page);
    ok(Number(after.total_tap_count) === Number(exported) && Number(after.current_stage) === 40,
       `the page restarted on the imported save (${after.total_tap_count} taps, stage ${after.current_stage})`);
    const kept = await page.evaluate(() => FS.readdir("/save").filter((name) => name.includes("before-import")));
    ok(kept.length === 1, `the save before it is kept beside it (${kept.join(", ")})`);
    ok(lines.some((line) => line.startsWith("save: imported the chosen file")), "the log says so");
    await waitStored(page);
    await reloadGame(page);
    ok(Number((await storeOf(page)).total_tap_count) === Number(exported), "the imported save survives a reload");

    // A browser that keeps the save: the settings page says nothing of clearing it, the buttons stay.
    await browser.defaultBrowserContext().overridePermissions(server.url, ["persistent-storage"]);
    await reloadGame(page);
    await waitFor(page, sceneName, 60, "the battle", "MainGame");
    await waitFor(page, () => Module.mtPwa.persistent === true, 10, "the browser to say it keeps the save");
    await openSettings(page);
    scene = await survey(page);
    ok(!named(scene, "saveMayBeClearedLabel") && findCallback(scene, "onExportSave"),
       "with persistent storage granted the settings page has no word of clearing, and keeps the buttons");
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
}

// ---- a new build over an old cached one -------------------------------------------------------

// The page's files as they are listed in the worker the build wrote.
function listedFiles(dir) {
  const text = fs.readFileSync(path.join(dir, "service-worker.js"), "utf8");
  return [...text.matchAll(/"name": "([^"]+)"/g)].map((match) => match[1]);
}

// A copy of the build, told apart by a mark in its page and its script, with its own worker.
function markedBuild(source, dir, mark) {
  fs.cpSync(source, dir, {recursive: true, filter: (file) => !file.includes("CMakeFiles")});
  const html = path.join(dir, "miketroopers.html");
  fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("<head>", `<head>\n<meta name="mt-build-mark" content="${mark}">`));
  fs.appendFileSync(path.join(dir, "miketroopers.js"), `\nself.mtBuildMark = "${mark}";\n`);
  writeWorker(dir);
}

function writeWorker(dir) {
  execFileSync(cmake, [`-DPAGE_DIR=${dir}`, `-DPAGE_FILES=${listedFiles(dir).join(",")}`,
                       `-DTEMPLATE=${path.join(hostWeb, "service-worker.js.in")}`, "-P", path.join(hostWeb, "page-files.cmake")],
               {stdio: "ignore"});
  return /const kBuild = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, "service-worker.js"), "utf8"))[1];
}

async function marks(page) {
  return page.evaluate(() => [document.querySelector('meta[name="mt-build-mark"]')?.content, self.mtBuildMark]);
}

// Hides the page behind another tab and brings it back, as a player leaving the app and returning.
async function leaveAndReturn(browser, page) {
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(300);
  await page.bringToFront();
  await other.close();
}

async function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

// Counts the updates the page's registration finds and keeps the state of the last one's worker.
async function followUpdates(page) {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    window.mtUpdates = [];
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      const index = window.mtUpdates.push(worker.state) - 1;
      worker.addEventListener("statechange", () => { window.mtUpdates[index] = worker.state; });
    });
  });
}

async function newBuild(browser, server, root) {
  const live = path.join(root, "live");
  const page = await browser.newPage();
  const lines = watch(page);
  await openGame(page, server.url + "miketroopers.html?seed=9");
  const [buildA] = await workerReady(page);
  await waitFor(page, sceneName, 120, "the battle after the opening", "MainGame");
  await play(page, tap, firstKillPaid, 120);
  await waitStored(page);
  let response = await reloadGame(page);
  ok(response.fromServiceWorker() && (await marks(page)).join() === "A,A", `build A runs from its cache (${buildA})`);
  const before = await storeOf(page);

  // A server caught halfway through an update: the new worker, the old page. The new worker must
  // refuse to cache it, and the page stays whole on build A.
  fs.rmSync(live);
  fs.symlinkSync(path.join(root, "torn"), live);
  await followUpdates(page);
  await leaveAndReturn(browser, page);
  await waitFor(page, () => window.mtUpdates.join() === "redundant", 60, "the torn build's worker to give up");
  ok((await cacheNames(page)).join() === buildA, `a half-updated server is not cached (caches: ${(await cacheNames(page)).join(", ")})`);
  response = await reloadGame(page);
  ok((await marks(page)).join() === "A,A", "after it the page is still wholly build A");

  // The whole new build.
  fs.rmSync(live);
  fs.symlinkSync(path.join(root, "b"), live);
  const buildB = "miketroopers-" + /const kBuild = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(root, "b", "service-worker.js"), "utf8"))[1];
  await followUpdates(page);
  await leaveAndReturn(browser, page);
  await waitFor(page, async (name) => (await caches.keys()).join() === name, 60,
                "the new build to take over the cache", buildB);
  ok((await marks(page)).join() === "A,A", "the running page goes on with build A while B takes over");
  ok(true, `build B replaced build A's cache (${buildB})`);

  await reloadGame(page);
  ok((await marks(page)).join() === "B,B", `one reload runs build B, page and script (${(await marks(page)).join()})`);
  await waitFor(page, sceneName, 60, "the battle on build B", "MainGame");
  sameSave(before, await storeOf(page), "on build B");
  const errors = lines.filter((line) => /error/i.test(line));
  ok(errors.length === 0, `no error on the page (${errors.slice(0, 3).join(" | ")})`);
}

// ---- the run ----------------------------------------------------------------------------------

const checks = {installable, offline, phone, "save-file": saveFile, "new-build": newBuild};
if (!checks[check]) {
  console.log(`app.mjs: unknown check ${check} (${Object.keys(checks).join(", ")})`);
  process.exit(2);
}

let served = path.resolve(folder);
let root = null;
if (check === "new-build") {
  if (!cmake || !hostWeb) {
    console.log("app.mjs new-build needs CMAKE and HOST_WEB_SOURCE");
    process.exit(2);
  }
  root = fs.mkdtempSync(path.join(os.tmpdir(), "mt-web-builds-"));
  markedBuild(served, path.join(root, "a"), "A");
  markedBuild(served, path.join(root, "b"), "B");
  // B's worker beside A's files.
  fs.cpSync(path.join(root, "a"), path.join(root, "torn"), {recursive: true});
  fs.copyFileSync(path.join(root, "b", "service-worker.js"), path.join(root, "torn", "service-worker.js"));
  fs.symlinkSync(path.join(root, "a"), path.join(root, "live"));
  served = path.join(root, "live");
}

const server = await serve(served);
const {browser, close} = await launch(chromium, 390, 844);
let failed = false;
try {
  await checks[check](browser, server, root);
} catch (error) {
  failed = true;
  console.log("FAILED: " + error.message);
  for (const lines of consoles) console.log("--- a page's console ---\n" + lines.slice(-40).join("\n"));
  for (const page of await browser.pages()) {
    await page.screenshot({path: path.join(outFolder, `web_${check}_failure.png`)}).catch(() => {});
  }
} finally {
  await close();
  await server.close();
  if (root) fs.rmSync(root, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
