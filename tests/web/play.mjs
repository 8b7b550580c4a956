// The browser edition played as a player plays it, in headless Chromium: the opening, the first
// conversation, taps on the field until the first kill (by mouse and by finger), then a reload that
// must keep the coins and kills, and a look at the battle against a reference picture.
// node play.mjs PAGE_FOLDER REFERENCE_PNG OUT_FOLDER; exits 77 when Chromium or the build is absent.
import fs from "node:fs";
import path from "node:path";

const kSkipped = 77;
function skip(why) {
  console.log("skipped: " + why);
  process.exit(kSkipped);
}

// Loaded here so that a machine without them skips instead of failing.
const helpers = await import("./page.mjs").catch(() => null);
const comparing = await import("./compare.mjs").catch(() => null);
if (!helpers || !comparing) skip("no node packages in tests/web (scripts/setup --web)");
const {findCallback, findChromium, launch, recordConsole, sceneName, serve, sleep, survey, tap, touch, waitFor} = helpers;
const {compareScreenshots} = comparing;

const [folder, reference, outFolder] = process.argv.slice(2);
const chromium = findChromium();
if (!chromium) skip("no chromium on PATH (scripts/setup --web)");
if (!folder || !fs.existsSync(path.join(folder, "miketroopers.html")))
  skip(`no web build in ${folder} (scripts/web --build-only)`);
fs.mkdirSync(outFolder, {recursive: true});

const kWidth = 360, kHeight = 640;
// Design points on the field, above the under menu.
const kField = [320, 700];
// Design points on the conversation box: a tap there shows the whole line, or the next one.
const kConversation = [320, 220];
// The buttons a player presses to get through the tutorial's messages.
const kDialogButtons = ["onClose", "onNext", "onYes"];

const server = await serve(path.resolve(folder));
const {browser, close} = await launch(chromium, kWidth, kHeight);
const page = await browser.newPage();
await page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: 1, hasTouch: true});
const consoleLines = recordConsole(page);
let failed = false;

function check(condition, message) {
  if (!condition) throw new Error(message);
  console.log("ok: " + message);
}

async function storeOf() {
  return (await survey(page)).store;
}

try {
  // A fixed seed: the same enemies every run, so the battle can be compared with its picture.
  const address = server.url + "miketroopers.html?seed=14";
  await page.goto(address, {waitUntil: "load"});
  await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 30, "the first frame");
  const firstFrameMs = await page.evaluate(() => Module.mtFrames.firstFrameAt);
  console.log(`first frame ${firstFrameMs.toFixed(0)} ms after navigation`);

  // A first launch: splash, loading, then the opening, which plays to its end on its own.
  await waitFor(page, sceneName, 90, "the battle after the opening", "MainGame");
  check(true, "the opening led to the battle");

  // The first conversation and the tutorial's messages, then taps until the first kill.
  let conversationTaps = 0, taps = 0, kills = 0, scene = null;
  const until = Date.now() + 120000;
  while (Date.now() < until) {
    scene = await survey(page);
    kills = Number(scene.store.total_kill_count || 0);
    if (kills >= 1) break;
    // A conversation is on while its skip button shows; the player reads it to its end instead.
    if (findCallback(scene, "onSkip")) {
      conversationTaps++;
      await tap(page, ...kConversation);
      await sleep(400);
      continue;
    }
    const button = kDialogButtons.map((name) => findCallback(scene, name)).find(Boolean);
    if (button) {
      await tap(page, ...button.center);
      await sleep(300);
      continue;
    }
    // Every other tap by finger: both reach the game as touches.
    if (taps++ % 2) await touch(page, ...kField);
    else await tap(page, ...kField);
    await sleep(120);
  }
  const linesRead = consoleLines.filter((line) => line === "次のテキストへ").length;
  check(linesRead > 0, `the first conversation was read to its end (${linesRead} lines, ${conversationTaps} taps)`);
  check(kills >= 1, `the first enemy fell after ${taps} taps`);
  // The kill is paid a moment after the enemy falls.
  const paidBy = Date.now() + 5000;
  while (Number((await storeOf()).coin || 0) === 0 && Date.now() < paidBy) await sleep(100);
  const coins = (await storeOf()).coin;
  check(Number(coins) > 0, `the kill paid ${coins} coins`);

  // Every write acknowledged so far must be in the browser's storage before the page goes.
  await waitFor(page, () => Module.saveIsStored(), 10, "the save to reach the browser's storage");
  const before = await storeOf();
  await page.reload({waitUntil: "load"});
  await waitFor(page, () => Module.mtFrames && Module.mtFrames.count > 0, 30, "the first frame after the reload");
  const after = await storeOf();
  check(after.coin === before.coin, `the coins survived the reload (${after.coin})`);
  check(after.total_kill_count === before.total_kill_count,
        `the kills survived the reload (${after.total_kill_count})`);
  check(after.total_tap_count === before.total_tap_count, `the taps survived the reload (${after.total_tap_count})`);

  // A returning player goes straight to the battle.
  await waitFor(page, sceneName, 30, "the battle after the reload", "MainGame");
  await sleep(2500);
  const shot = path.join(outFolder, "web_battle.png");
  await page.screenshot({path: shot});
  const comparison = compareScreenshots(shot, reference);
  check(comparison.ok, `the battle looks like ${path.basename(reference)} (${comparison.summary})`);
} catch (error) {
  failed = true;
  console.log("FAILED: " + error.message);
  console.log("--- the page's console ---\n" + consoleLines.slice(-60).join("\n"));
  await page.screenshot({path: path.join(outFolder, "web_failure.png")}).catch(() => {});
} finally {
  await close();
  await server.close();
}
process.exit(failed ? 1 : 0);
