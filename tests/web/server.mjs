// scripts/web-serve as the browser meets it, over real loopback HTTP: the types a page, its
// worker and its manifest need, precompressed twins sent with their Content-Encoding only to a
// browser that takes them, the worker never cached, every file revalidated, and nothing outside
// the folder served. node server.mjs
import {spawn} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import {fileURLToPath} from "node:url";
import zlib from "node:zlib";

const kServer = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../scripts/web-serve");

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "mt-web-serve-"));
const outside = path.join(path.dirname(folder), path.basename(folder) + "-secret.txt");
const script = "console.log('the game');\n".repeat(200);
fs.writeFileSync(path.join(folder, "miketroopers.html"), "<!doctype html><title>page</title>");
fs.writeFileSync(path.join(folder, "miketroopers.js"), script);
fs.writeFileSync(path.join(folder, "miketroopers.js.gz"), zlib.gzipSync(script));
fs.writeFileSync(path.join(folder, "miketroopers.js.br"), zlib.brotliCompressSync(script));
fs.writeFileSync(path.join(folder, "miketroopers.wasm"), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
fs.writeFileSync(path.join(folder, "miketroopers.data"), Buffer.alloc(64, 7));
fs.writeFileSync(path.join(folder, "miketroopers.data.gz"), zlib.gzipSync(Buffer.alloc(64, 7)));
fs.writeFileSync(path.join(folder, "manifest.webmanifest"), "{}");
fs.writeFileSync(path.join(folder, "service-worker.js"), "self.addEventListener('fetch', () => {});");
fs.writeFileSync(outside, "not for the page");

let failures = 0;
function ok(condition, message) {
  console.log((condition ? "ok: " : "FAILED: ") + message);
  if (!condition) failures++;
}

const server = spawn("python3", [kServer, folder, "--port", "0"], {stdio: ["ignore", "pipe", "ignore"]});
const base = await new Promise((resolve, reject) => {
  server.on("exit", (code) => reject(new Error(`scripts/web-serve ended (${code})`)));
  readline.createInterface({input: server.stdout}).on("line", (line) => {
    const address = /on (http:\/\/[^/]+)\//.exec(line);
    if (address) resolve(address[1]);
  });
});

// One raw answer: status, headers and the body's bytes as sent (never decoded).
function get(file, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request(base + file, {method, headers}, (answer) => {
      const chunks = [];
      answer.on("data", (chunk) => chunks.push(chunk));
      answer.on("end", () => resolve({status: answer.statusCode, headers: answer.headers, body: Buffer.concat(chunks)}));
    });
    request.on("error", reject);
    request.end();
  });
}

try {
  // What each kind of file is sent as.
  const types = [
    ["/miketroopers.html", "text/html; charset=utf-8"],
    ["/miketroopers.js", "text/javascript; charset=utf-8"],
    ["/miketroopers.wasm", "application/wasm"],
    ["/miketroopers.data", "application/octet-stream"],
    ["/manifest.webmanifest", "application/manifest+json"],
    ["/service-worker.js", "text/javascript; charset=utf-8"],
  ];
  for (const [file, type] of types) {
    const answer = await get(file);
    ok(answer.status === 200 && answer.headers["content-type"] === type, `${file} is sent as ${type} (${answer.headers["content-type"]})`);
  }

  // Precompressed twins, by what the browser takes.
  const encodings = [
    // Accept-Encoding, the coding sent, the body's bytes
    ["gzip, deflate, br", "br", zlib.brotliCompressSync(script)],
    ["gzip", "gzip", zlib.gzipSync(script)],
    ["br;q=0, gzip", "gzip", zlib.gzipSync(script)],
    ["identity", undefined, Buffer.from(script)],
    [undefined, undefined, Buffer.from(script)],
  ];
  for (const [accepted, coding, body] of encodings) {
    const answer = await get("/miketroopers.js", accepted ? {"Accept-Encoding": accepted} : {});
    const decoded = coding === "br" ? zlib.brotliDecompressSync(answer.body)
                  : coding === "gzip" ? zlib.gunzipSync(answer.body) : answer.body;
    ok(answer.headers["content-encoding"] === coding && decoded.toString() === script &&
       answer.headers["content-type"] === "text/javascript; charset=utf-8" &&
       Number(answer.headers["content-length"]) === body.length && answer.headers.vary === "Accept-Encoding",
       `Accept-Encoding "${accepted}": ${coding || "no coding"}, ${answer.body.length} bytes of the script, typed as the script`);
  }
  const data = await get("/miketroopers.data", {"Accept-Encoding": "br, gzip"});
  ok(data.headers["content-encoding"] === "gzip" && data.headers["content-type"] === "application/octet-stream",
     "a file with only a gzip twin is sent gzip to a browser that takes br too");
  const plain = await get("/miketroopers.html", {"Accept-Encoding": "br, gzip"});
  ok(plain.headers["content-encoding"] === undefined && plain.headers.vary === undefined,
     "a file without a twin is sent as it is, without Vary");

  // Caching: the worker never, everything else revalidated.
  const worker = await get("/service-worker.js");
  ok(/no-store/.test(worker.headers["cache-control"]) && /no-cache/.test(worker.headers["cache-control"]),
     `the worker is never cached (${worker.headers["cache-control"]})`);
  ok(worker.headers["service-worker-allowed"] === "/", `the worker may control the folder (${worker.headers["service-worker-allowed"]})`);
  const page = await get("/miketroopers.html");
  ok(page.headers["cache-control"] === "no-cache" && page.headers.etag, "the page is revalidated at every use, by its ETag");
  const again = await get("/miketroopers.html", {"If-None-Match": page.headers.etag});
  ok(again.status === 304 && again.body.length === 0, "an unchanged page is not sent again (304)");
  fs.writeFileSync(path.join(folder, "miketroopers.html"), "<!doctype html><title>a new build</title>");
  const changed = await get("/miketroopers.html", {"If-None-Match": page.headers.etag});
  ok(changed.status === 200 && /a new build/.test(changed.body.toString()), "a changed page is sent in full");
  const head = await get("/miketroopers.wasm", {}, "HEAD");
  ok(head.status === 200 && head.body.length === 0 && head.headers["content-length"] === "8", "HEAD answers the headers alone");

  // Only the folder's files.
  const root = await get("/");
  ok(root.status === 302 && root.headers.location === "/miketroopers.html", "the root leads to the page");
  for (const file of ["/missing.js", `/../${path.basename(outside)}`, `/%2e%2e/${path.basename(outside)}`, "/%00", "/miketroopers.js%00.png"]) {
    const answer = await get(file);
    ok(answer.status === 404 && !/not for the page/.test(answer.body.toString()), `${file} is not found (${answer.status})`);
  }
} finally {
  server.kill();
  fs.rmSync(folder, {recursive: true, force: true});
  fs.rmSync(outside, {force: true});
}
process.exit(failures ? 1 : 0);
