// What the browser tests share: the build served on loopback, the installed Chromium headless with
// a fresh profile, and a player's hand on the page (pointer events at what the scene shows).
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

import puppeteer from "puppeteer-core";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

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

// Serves folder on 127.0.0.1 at a free port; resolves to {url, close, bytesServed}.
export function serve(folder) {
  const served = {};
  const server = http.createServer((request, answer) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname).replace(/^\/+/, "");
    const file = path.join(folder, name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      answer.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    served[name] = body.length;
    answer.writeHead(200, {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-store"});
    answer.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, served,
               close: () => new Promise((done) => server.close(done))});
    });
  });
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
