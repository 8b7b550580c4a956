// What the browser tests share: the build served on loopback, the installed Chromium headless with
// a fresh profile, and a player's hand on the page (pointer events at what the scene shows).
import {execFileSync, spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import {fileURLToPath} from "node:url";

import puppeteer from "puppeteer-core";

// The Chromium on PATH, or null.
export function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], {encoding: "utf8"}).trim() || null;
    } catch {
      // not this one
    }
  }
  return null;
}

const kServer = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../scripts/web-serve");

// Serves folder on 127.0.0.1 at a free port with the game's own server (scripts/web-serve, the
// headers the service worker needs); resolves to {url, served, answers, close}: served counts the
// bytes sent per file, answers lists every answer ({path, status, bytes, encoding}). The folder is
// looked up afresh for every request, so a test may point a symbolic link at another build.
export function serve(folder) {
  const served = {};
  const answers = [];
  const server = spawn("python3", [kServer, folder, "--port", "0", "--log-json"], {stdio: ["ignore", "pipe", "inherit"]});
  const lines = readline.createInterface({input: server.stdout});
  // The server never outlives the test, whatever ends it.
  process.on("exit", () => server.kill());
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`scripts/web-serve ended (${code}) before it served`)));
    lines.on("line", (line) => {
      const address = /on (http:\/\/[^/]+\/)/.exec(line);
      if (address) {
        resolve({url: address[1], served, answers, close: () => new Promise((done) => {
          if (server.exitCode !== null || server.signalCode !== null) return done();
          server.on("exit", () => done());
          server.kill();
        })});
        return;
      }
      if (!line.startsWith("{")) return;
      let answer;
      try {
        answer = JSON.parse(line);
      } catch {
        console.log("scripts/web-serve wrote a line that is not JSON: " + line);
        return;
      }
      answers.push(answer);
      const name = decodeURIComponent(answer.path).replace(/^\/+/, "");
      if (answer.status === 200) served[name] = answer.bytes;
    });
  });
}

// Puts save into the page's storage (IndexedDB, as the save folder keeps it) before the game starts,
// alone: a write-ahead log the cold starts left beside it would be replayed onto it.
export async function plantSave(page, url, bytes) {
  // Any document of the origin will do; the icon starts nothing.
  await page.goto(url + "icon.png", {waitUntil: "load"});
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

// Headless Chromium with a fresh profile; nothing is downloaded and nothing leaves the machine.
export async function launch(executablePath, width, height) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mt-web-profile-"));
  const args = [
    `--user-data-dir=${profile}`,
    "--use-angle=swiftshader", "--use-gl=angle", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--disable-quic", "--disable-default-apps", "--disable-extensions", "--mute-audio",
    "--autoplay-policy=no-user-gesture-required",
    // A hidden page's timers and frames must not be throttled while the test waits on them.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    `--window-size=${width},${height}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath, headless: true, args,
                                          defaultViewport: {width, height, deviceScaleFactor: 1}});
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

// The page's console, kept for the failure report.
export function recordConsole(page) {
  const lines = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push("page error: " + error.message));
  return lines;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until predicate (run in the page) answers true; throws what after seconds.
export async function waitFor(page, predicate, seconds, what, ...args) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    if (await page.evaluate(predicate, ...args).catch(() => false)) return;
    if (Date.now() > until) throw new Error(`waited ${seconds} s for ${what}`);
    await sleep(100);
  }
}

// The scene as the QA driver dumps it: {scene, store, nodes, ...}.
export async function survey(page) {
  return page.evaluate(() => {
    const pointer = Module._mt_scene_json();
    const text = UTF8ToString(pointer);
    Module._free(pointer);
    return JSON.parse(text);
  });
}

// In the page: whether the running scene is called name (the QA driver's "scene").
export function sceneName(name) {
  const pointer = Module._mt_scene_json();
  const scene = JSON.parse(UTF8ToString(pointer)).scene;
  Module._free(pointer);
  return scene === name;
}

export async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => [Module._mt_design_to_page_x(x, y), Module._mt_design_to_page_y(x, y)], x, y);
}

// A player's tap at a design point: a real press and release of the mouse on the page.
export async function tap(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await sleep(40);
  await page.mouse.up();
}

// A finger's tap: a touch start and end, as a phone's browser sends them.
export async function touch(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.touchscreen.tap(px, py);
}

// The visible node whose callback is name (a button the player could press), or undefined.
export function findCallback(scene, name) {
  const matches = scene.nodes.filter((node) => node.callback === name && node.enabled !== false);
  return matches[matches.length - 1];
}
